// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel kernels of the texture panel, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "texturepanel/TexturePixels.h"

namespace zodi {
namespace {

// Calls the drawing kernels directly on small bitmaps, without a widget, and compares the results
// with hand-calculated values, with a formula or with a slow reference version. Results are mostly
// cut to whole bytes rather than rounded, so a change in the order of multiplying, dividing and
// adding can shift a pixel by one and fail a test. Rows reached through ScanLine hold three bytes
// per pixel as blue, green, red, while a TColor has red in its low byte.
constexpr TColor Rgb(int r, int g, int b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

Bitmap Filled(int w, int h, TColor c) {
  Bitmap b(w, h);
  b.Fill(c);
  return b;
}

// Results have a zero high byte, so converting a colour a second time changes nothing.
TEST(SysColorToRGB, SystemColoursBecomeClassicValuesOthersStay) {
  EXPECT_EQ(SysColorToRGB(clBtnFace), Rgb(212, 208, 200));
  EXPECT_EQ(SysColorToRGB(clBtnShadow), Rgb(128, 128, 128));
  EXPECT_EQ(SysColorToRGB(clBtnHighlight), Rgb(255, 255, 255));
  EXPECT_EQ(SysColorToRGB(clWindowFrame), Rgb(0, 0, 0));
  EXPECT_EQ(SysColorToRGB(clSystemColor | 200), 0u);  // no such element
  EXPECT_EQ(SysColorToRGB(Rgb(1, 2, 3)), Rgb(1, 2, 3));
  EXPECT_EQ(SysColorToRGB(0x0100000Fu), 0x0100000Fu);  // only a high byte of $FF names one
}

// x0 and y0 are the centre for the shapes that have one; x and y name the pixel to check.
struct GradientCase {
  TGradType type;
  int w, h, x0, y0;
  int x, y;
  TColor expected;
};

class Gradient : public ::testing::TestWithParam<GradientCase> {};

TEST_P(Gradient, PixelMatchesTheTruncatedMix) {
  const GradientCase& c = GetParam();
  Bitmap b(c.w, c.h);
  // With black as colour 1, the expected value is simply the share t of colour 2, cut to a whole
  // number. For the circle at (5, 0) the distance is 5 and t = 1 - 5/7 = 0.286, which gives 57, 28
  // and 14.
  FillGradient(b, c.type, Rgb(0, 0, 0), Rgb(200, 100, 50), c.x0, c.y0);
  EXPECT_EQ(b.Pixel(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
}

// Colour 1 black, colour 2 (200, 100, 50).
INSTANTIATE_TEST_SUITE_P(
    Shapes, Gradient,
    ::testing::Values(
        GradientCase{TGradType::gtTopBottom, 4, 10, 0, 0, 3, 0, Rgb(0, 0, 0)},
        GradientCase{TGradType::gtTopBottom, 4, 10, 0, 0, 1, 5, Rgb(100, 50, 25)},
        GradientCase{TGradType::gtLeftRight, 10, 3, 0, 0, 5, 2, Rgb(100, 50, 25)},
        // Radius: the farthest corner, 7.07 rounded to 7.
        GradientCase{TGradType::gtCircle, 10, 10, 5, 5, 5, 5, Rgb(200, 100, 50)},
        GradientCase{TGradType::gtCircle, 10, 10, 5, 5, 5, 0, Rgb(57, 28, 14)},
        // The corner lies beyond the radius: the mix runs past colour 1 and stops at 0.
        GradientCase{TGradType::gtCircle, 10, 10, 5, 5, 0, 0, Rgb(0, 0, 0)},
        // Centre above the middle: the distance scale is H - Y0 = 8.
        GradientCase{TGradType::gtHorizontal, 3, 10, 0, 2, 0, 6, Rgb(100, 50, 25)},
        GradientCase{TGradType::gtHorizontal, 3, 10, 0, 7, 2, 0, Rgb(0, 0, 0)},
        // Centre at the middle: the scale is X0 = 5.
        GradientCase{TGradType::gtVertical, 10, 3, 5, 0, 7, 1, Rgb(120, 60, 30)},
        GradientCase{TGradType::gtVertical, 10, 3, 5, 0, 0, 1, Rgb(0, 0, 0)},
        GradientCase{TGradType::gtSquare, 10, 10, 5, 5, 5, 5, Rgb(200, 100, 50)},
        GradientCase{TGradType::gtSquare, 10, 10, 5, 5, 5, 0, Rgb(0, 0, 0)},
        // (2, 4) lies in the left triangle: t = 1 - 2/5, not the top's 1 - 4/5.
        GradientCase{TGradType::gtSquare, 10, 10, 5, 5, 2, 4, Rgb(80, 40, 20)},
        GradientCase{TGradType::gtSquare, 10, 10, 5, 5, 8, 5, Rgb(80, 40, 20)},
        GradientCase{TGradType::gtSquare, 10, 10, 5, 5, 5, 8, Rgb(80, 40, 20)},
        // A centre on the top edge: the top fraction's divisor is 0.
        GradientCase{TGradType::gtSquare, 10, 10, 5, 0, 5, 0, Rgb(0, 0, 0)}));

TEST(Gradient, OneRowPanelHasNoDivisionByZero) {
  Bitmap b(3, 1);
  FillGradient(b, TGradType::gtHorizontal, Rgb(0, 0, 0), Rgb(200, 100, 50), 0, 0);
  // The single row is also the centre row, so its distance is 0 and it takes colour 2 in full,
  // whatever the scale works out to.
  EXPECT_EQ(b.Pixel(1, 0), Rgb(200, 100, 50));
}

// Alpha is the weight of the colour, not of the background. Black at 128 over white leaves 255 *
// 127 / 255 = 127.
TEST(AlphaBlendBitmap, MixesColourAndBackground) {
  struct Case {
    TColor background, color;
    int alpha;
    TColor expected;
  } cases[] = {
      {Rgb(255, 255, 255), Rgb(255, 0, 0), 0, Rgb(255, 255, 255)},
      {Rgb(255, 255, 255), Rgb(255, 0, 0), 255, Rgb(255, 0, 0)},
      {Rgb(255, 255, 255), Rgb(255, 0, 0), 200, Rgb(255, 55, 55)},
      {Rgb(255, 255, 255), Rgb(0, 0, 0), 128, Rgb(127, 127, 127)},
      {Rgb(0, 0, 255), Rgb(255, 0, 0), 200, Rgb(200, 0, 55)},
  };
  for (const Case& c : cases) {
    const Bitmap captured = Filled(5, 3, c.background);
    Bitmap out(5, 3);
    AlphaBlendBitmap(captured, out, c.color, c.alpha);
    EXPECT_EQ(out.Pixel(4, 2), c.expected) << "alpha " << c.alpha;
  }
}

TEST(AlphaBlendBitmap, EveryByteValueAtEveryPosition) {
  // 256 pixels: whole blocks of sixteen and the row's rest alike.
  Bitmap captured(257, 2);
  // 7 shares no factor with 256, so the bytes step through each possible value, and 257 pixels are
  // enough for that in each channel separately. Both 257 pixels and 771 bytes leave a remainder
  // after blocks of sixteen.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 257 * 3; ++i) captured.ScanLine(y)[i] = static_cast<std::uint8_t>(i * 7 + y);
  const TColor color = Rgb(255, 17, 130);
  const int channel[3] = {130, 17, 255};  // blue, green, red
  // Both ends, their neighbours and two values between, where a shortcut for dividing by 255 would
  // be most likely to go wrong.
  for (int alpha : {0, 1, 127, 200, 254, 255}) {
    Bitmap out(257, 2);
    AlphaBlendBitmap(captured, out, color, alpha);
    for (int y = 0; y < 2; ++y)
      for (int i = 0; i < 257 * 3; ++i)
        ASSERT_EQ(out.ScanLine(y)[i],
                  (channel[i % 3] * alpha + captured.ScanLine(y)[i] * (255 - alpha)) / 255)
            << "alpha " << alpha << " byte " << i;
  }
}

TEST(Frame3D, TopLeftAndBottomRightLines) {
  Bitmap b = Filled(4, 3, Rgb(9, 9, 9));
  const TColor H = Rgb(255, 255, 255), S = Rgb(128, 128, 128), _ = Rgb(9, 9, 9);
  Frame3D(b, 0, 0, 4, 3, H, S, 1);
  // The bottom right lines win the two shared corners: top right and bottom left have the shadow
  // colour.
  const TColor expected[3][4] = {{H, H, H, S}, {H, _, _, S}, {S, S, S, S}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(TileBitmap, CoversThePanelFromTheOrigin) {
  Bitmap tile(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) tile.SetPixel(x, y, Rgb(x * 10, y * 10, 7));
  // 7 x 5 is no multiple of 3 x 2, so the last column and the last row show cut tiles.
  Bitmap b(7, 5);
  TileBitmap(b, tile);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(b.Pixel(x, y), tile.Pixel(x % 3, y % 2));
}

TEST(StretchBitmap, NearestPixel) {
  Bitmap src(2, 1);
  src.SetPixel(0, 0, Rgb(1, 1, 1));
  src.SetPixel(1, 0, Rgb(2, 2, 2));
  Bitmap dst(4, 2);
  StretchBitmap(src, dst);
  for (int y = 0; y < 2; ++y) {
    // Columns 1 and 2 meet at the border between the two source pixels, where interpolation would
    // show a mixed colour.
    EXPECT_EQ(dst.Pixel(1, y), Rgb(1, 1, 1));
    EXPECT_EQ(dst.Pixel(2, y), Rgb(2, 2, 2));
  }
}

TEST(GBlur, KernelHalfSizeFollowsTheTailSearch) {
  // The size is twice the half size plus the centre, hence odd: 17 is 2 * 8 + 1 and 55 is 2 * 27 +
  // 1.
  const struct {
    double radius;
    std::size_t size;
  } cases[] = {{0.5, 3}, {1, 5}, {3, 17}, {9, 55}};
  for (const auto& c : cases) {
    const std::vector<double> k = GBlurKernel(c.radius);
    EXPECT_EQ(k.size(), c.size) << c.radius;
    double sum = 0;
    for (double v : k) sum += v;
    // Weights that do not add up to 1 would brighten or darken a plain area.
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
}

TEST(GBlur, RowsThenColumnsWithTruncation) {
  // Radius 1: weights 0.0545, 0.2442, 0.4026, 0.2442, 0.0545. A white dot
  // gives the row 13 62 102 62 13 (truncated), and each column is blurred
  // from those bytes.
  Bitmap b = Filled(5, 5, 0);
  b.SetPixel(2, 2, Rgb(255, 255, 255));
  GBlur(b, 1);
  // The middle column holds 102 after the row pass, so the centre is 0.4026 * 102 = 41.07, cut to
  // 41, and its neighbour 0.2442 * 102 = 24.9, cut to 24. Keeping fractions between the passes
  // would change these numbers.
  const int expected[5][5] = {{0, 3, 5, 3, 0},
                              {3, 15, 24, 15, 3},
                              {5, 24, 41, 24, 5},
                              {3, 15, 24, 15, 3},
                              {0, 3, 5, 3, 0}};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const int v = expected[y][x];
      EXPECT_EQ(b.Pixel(x, y), Rgb(v, v, v)) << x << "," << y;
    }
}

TEST(GBlur, EdgesAreClamped) {
  // A white first pixel counts again for every position before the row.
  Bitmap b = Filled(3, 1, 0);
  b.SetPixel(0, 0, Rgb(255, 0, 0));
  GBlur(b, 1);
  // The centre weight and both weights to the left fall on the white pixel: 255 * (0.4026 + 0.2442
  // + 0.0545) = 178.8. The next pixel gets 255 * 0.2987 = 76.2 and the last 255 * 0.0545 = 13.9.
  EXPECT_EQ(b.Pixel(0, 0), Rgb(178, 0, 0));
  EXPECT_EQ(b.Pixel(1, 0), Rgb(76, 0, 0));
  EXPECT_EQ(b.Pixel(2, 0), Rgb(13, 0, 0));
}

// The blur in its plainest form, one value at a time, for comparison with
// the blocked loops.
Bitmap PlainBlur(const Bitmap& in, double radius) {
  // Takes the weights from the tested code, so the comparison covers the loops and not the kernel.
  const std::vector<double> k = GBlurKernel(radius);
  const int half = static_cast<int>(k.size() / 2);
  const auto store = [](double s) {
    // The weights add up to 1 only within rounding error, so an exact 178 may arrive as
    // 177.9999999 and would be cut to 177 without this nudge.
    s += 1e-7;
    return s < 0 ? 0 : s >= 255 ? 255 : static_cast<int>(s);
  };
  // The row pass reads the input and the column pass reads the finished rows; writing into the
  // bitmap being read would feed blurred values back in.
  Bitmap rows = in, out = in;
  for (int y = 0; y < in.Height(); ++y)
    for (int x = 0; x < in.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int j = -half; j <= half; ++j)
          s += k[j + half] * in.ScanLine(y)[std::clamp(x - j, 0, in.Width() - 1) * 3 + c];
        rows.ScanLine(y)[x * 3 + c] = static_cast<std::uint8_t>(store(s));
      }
  for (int y = 0; y < in.Height(); ++y)
    for (int x = 0; x < in.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int j = -half; j <= half; ++j)
          s += k[j + half] * rows.ScanLine(std::clamp(y - j, 0, in.Height() - 1))[x * 3 + c];
        out.ScanLine(y)[x * 3 + c] = static_cast<std::uint8_t>(store(s));
      }
  return out;
}

TEST(GBlur, MatchesThePlainDefinitionOnAnyPicture) {
  Bitmap b(203, 31);  // rows of 609 bytes: whole blocks and a remainder
  // A fixed seed gives the same picture on each run, and unsigned arithmetic wraps without
  // undefined behaviour. The byte is taken from bit 16 up because the low bits of such a generator
  // repeat quickly.
  unsigned seed = 12345;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width() * 3; ++x) {
      seed = seed * 1103515245u + 12345u;
      b.ScanLine(y)[x] = static_cast<std::uint8_t>(seed >> 16);
    }
  for (double radius : {0.7, 3.0, 9.0}) {
    // GBlur works in place, so it gets a copy and b stays as input for the reference.
    Bitmap blurred = b;
    GBlur(blurred, radius);
    // Compares for equality, without tolerance: a faster loop must still cut each sum to the same
    // byte.
    EXPECT_EQ(blurred, PlainBlur(b, radius)) << "radius " << radius;
  }
}

// Truncation is the danger here: a sum just under 255 would turn white into 254.
TEST(GBlur, UniformPicturesStayUniform) {
  for (int radius = 1; radius <= 9; ++radius)
    for (TColor c : {Rgb(255, 255, 255), Rgb(128, 64, 1)}) {
      Bitmap b = Filled(13, 7, c);
      GBlur(b, radius);
      EXPECT_EQ(b, Filled(13, 7, c)) << "radius " << radius;
    }
}

// At so small a radius the neighbours get no weight, so even a single bright dot must not spread.
TEST(GBlur, TinyRadiusLeavesTheBitmap) {
  Bitmap b = Filled(3, 3, 0);
  b.SetPixel(1, 1, Rgb(255, 255, 255));
  const Bitmap before = b;
  GBlur(b, 0.001);
  EXPECT_EQ(b, before);
}

TEST(ShadeOffset, AngleAndHeight) {
  // The offset is (-height * sin, height * cos), rounded. For 315 degrees and height 5 both parts
  // are 3.54 and become 4. At 30 degrees x is -2.5 and must come out as -2, so this case depends
  // on how halves are rounded.
  const struct {
    int angle, height;
    ShadePoint expected;
  } cases[] = {{315, 5, {4, 4}}, {0, 5, {0, 5}},  {90, 5, {-5, 0}}, {180, 5, {0, -5}},
               {270, 5, {5, 0}}, {45, 5, {-4, 4}}, {30, 5, {-2, 4}}, {315, 0, {0, 0}}};
  for (const auto& c : cases)
    EXPECT_EQ(ShadeOffset(c.angle, c.height), c.expected) << c.angle << " " << c.height;
}

TEST(BlendShadowMask, MixesShadeByMaskValue) {
  Bitmap panel = Filled(4, 4, Rgb(100, 100, 100));
  Bitmap mask(2, 2);
  mask.SetPixel(0, 0, Rgb(0, 0, 0));
  mask.SetPixel(1, 0, Rgb(255, 255, 255));
  mask.SetPixel(0, 1, Rgb(128, 128, 128));
  mask.SetPixel(1, 1, Rgb(51, 51, 51));
  BlendShadowMask(panel, 0, 0, mask, {1, 1}, 0, Rgb(10, 20, 30));
  EXPECT_EQ(panel.Pixel(1, 1), Rgb(10, 20, 30));
  EXPECT_EQ(panel.Pixel(2, 1), Rgb(100, 100, 100));
  // Mask 0 gives the full shade and 255 none. The two products are divided separately: 100 * 128 /
  // 255 = 50 and 10 * 127 / 255 = 4 make 54, where a single division of the sum would give 55.
  EXPECT_EQ(panel.Pixel(1, 2), Rgb(54, 59, 64));
  EXPECT_EQ(panel.Pixel(2, 2), Rgb(28, 36, 44));
  EXPECT_EQ(panel.Pixel(0, 0), Rgb(100, 100, 100));
}

TEST(BlendShadowMask, DiffusionShiftsUpLeftAndClips) {
  Bitmap panel = Filled(3, 3, Rgb(100, 100, 100));
  const Bitmap mask = Filled(4, 4, 0);  // lands at (-2, -2) for d = 1
  // The mask starts 2 * d above and to the left of the given place, the margin a blurred mask
  // needs. It covers -2 to 1 here, so (1, 1) is the last shaded pixel and the negative part is
  // clipped.
  BlendShadowMask(panel, 0, 0, mask, {0, 0}, 1, Rgb(1, 2, 3));
  EXPECT_EQ(panel.Pixel(1, 1), Rgb(1, 2, 3));
  EXPECT_EQ(panel.Pixel(2, 2), Rgb(100, 100, 100));
}

TEST(DrawBoxShadow, SharpShadowIsTheOffsetBox) {
  Bitmap panel = Filled(10, 10, Rgb(255, 255, 255));
  DrawBoxShadow(panel, 2, 2, 3, 3, {1, 1}, 0, Rgb(0, 0, 0));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // The box covers 2 to 4 and the offset of 1 moves its shadow to 3 to 5.
      const bool inside = x >= 3 && x < 6 && y >= 3 && y < 6;
      EXPECT_EQ(panel.Pixel(x, y), inside ? Rgb(0, 0, 0) : Rgb(255, 255, 255)) << x << "," << y;
    }
}

TEST(DrawBoxShadow, SoftShadowIsSymmetricAndFadesOut) {
  const int d = 2;
  Bitmap panel = Filled(40, 40, Rgb(255, 255, 255));
  // The box covers 10 to 29 in a 40 pixel square, so without an offset the picture mirrors x to 39
  // - x. A shadow misplaced by one pixel breaks that.
  DrawBoxShadow(panel, 10, 10, 20, 20, {0, 0}, d, Rgb(0, 0, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(panel.Pixel(x, y), panel.Pixel(39 - x, y)) << x << "," << y;
      EXPECT_EQ(panel.Pixel(x, y), panel.Pixel(x, 39 - y)) << x << "," << y;
    }
  EXPECT_EQ(panel.Pixel(20, 20), Rgb(0, 0, 0));          // core
  EXPECT_EQ(panel.Pixel(2, 20), Rgb(255, 255, 255));     // beyond the blur
  // The shadow is grey, so the low byte speaks for all three channels. The limits are wide because
  // just the rough half matters here.
  const int edge = panel.Pixel(10, 20) & 0xFF;           // the box's edge: half shaded
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, 215);
  for (int x = 10; x < 20; ++x)  // darker towards the core
    EXPECT_LE(panel.Pixel(x + 1, 20) & 0xFF, panel.Pixel(x, 20) & 0xFF);
}

TEST(ShapeMasks, KeyColourRunsAndShadowMask) {
  Bitmap shape = Filled(5, 2, Rgb(255, 255, 255));
  shape.SetPixel(1, 0, Rgb(255, 0, 0));
  shape.SetPixel(2, 0, Rgb(0, 0, 255));
  shape.SetPixel(4, 0, Rgb(0, 0, 0));
  shape.SetPixel(0, 1, Rgb(0, 0, 0));
  // A run is the row, the first column and the column after the last one. Red and blue side by
  // side form one run, since what counts is being different from the white key, not the colour.
  const std::vector<PixelRun> expected = {{0, 1, 3}, {0, 4, 5}, {1, 0, 1}};
  EXPECT_EQ(ShapeOpaqueRuns(shape), expected);

  // Width and height each take the larger of shape and given size, 5 and 4, and grow by 2 * d on
  // each side. That margin matches the shift in BlendShadowMask, so the shadow lands back in
  // place.
  const Bitmap mask = ShapeShadowMask(shape, 3, 4, 1);  // 5 x 4 grows to 9 x 8
  ASSERT_EQ(mask.Width(), 9);
  ASSERT_EQ(mask.Height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 9; ++x) {
      // Shape pixels move by 2 in both directions, so (1, 0) becomes (3, 2), and they turn black
      // whatever colour they had.
      const bool black = (y == 2 && (x == 3 || x == 4 || x == 6)) || (y == 3 && x == 2);
      EXPECT_EQ(mask.Pixel(x, y), black ? 0u : Rgb(255, 255, 255)) << x << "," << y;
    }
}

}  // namespace
}  // namespace zodi
