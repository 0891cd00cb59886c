// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>

#include "base/Errors.h"
#include "base/Gif.h"

using namespace zodi;

namespace {

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlace = false;
  std::vector<std::uint8_t> pixels;  // row by row, top first
};

int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A GIF with a 4-colour global map (black, red, green, blue), one frame and
// optionally a transparent index.
Bytes MakeGif(int screenWidth, int screenHeight, int background, const Frame& f, int transparent = -1) {
  Bytes out;
  int err = 0;
  GifFileType* g = EGifOpen(&out, WriteToBytes, &err);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifPutScreenDesc(g, screenWidth, screenHeight, 2, background, map);
  if (transparent >= 0) {
    GifByteType gce[4] = {0x01, 0, 0, static_cast<GifByteType>(transparent)};
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, gce);
  }
  EGifPutImageDesc(g, f.left, f.top, f.width, f.height, f.interlace, nullptr);
  std::vector<int> order;
  if (f.interlace) {
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int y = start[p]; y < f.height; y += step[p]) order.push_back(y);
  } else {
    for (int y = 0; y < f.height; ++y) order.push_back(y);
  }
  for (int y : order) {
    std::vector<GifPixelType> line(f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
    EGifPutLine(g, line.data(), f.width);
  }
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return out;
}

constexpr std::uint32_t kColors[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};  // Windows colours

}  // namespace

TEST(Gif, FrameOnTheBackgroundWithTransparencyIgnored) {
  Frame f;
  f.left = 1;
  f.top = 1;
  f.width = 2;
  f.height = 1;
  f.pixels = {1, 3};
  const Bitmap b = DecodeGif(MakeGif(4, 3, 2, f, /*transparent=*/1));
  ASSERT_EQ(b.Width(), 4);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Pixel(1, 1), kColors[1]);  // the transparent index keeps its colour
  EXPECT_EQ(b.Pixel(2, 1), kColors[3]);
  for (auto [x, y] : {std::pair{0, 0}, {3, 2}, {0, 1}, {3, 1}}) EXPECT_EQ(b.Pixel(x, y), kColors[2]);
}

TEST(Gif, InterlacedRowsLandInPlace) {
  Frame f;
  f.width = 1;
  f.height = 11;
  for (int y = 0; y < 11; ++y) f.pixels.push_back(static_cast<std::uint8_t>(y % 4));
  f.interlace = true;
  const Bitmap b = DecodeGif(MakeGif(1, 11, 0, f));
  for (int y = 0; y < 11; ++y) EXPECT_EQ(b.Pixel(0, y), kColors[y % 4]) << y;
}

TEST(Gif, DamagedOrOversizedFilesRaise) {
  Frame f;
  f.width = 40;
  f.height = 40;
  for (int i = 0; i < 1600; ++i) f.pixels.push_back(static_cast<std::uint8_t>((i * 7 / 3) % 4));
  const Bytes good = MakeGif(40, 40, 0, f);
  ASSERT_NO_THROW(DecodeGif(good));

  Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes noFrame(good.begin(), good.begin() + 13 + 12);  // header, screen, global map
  noFrame.push_back(';');
  Frame tiny;
  tiny.width = 1;
  tiny.height = 1;
  tiny.pixels = {1};
  const Bytes hugeScreen = MakeGif(65535, 65535, 0, tiny);
  const Bytes notGif = {'G', 'I', 'X', '8', '9', 'a', 0, 0};
  for (const Bytes* b : std::initializer_list<const Bytes*>{&cut, &noFrame, &hugeScreen, &notGif}) EXPECT_THROW(DecodeGif(*b), EImageError);
  EXPECT_THROW(DecodeGif(nullptr, 0), EImageError);
}
