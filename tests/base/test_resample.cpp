// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/Bitmap.h"

using zodi::Bitmap;
using zodi::ResampleBilinear;

namespace {
Bitmap Gray(int w, int h, std::initializer_list<int> values) {
  Bitmap b(w, h);
  auto it = values.begin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, ++it) {
      auto v = static_cast<std::uint8_t>(*it);
      b.ScanLine(y)[x * 3] = b.ScanLine(y)[x * 3 + 1] = b.ScanLine(y)[x * 3 + 2] = v;
    }
  return b;
}
int At(const Bitmap& b, int x, int y, int c = 0) { return b.ScanLine(y)[x * 3 + c]; }
}  // namespace

// Hand-computed: 2x1 source (0, 200) to 4x1. xstep = (1*32768)/4 = 8192.
// x=1: wx=8192, wTR=8192, wTL=24576 -> (0*24576 + 200*8192)>>15 = 50.
TEST(ResampleBilinear, HorizontalWeightsOfOneRowSource) {
  Bitmap src = Gray(2, 1, {0, 200});
  Bitmap dst(4, 1);
  ResampleBilinear(src, dst);
  EXPECT_EQ(At(dst, 0, 0), 0);
  EXPECT_EQ(At(dst, 1, 0), 50);
  EXPECT_EQ(At(dst, 2, 0), 100);
  EXPECT_EQ(At(dst, 3, 0), 150);
}

// 2x2 source to 3x3: step = 32768/3 = 10922. At (1,1): wx=wy=10922,
// wTR=(10922*21846)>>15=7281, wTL=21846-7281=14565, wBR=(10922*10922)>>15=3640,
// wBL=10922-3640=7282. Channel = (10*14565+70*7281+130*7282+250*3640)>>15 = 70.
TEST(ResampleBilinear, BothAxesUseFixedPointWeights) {
  Bitmap src = Gray(2, 2, {10, 70, 130, 250});
  Bitmap dst(3, 3);
  ResampleBilinear(src, dst);
  EXPECT_EQ(At(dst, 0, 0), 10);
  EXPECT_EQ(At(dst, 1, 1), (10 * 14565 + 70 * 7281 + 130 * 7282 + 250 * 3640) >> 15);
  // (2,2): sx=sy=21844, wTR=(21844*10924)>>15=7282, wTL=3642, wBR=(21844*21844)>>15=14562,
  // wBL=7282.
  EXPECT_EQ(At(dst, 2, 2), (10 * 3642 + 70 * 7282 + 130 * 7282 + 250 * 14562) >> 15);
}

TEST(ResampleBilinear, SinglePixelSourceIsItsOwnNeighbour) {
  Bitmap src(1, 1);
  src.SetPixel(0, 0, 0x00336699);
  Bitmap dst(5, 4);
  ResampleBilinear(src, dst);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Pixel(x, y), 0x00336699u);
}

TEST(ResampleBilinear, OneColumnSourceInterpolatesRowsOnly) {
  Bitmap src = Gray(1, 2, {0, 128});
  Bitmap dst(2, 2);
  ResampleBilinear(src, dst);
  // ystep = 16384: row 1 gets (0*16384 + 128*16384)>>15 = 64 in both columns.
  EXPECT_EQ(At(dst, 0, 1), 64);
  EXPECT_EQ(At(dst, 1, 1), 64);
}

TEST(ResampleBilinear, ChannelsAreKeptApart) {
  Bitmap src(2, 1);
  src.SetPixel(0, 0, 0x000000FF);  // red
  src.SetPixel(1, 0, 0x00FF0000);  // blue
  Bitmap dst(2, 1);
  ResampleBilinear(src, dst);
  // xstep = 16384: pixel 1 is half of each.
  EXPECT_EQ(At(dst, 1, 0, 2), 127);  // red
  EXPECT_EQ(At(dst, 1, 0, 0), 127);  // blue
  EXPECT_EQ(At(dst, 1, 0, 1), 0);
}
