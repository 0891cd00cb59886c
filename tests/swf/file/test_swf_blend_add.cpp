// SPDX-License-Identifier: GPL-3.0-or-later
// Add and subtract take the top pixel's premultiplied colour as it is: a
// translucent pixel adds its colour times its alpha, never more.
#include <gtest/gtest.h>

#include "swf/file/SwfBlend.h"

using namespace zodi::swf;

namespace {

std::uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

}  // namespace

TEST(SwfBlendAdd, TranslucentPixelsAddTheirPremultipliedColour) {
  struct Case {
    BlendMode mode;
    std::uint32_t under, top, want;
  };
  const Case cases[] = {
      // White at alpha 45 is 8 premultiplied (the straight mix would clip at 255).
      {BlendMode::Add, Argb(255, 226, 175, 222), Argb(45, 8, 8, 8), Argb(255, 234, 183, 230)},
      {BlendMode::Add, Argb(255, 250, 10, 0), Argb(128, 64, 64, 64), Argb(255, 255, 74, 64)},
      {BlendMode::Subtract, Argb(255, 226, 175, 5), Argb(45, 8, 8, 8), Argb(255, 218, 167, 0)},
      {BlendMode::Add, Argb(0, 0, 0, 0), Argb(45, 8, 8, 8), Argb(45, 8, 8, 8)},  // nothing under
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(BlendPixel(c.under, c.top, c.mode), c.want);
  }
}
