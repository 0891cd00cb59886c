// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of a BitmapData: the precision premultiplied storage loses,
// and the operations' rectangles clipped to the picture.
#include <gtest/gtest.h>

#include "swf/stage/BitmapPixels.h"

using zodi::swf::BitmapPixels;
using zodi::swf::PixelRect;

namespace {

TEST(BitmapPixels, ColoursComeBackAsPremultipliedStorageLeavesThem) {
  struct Case {
    std::uint32_t written, read;
  } cases[] = {{0xAABBCCDDu, 0xAABBCCDCu}, {0x12345678u, 0x12395571u}, {0x80FFFFFFu, 0x80FFFFFFu},
               {0x01FFFFFFu, 0x01FFFFFFu}, {0x00FFFFFFu, 0x00000000u}, {0xFF102030u, 0xFF102030u}};
  for (const Case& c : cases) {
    BitmapPixels p(1, 1, true, 0);
    p.Set(0, 0, c.written);
    EXPECT_EQ(p.Get(0, 0), c.read) << std::hex << c.written;
  }
  BitmapPixels opaque(1, 1, false, 0x12345678u);
  EXPECT_EQ(opaque.Get(0, 0), 0xFF345678u);
}

TEST(BitmapPixels, OperationsStayInsideThePicture) {
  BitmapPixels p(3, 3, true, 0xFFFFFFFFu);
  p.FillRect({-5, 1, 7, 100}, 0xFF000000u);  // columns 0 and 1 from row 1 down
  EXPECT_EQ(p.Get(1, 2), 0xFF000000u);
  EXPECT_EQ(p.Get(2, 2), 0xFFFFFFFFu);
  const PixelRect white = p.ColorBounds(0xFFFFFFFFu, 0xFFFFFFFFu, true);
  EXPECT_EQ(white.x, 0);
  EXPECT_EQ(white.width, 3);
  const PixelRect other = p.ColorBounds(0xFFFFFFFFu, 0xFFFFFFFFu, false);
  EXPECT_EQ(other.y, 1);
  EXPECT_EQ(other.width, 2);
  EXPECT_EQ(other.height, 2);
  EXPECT_FALSE(p.FloodFill(1, 1, 0xFF000000u));  // already that colour
  EXPECT_TRUE(p.FloodFill(2, 0, 0xFF00FF00u));
  EXPECT_EQ(p.Get(0, 0), 0xFF00FF00u);
  EXPECT_EQ(p.Get(0, 1), 0xFF000000u);
  // Flash finds nothing when every pixel found lies in row 0 or column 0.
  BitmapPixels corner(3, 3, true, 0xFFFFFFFFu);
  corner.Set(0, 0, 0xFF00FF00u);
  EXPECT_EQ(corner.ColorBounds(0xFFFFFFFFu, 0xFFFFFFFFu, false).width, 0);
  corner.Set(1, 1, 0xFF00FF00u);
  EXPECT_EQ(corner.ColorBounds(0xFFFFFFFFu, 0xFFFFFFFFu, false).width, 2);
  p.Scroll(1, 1);
  EXPECT_EQ(p.Get(1, 1), 0xFF00FF00u);
}

}  // namespace
