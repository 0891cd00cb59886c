// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap characters holding PNG and GIF files, the alpha plane of
// DefineBitsJPEG3/4 and the deblocking value of DefineBitsJPEG4.
#include <gtest/gtest.h>

#include "ImageEncoding.h"
#include "base/Bitmap.h"
#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

// Small pictures of two pixels are embedded in a movie, drawn enlarged in a row and checked by the
// colour at chosen points. Each test defines its bitmaps on a writer and passes their ids on in
// drawing order, which fixes where each one appears. No background colour is set, so white means
// that nothing was painted there.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Each bitmap drawn ten times larger side by side.
Bytes BitmapsMovie(SwfWriter& w, const std::vector<std::uint16_t>& ids) {
  ShapeBuilder s;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const double x = 30.0 * static_cast<double>(i);
    // Bitmap i covers x from 30i to 30i + 20, with a gap of 10 after it. Its two pixels become 10
    // by 10 squares, so 30i + 5 and 30i + 15 sample their middles.
    s.Rectangle(x, 0, 20, 10, s.AddFill(Fill::Bitmap(ids[i], x, 0, 10, 10)));
  }
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  return w.Finish();
}

QImage DrawBitmaps(SwfWriter& w, const std::vector<std::uint16_t>& ids) {
  return RenderFrame(BitmapsMovie(w, ids), 0, {}, swf::Quality::Low);
}

}  // namespace

TEST(SwfBitmap, PngAndGifInsideJpegTags) {
  SwfWriter w(200, 20, 12);
  // Opaque red, then blue at half alpha.
  const Bytes png = swfwriter::EncodePng(2, 1, {0xFFFF0000u, 0x800000FFu});
  const Bytes gif = swfwriter::EncodeGif(2, 1, {{0, 128, 0, 255}, {255, 255, 0, 255}}, {0, 1});
  // One alpha value per pixel, both zero: if the plane were applied, the red checked at x = 65
  // would vanish.
  const std::vector<std::uint8_t> clear(2, 0);
  const auto pngId = w.DefinePictureFile(png);
  const auto gifId = w.DefinePictureFile(gif);
  const auto pngAlpha = w.DefinePictureFile(png, &clear);  // an alpha plane beside a PNG is not used
  const auto clearGif = w.DefinePictureFile(
      swfwriter::EncodeGif(2, 1, {{0, 128, 0, 255}, {255, 255, 0, 255}}, {0, 1}, 1));  // yellow is transparent
  const QImage img = DrawBitmaps(w, {pngId, gifId, pngAlpha, clearGif});
  EXPECT_EQ(At(img, 5, 5), qRgb(255, 0, 0));
  // Alpha 0x80 is 128 of 255, so white shows through blue as about 127 in red and green. The
  // tolerance of 1 allows for rounding.
  EXPECT_LE(Distance(At(img, 15, 5), qRgb(127, 127, 255)), 1);
  EXPECT_EQ(At(img, 35, 5), qRgb(0, 128, 0));
  EXPECT_EQ(At(img, 45, 5), qRgb(255, 255, 0));
  EXPECT_EQ(At(img, 65, 5), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 75, 15), kWhite);
  EXPECT_EQ(At(img, 95, 5), qRgb(0, 128, 0));
  EXPECT_EQ(At(img, 105, 5), kWhite);
}

TEST(SwfBitmap, JpegAlphaPlanesAndDeblocking) {
  Bitmap gray(2, 1);
  gray.Fill(0x808080);
  SwfWriter w(200, 20, 12);
  // Both pixels are the same gray, so a white right half can come from the alpha plane alone.
  const std::vector<std::uint8_t> alpha = {255, 0};
  const auto three = w.DefineJpeg(gray, 95, &alpha);
  const auto four = w.DefineJpeg4(gray, 95, alpha, 1.5);
  const Bytes movie = BitmapsMovie(w, {three, four});
  const auto m = Read(movie);
  ASSERT_TRUE(m->error.empty()) << m->error;
  EXPECT_DOUBLE_EQ(m->bitmaps.at(four).deblocking, 1.5);
  EXPECT_DOUBLE_EQ(m->bitmaps.at(three).deblocking, 0);
  const QImage img = RenderFrame(movie, 0, {}, swf::Quality::Low);
  for (int x : {0, 30}) {
    // JPEG is lossy, hence the tolerance of 4.
    EXPECT_LE(Distance(At(img, x + 5, 5), qRgb(128, 128, 128)), 4) << x;
    EXPECT_EQ(At(img, x + 15, 5), kWhite) << x;
  }
}

TEST(SwfBitmap, DamagedPngLeavesTheBitmapEmpty) {
  SwfWriter w(40, 20, 12);
  Bytes png = swfwriter::EncodePng(2, 1, {0xFFFF0000u, 0xFF0000FFu});
  // Half the file is missing, yet the movie must still render, with white where the red pixel
  // would be.
  png.resize(png.size() / 2);
  const auto id = w.DefinePictureFile(png);
  const QImage img = DrawBitmaps(w, {id});
  EXPECT_EQ(At(img, 5, 5), kWhite);
}
