// SPDX-License-Identifier: GPL-3.0-or-later
// Painting: movies written by our writer give the expected pixels, solid
// fills exactly, anti-aliased edges and gradients within a small tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Bitmap.h"
#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

// Opaque white with its alpha byte set, the same value qRgb(255, 255, 255) gives, so exact
// comparisons also need an opaque picture.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// A 100 x 60 movie on white with one frame placing `id` at depth 1.
Bytes OneShape(SwfWriter& w, std::uint16_t id, const Placement& extra = {}) {
  // A copy takes the id, so the caller's placement is left alone and any character it named is
  // replaced. Callers define the shape in the argument list, which runs before this body, so the
  // definition is written ahead of the placement that uses it.
  Placement p = extra;
  p.character = id;
  w.Root().Place(1, p);
  w.Root().ShowFrame();
  return w.Finish();
}

}  // namespace

TEST(SwfRender, SolidFillIsExactAndEdgesBlend) {
  SwfWriter w(100, 60, 12);
  ShapeBuilder s;
  const int red = s.AddFill(Fill::Solid({255, 0, 0, 255}));
  s.Rectangle(10, 10, 30, 20, red);
  // The rectangle covers half of pixel 60, so red over white gives about (255, 128, 128) there,
  // while pixel 61 is wholly inside and must be exact.
  s.Rectangle(60.5, 10, 20, 20, red);  // a left edge through the middle of a pixel
  const QImage img = RenderFrame(OneShape(w, w.DefineShape(s)), 0);
  ASSERT_EQ(img.size(), QSize(100, 60));
  EXPECT_EQ(At(img, 10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 39, 29), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 9, 10), kWhite);
  EXPECT_EQ(At(img, 40, 29), kWhite);
  EXPECT_EQ(At(img, 10, 30), kWhite);
  EXPECT_LE(Distance(At(img, 60, 20), qRgb(255, 128, 128)), 10);
  EXPECT_EQ(At(img, 61, 20), qRgb(255, 0, 0));
}

TEST(SwfRender, ShapeVersionsAndTranslucentFills) {
  for (int version : {1, 2, 3, 4}) {
    SCOPED_TRACE(version);
    SwfWriter w(100, 60, 12);
    ShapeBuilder s;
    // Alpha 128 over white leaves 255 - 128 = 127 in red and green and keeps blue at 255. Where
    // the alpha is dropped the same fill comes out as plain blue.
    s.Rectangle(0, 0, 50, 60, s.AddFill(Fill::Solid({0, 0, 255, 128})));
    const QImage img = RenderFrame(OneShape(w, w.DefineShape(s, version)), 0);
    // Colours without alpha before DefineShape3.
    const QRgb expected = version >= 3 ? qRgb(127, 127, 255) : qRgb(0, 0, 255);
    EXPECT_LE(Distance(At(img, 20, 20), expected), 1);
    EXPECT_EQ(At(img, 70, 20), kWhite);
  }
}

TEST(SwfRender, GradientsFollowTheirStops) {
  SwfWriter w(100, 60, 12);
  ShapeBuilder s;
  // Position follows the pixel centre: column 25 is at 25.5 of 100, about level 65, and column 50
  // at about 129. The tolerance of 6 takes up such offsets from the round numbers expected below.
  s.Rectangle(0, 0, 100, 30, s.AddFill(Fill::Linear(0, 0, 100, 30, {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}})));
  s.Rectangle(0, 30, 100, 30, s.AddFill(Fill::Radial(20, 30, 60, 30, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}})));
  const QImage img = RenderFrame(OneShape(w, w.DefineShape(s)), 0);
  EXPECT_LE(Distance(At(img, 50, 15), qRgb(128, 128, 128)), 6);
  EXPECT_LE(Distance(At(img, 0, 15), qRgb(0, 0, 0)), 6);
  EXPECT_LE(Distance(At(img, 99, 15), qRgb(255, 255, 255)), 6);
  EXPECT_LE(Distance(At(img, 25, 15), qRgb(64, 64, 64)), 6);
  // Radial: red at the centre (50, 45), blue from 30 pixels out.
  EXPECT_LE(Distance(At(img, 50, 45), qRgb(255, 0, 0)), 12);
  // Past the end of the ramp the last colour goes on, so x = 95 is still blue although the
  // gradient ends at x = 80.
  EXPECT_LE(Distance(At(img, 95, 45), qRgb(0, 0, 255)), 6);
  // Pixel 65 is about 15 of the 30 pixels out from the centre, hence halfway between red and blue.
  EXPECT_LE(Distance(At(img, 65, 45), qRgb(128, 0, 127)), 12);
}

TEST(SwfRender, BitmapFillsClippedAndRepeating) {
  SwfWriter w(100, 60, 12);
  // Row by row: red and green above, blue and black below.
  const std::vector<std::uint32_t> pattern = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
  const auto bmp = w.DefineBitmap(2, 2, pattern);
  ShapeBuilder s;
  s.Rectangle(10, 10, 2, 2, s.AddFill(Fill::Bitmap(bmp, 10, 10)));
  s.Rectangle(40, 10, 20, 20, s.AddFill(Fill::Bitmap(bmp, 40, 10, 1, 1, true)));
  s.Rectangle(70, 10, 8, 8, s.AddFill(Fill::Bitmap(bmp, 70, 10, 4, 4)));
  const QImage img = RenderFrame(OneShape(w, w.DefineShape(s)), 0);
  EXPECT_EQ(At(img, 10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 11, 10), qRgb(0, 255, 0));
  EXPECT_EQ(At(img, 10, 11), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 11, 11), qRgb(0, 0, 0));
  EXPECT_EQ(At(img, 12, 12), kWhite);
  // The tile is two pixels wide and high, so each step of two along the diagonal meets red again,
  // with black one pixel further down and right. The last step, k = 9, reaches (59, 29), the far
  // corner of the filled square.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(At(img, 40 + 2 * k, 10 + 2 * k), qRgb(255, 0, 0)) << k;
    EXPECT_EQ(At(img, 41 + 2 * k, 11 + 2 * k), qRgb(0, 0, 0)) << k;
  }
  // At four times the size red covers 70 to 73 both ways and black 74 to 77, so these two points
  // lie inside their blocks, away from the borders.
  EXPECT_EQ(At(img, 71, 11), qRgb(255, 0, 0));  // scaled four times
  EXPECT_EQ(At(img, 76, 16), qRgb(0, 0, 0));
}

// Bitmaps a scale turns upside down or mirrors, placed and as clipped
// fills, small ones included (Qt's own drawing of those reads outside the
// picture): drawn the other way round, nothing read that is not there.
TEST(SwfRender, MirroredBitmapsAreDrawnTheOtherWayRound) {
  struct Case {
    const char* what;
    double sx, sy;
  };
  // The last case shrinks the picture below one screen pixel per bitmap pixel, where no column has
  // a colour of its own to compare. It is rendered like the others but skips the colour checks.
  const Case cases[] = {{"upside down", 1, -1}, {"mirrored", -1, 1}, {"both", -1, -1}, {"small, upside down", 0.56, -0.83}};
  for (const Case& c : cases) {
    SwfWriter w(100, 60, 12);
    const auto bmp = w.DefineBitmap(3, 1, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu});
    ShapeBuilder s;
    // The fill's picture starts at its far edge when scaled by a negative
    // number; the shape is larger than the picture, which clips it.
    const double x = c.sx < 0 ? 40 - 3 * c.sx : 40, y = c.sy < 0 ? 20 - c.sy : 20;
    // The shape reaches two pixels past the picture on each side: at scale 1 it spans x = 38 to 45
    // round a picture at 40 to 43. With sx = -1 the fill starts at x = 43 and runs back to 40, so
    // both directions cover the same columns.
    s.Rectangle(38, 18, 3 * std::abs(c.sx) + 4, std::abs(c.sy) + 4, s.AddFill(Fill::Bitmap(bmp, x, y, c.sx, c.sy)));
    const auto shape = w.DefineShape(s);
    w.Root().Place(1, {shape});
    swf::Matrix m;
    m.a = c.sx;
    m.d = c.sy;
    // The placed bitmap is moved in twips by its own size when flipped: with sx = -1, columns 0 to
    // 3 land on 13 down to 10. The checks can then look at the same pixels in every unscaled case.
    m.tx = (c.sx < 0 ? 13 : 10) * 20;
    m.ty = (c.sy < 0 ? 11 : 10) * 20;
    w.Root().Place(2, {bmp, m});
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0);
    if (c.sx == 1 || c.sx == -1) {
      // `left` is the column where the bitmap's first pixel, red, should appear: 0 as stored, 2
      // when mirrored. A vertical flip alone changes nothing here, as the picture is one row high.
      const int left = c.sx < 0 ? 2 : 0, right = 2 - left;
      EXPECT_EQ(At(img, 10 + left, 10), qRgb(255, 0, 0)) << c.what;
      EXPECT_EQ(At(img, 10 + right, 10), qRgb(0, 0, 255)) << c.what;
      EXPECT_EQ(At(img, 40 + left, 20), qRgb(255, 0, 0)) << c.what;
      EXPECT_EQ(At(img, 40 + right, 20), qRgb(0, 0, 255)) << c.what;
    }
  }
}

TEST(SwfRender, JpegBitmapsWithTablesAndAlpha) {
  Bitmap gray(16, 16);
  gray.Fill(0x808080);
  SwfWriter w(100, 60, 12);
  const auto plain = w.DefineJpeg(gray, 90);
  const auto tables = w.DefineJpegWithTables(gray, 90);
  // One alpha byte for each of the 16 x 16 pixels, all zero: the third picture must vanish and
  // leave exact white, while the two visible ones get a tolerance because JPEG is lossy.
  const std::vector<std::uint8_t> clear(256, 0);
  const auto see = w.DefineJpeg(gray, 90, &clear);
  ShapeBuilder s;
  s.Rectangle(0, 0, 16, 16, s.AddFill(Fill::Bitmap(plain, 0, 0)));
  s.Rectangle(20, 0, 16, 16, s.AddFill(Fill::Bitmap(tables, 20, 0)));
  s.Rectangle(40, 0, 16, 16, s.AddFill(Fill::Bitmap(see, 40, 0)));
  const QImage img = RenderFrame(OneShape(w, w.DefineShape(s)), 0);
  EXPECT_LE(Distance(At(img, 8, 8), qRgb(128, 128, 128)), 4);
  EXPECT_LE(Distance(At(img, 28, 8), qRgb(128, 128, 128)), 4);
  EXPECT_EQ(At(img, 48, 8), kWhite);
}

TEST(SwfRender, ColourTransformsTintObjectsAndBitmaps) {
  SwfWriter w(100, 60, 12);
  const auto red = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  const auto bmp = w.DefineBitmap(1, 1, {0xFFFF0000u});
  Placement toBlue{red, Translate(0, 0)};
  // Four multipliers in 256ths, then four amounts to add, in the order red, green, blue, alpha.
  // Red 255 * 0 + 0 is 0 and blue 0 * 256 / 256 + 255 is 255, so opaque red becomes opaque blue.
  toBlue.color = swf::ColorTransform{0, 256, 256, 256, 0, 0, 255, 0};
  Placement half{red, Translate(30, 0)};
  // Only alpha is scaled, to about 127, so half the white shows through the red.
  half.color = swf::ColorTransform{256, 256, 256, 128, 0, 0, 0, 0};
  // The single pixel is stretched to 20 x 20, so (70, 10) falls in its middle.
  Placement bitmapBlue{bmp, Translate(60, 0, 20, 20)};
  bitmapBlue.color = toBlue.color;
  w.Root().Place(1, toBlue);
  w.Root().Place(2, half);
  w.Root().Place(3, bitmapBlue);
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0);
  EXPECT_EQ(At(img, 10, 10), qRgb(0, 0, 255));
  EXPECT_LE(Distance(At(img, 40, 10), qRgb(255, 127, 127)), 1);
  EXPECT_EQ(At(img, 70, 10), qRgb(0, 0, 255));
}

TEST(SwfRender, ClipLayersMaskTheDepthsAboveThem) {
  SwfWriter w(100, 60, 12);
  const auto mask = SolidRect(w, 0, 0, 50, 60, {0, 0, 0, 255});
  const auto blue = SolidRect(w, 0, 0, 100, 60, {0, 0, 255, 255});
  const auto green = SolidRect(w, 0, 40, 100, 20, {0, 255, 0, 255});
  Placement m{mask, Translate(0, 0)};
  // The mask applies up to and including depth 2. Green at depth 3 is beyond it and shows on the
  // right half too.
  m.clipDepth = 2;
  w.Root().Place(1, m);
  w.Root().Place(2, {blue, Translate(0, 0)});
  w.Root().Place(3, {green, Translate(0, 0)});
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0);
  EXPECT_EQ(At(img, 25, 20), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 75, 20), kWhite);  // masked away; the mask itself is not drawn
  EXPECT_EQ(At(img, 75, 50), qRgb(0, 255, 0));
}

TEST(SwfRender, LinesTextsAndMorphs) {
  SwfWriter w(100, 60, 12);
  ShapeBuilder line;
  // The stroke is centred on its path, so two pixels of width at y = 5 cover rows 4 and 5.
  line.SetStyles(0, 0, line.AddLine({2, {0, 128, 0, 255}}));
  line.MoveTo(0, 5);
  line.LineTo(100, 5);
  const auto lineId = w.DefineShape(line);
  ShapeBuilder glyph;
  glyph.Rectangle(0, -40, 25, 40, 1);  // 500 x 800 units of the em square
  const auto font = w.DefineFont({glyph});
  // From x = 2 and the baseline at 40, the glyph spans about x = 2 to 11.8 and y = 24.4 to 40. The
  // white checks at x = 14 and y = 20 sit just outside it.
  const auto text = w.DefineText(font, 20, {200, 0, 200, 255}, 2, 40, {{0, 200}});
  ShapeBuilder a, b;
  a.Rectangle(40, 20, 10, 10, a.AddFill(Fill::Solid({255, 0, 0, 255})));
  b.Rectangle(60, 20, 20, 20, b.AddFill(Fill::Solid({0, 0, 255, 255})));
  const auto morph = w.DefineMorphShape(a, b);
  w.Root().Place(1, {lineId});
  w.Root().Place(2, {text});
  Placement start{morph};
  start.ratio = 0;
  w.Root().Place(3, start);
  w.Root().ShowFrame();
  // Ratios run from 0 to 65535, so this is halfway: the square at 40 to 50 and the one at 60 to 80
  // meet as x = 50 to 65, y = 20 to 35. Point (60, 28) is inside with both colours mixed evenly,
  // and (45, 25) has been left behind.
  w.Root().Move(3, {}, 32768);
  w.Root().ShowFrame();
  w.Root().Move(3, {}, 65535);
  w.Root().ShowFrame();
  const Bytes movie = w.Finish();
  const QImage first = RenderFrame(movie, 0);
  EXPECT_LE(Distance(At(first, 50, 5), qRgb(0, 128, 0)), 8);
  EXPECT_EQ(At(first, 50, 9), kWhite);
  // The glyph: 500/1024 of 20 pixels wide, 800/1024 high, standing on y = 40.
  EXPECT_EQ(At(first, 6, 30), qRgb(200, 0, 200));
  EXPECT_EQ(At(first, 14, 30), kWhite);
  EXPECT_EQ(At(first, 6, 20), kWhite);
  EXPECT_EQ(At(first, 45, 25), qRgb(255, 0, 0));
  const QImage middle = RenderFrame(movie, 1);
  EXPECT_LE(Distance(At(middle, 60, 28), qRgb(128, 0, 127)), 2);
  EXPECT_EQ(At(middle, 45, 25), kWhite);
  const QImage last = RenderFrame(movie, 2);
  EXPECT_EQ(At(last, 75, 35), qRgb(0, 0, 255));
  EXPECT_EQ(At(last, 55, 25), kWhite);
}

TEST(SwfRender, FramesShowTheirDisplayListsAndScaleToFit) {
  const Bytes movie = MovingSquareMovie(8);
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(f);
    const QImage img = RenderFrame(movie, f);
    // The square moves two pixels a frame and is ten wide, so its first column is 2 * f and the
    // first one past it 2 * f + 10.
    EXPECT_EQ(At(img, 2 * f, 25), qRgb(255, 0, 0));
    EXPECT_EQ(At(img, 2 * f + 10, 25), kWhite);
    EXPECT_EQ(At(img, 54, 5), f % 2 == 0 ? qRgb(0, 0, 255) : kWhite);
    // The sprite steps with the root: its square on the left, then the right.
    EXPECT_EQ(At(img, 83, 43), f % 2 == 0 ? qRgb(0, 160, 0) : kWhite);
    EXPECT_EQ(At(img, 89, 43), f % 2 == 1 ? qRgb(0, 160, 0) : kWhite);
  }
  // Width and height scale separately here: the square that ended at x = 10 now ends at x = 20
  // although the picture is less high, and it still starts at the left edge instead of being
  // centred.
  const QImage wide = RenderFrame(movie, 0, QSize(200, 30));
  EXPECT_EQ(At(wide, 19, 12), qRgb(255, 0, 0));
  EXPECT_EQ(At(wide, 20, 12), kWhite);
  EXPECT_EQ(At(wide, 10, 9), kWhite);
}
