// SPDX-License-Identifier: GPL-3.0-or-later
// The shadow blur on vectors gives the bytes of the plain loops on every
// kind of picture: noise, masks, ramps, edges, odd sizes, small and large
// radii; also when every sum near a step is added again in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "texturepanel/TexturePixels.h"
#include "texturepanel/VectorBlur.h"

namespace zodi {
namespace {

Bitmap Picture(int w, int h, const std::function<int(int x, int y, int c)>& value) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) b.ScanLine(y)[x * 3 + c] = static_cast<std::uint8_t>(value(x, y, c));
  return b;
}

TEST(VectorBlur, GivesThePlainBytes) {
  if (!VectorBlurAvailable()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  unsigned seed = 99;
  auto noise = [&](int, int, int) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>(seed >> 16) & 255;
  };
  const struct {
    const char* what;
    Bitmap picture;
  } pictures[] = {
      {"noise", Picture(131, 37, noise)},
      {"shadow mask", Picture(97, 61, [](int x, int y, int) { return x >= 20 && x < 70 && y >= 12 && y < 40 ? 0 : 255; })},
      {"ramps", Picture(120, 50, [](int x, int y, int c) { return x * 2 + y + c; })},
      {"wrapping ramps", Picture(90, 40, [](int x, int y, int c) { return (x * 7 + y * 13 + c) & 255; })},
      {"stripes", Picture(77, 29, [](int x, int, int) { return x % 9 < 4 ? 250 : 3; })},
      {"one pixel", Picture(1, 1, [](int, int, int c) { return 40 * c; })},
      {"one row", Picture(70, 1, [](int x, int, int) { return x * 3; })},
      {"one column", Picture(1, 70, [](int, int y, int) { return 255 - y * 3; })},
  };
  for (const auto& p : pictures)
    for (double radius : {0.5, 1.0, 3.0, 9.0, 40.0})
      for (double margin : {0.0, 0.3, 2.0}) {
        Bitmap plain = p.picture;
        GBlurPlain(plain, radius);
        Bitmap vector = p.picture;
        ASSERT_TRUE(VectorBlur(vector, GBlurKernel(radius), margin));
        EXPECT_EQ(vector, plain) << p.what << ", radius " << radius << ", margin " << margin;
      }
}

TEST(VectorBlur, DeclinesAKernelThatIsNotSymmetric) {
  Bitmap b = Picture(5, 5, [](int x, int, int) { return x * 50; });
  const Bitmap before = b;
  EXPECT_FALSE(VectorBlur(b, {0.2, 0.5, 0.3}));
  EXPECT_EQ(b, before);
}

}  // namespace
}  // namespace zodi
