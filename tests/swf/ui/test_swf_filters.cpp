// SPDX-License-Identifier: GPL-3.0-or-later
// Filters, blend modes and bitmap caching: PlaceObject3 records read back as
// written, the box blur against its definition, and painted movies against
// pixels worked out from the filter and blend definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "swf/SwfTestMovies.h"
#include "swf/file/SwfBlend.h"
#include "swf/file/SwfFilters.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::BlendMode;
using swf::Filter;
using swf::FilterKind;

namespace {

// Paints small movies that carry filters, blend modes or cached objects and compares the pixels
// with values worked out here by slower, plainer arithmetic. ReferenceBlur is the yardstick: it
// checks the fast box blur directly and, through SquareAlpha, tells how strong a shadow or glow
// should be at a pixel, which Mix then turns into a colour. SquareWith and SquareAlpha describe
// the same 100 x 60 scene, so their size and position have to change together. The record tests do
// not paint; they read the placed object from a MoviePlayer.
Filter Shadow(FilterKind kind, double blur, double distance, double angle, Rgba color) {
  Filter f;
  f.kind = kind;
  f.blurX = f.blurY = blur;
  f.distance = distance;
  f.angle = angle;
  f.color = color;
  // One pass is what the painting tests hand to SquareAlpha. Callers that need another count set
  // it afterwards.
  f.passes = 1;
  return f;
}

// A 100 x 60 white movie: a black 20 x 20 square at (40, 20) with `filters`.
Bytes SquareWith(const std::vector<Filter>& filters, Rgba square = {0, 0, 0, 255}) {
  SwfWriter w(100, 60, 12);
  const auto id = SolidRect(w, 0, 0, 20, 20, square);
  Placement p{id, Translate(40, 20)};
  p.filters = filters;
  w.Root().Place(1, p);
  w.Root().ShowFrame();
  return w.Finish();
}

// The box blur by its definition, in exact arithmetic: each pass averages
// the neighbours within `reach` pixels, the ones just past a whole reach
// weighted by its fraction, zero outside.
std::vector<double> ReferenceBlur(std::vector<double> v, int w, int h, double rx, double ry, int passes) {
  // For a reach of 2.5, offsets up to 2 weigh 1 and offset 3 weighs 0.5. The weights add up to 5 +
  // 2 * 0.5 = 6, which is the divisor 2 * 2.5 + 1 used below. With a whole reach the fraction is 0
  // and the extra neighbours drop out.
  auto weight = [](int k, double reach) {
    const int full = static_cast<int>(std::floor(reach));
    return std::abs(k) <= full ? 1.0 : std::abs(k) == full + 1 ? reach - full : 0.0;
  };
  // A pass blurs the rows from v into t, then the columns from t back into v. The second buffer
  // keeps a sum from reading values that the same step has already blurred.
  for (int p = 0; p < passes; ++p) {
    std::vector<double> t(v.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double s = 0;
        // The loop spans the whole width, so it serves a reach of whatever size: weight is 0 past
        // the reach, and positions outside the plane are skipped, which counts them as zero.
        for (int k = -w; k <= w; ++k)
          if (x + k >= 0 && x + k < w) s += weight(k, rx) * v[static_cast<std::size_t>(y * w + x + k)];
        // The divisor stays the same near the border, so the plane fades there. With reach 1, the
        // first pixel of a row of 255s becomes (255 + 255) / 3 = 170.
        t[static_cast<std::size_t>(y * w + x)] = s / (2 * rx + 1);
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double s = 0;
        for (int k = -h; k <= h; ++k)
          if (y + k >= 0 && y + k < h) s += weight(k, ry) * t[static_cast<std::size_t>((y + k) * w + x)];
        v[static_cast<std::size_t>(y * w + x)] = s / (2 * ry + 1);
      }
  }
  return v;
}

// The square's alpha in the movie's pixels, blurred by the reference.
std::vector<double> SquareAlpha(double reach, int passes) {
  // Row by row, 100 values to a row: pixel (x, y) is at y * 100 + x, the index the tests use to
  // look values up.
  std::vector<double> a(100 * 60, 0.0);
  for (int y = 20; y < 40; ++y)
    for (int x = 40; x < 60; ++x) a[static_cast<std::size_t>(y * 100 + x)] = 255;
  return ReferenceBlur(a, 100, 60, reach, reach, passes);
}

QRgb Mix(QRgb under, Rgba over, double amount) {
  // A straight line from u at amount 0 to o at amount 1. White under red at 0.5 gives 127.5 in
  // green and blue, rounded to 128. The alpha of `over` is ignored, so callers have to put it into
  // the amount.
  auto ch = [amount](int u, int o) { return static_cast<int>(std::lround(u + (o - u) * amount)); };
  return qRgb(ch(qRed(under), over.r), ch(qGreen(under), over.g), ch(qBlue(under), over.b));
}

}  // namespace

TEST(SwfFilters, RecordsReadBackAsWritten) {
  // The filters share one placement, so a record read with the wrong length would upset those
  // after it. The order matters to the checks by index at the end.
  std::vector<Filter> all;
  Filter drop = Shadow(FilterKind::DropShadow, 4, 5, 0.75, {10, 20, 30, 200});
  drop.strength = 1.5;
  drop.passes = 3;
  drop.knockout = true;
  all.push_back(drop);
  Filter blur;
  blur.blurX = 6;
  blur.blurY = 2;
  blur.passes = 2;
  all.push_back(blur);
  Filter glow = Shadow(FilterKind::Glow, 8, 0, 0, {255, 0, 0, 255});
  glow.inner = true;
  glow.hideObject = true;
  all.push_back(glow);
  Filter bevel = Shadow(FilterKind::Bevel, 3, 2, 0.5, {0, 0, 0, 255});
  bevel.highlight = {250, 250, 200, 128};
  bevel.onTop = true;
  // Fifteen passes must come back unchanged, whereas BlurAndPassesAreCapped sees 31 cut down.
  bevel.passes = 15;
  all.push_back(bevel);
  Filter gglow = Shadow(FilterKind::GradientGlow, 5, 3, 1, {});
  gglow.gradient = {{0, {255, 255, 255, 0}}, {128, {255, 0, 0, 128}}, {255, {255, 255, 0, 255}}};
  all.push_back(gglow);
  Filter gbevel = gglow;
  gbevel.kind = FilterKind::GradientBevel;
  gbevel.inner = true;
  all.push_back(gbevel);
  Filter conv;
  conv.kind = FilterKind::Convolution;
  conv.matrixX = 3;
  conv.matrixY = 2;
  // matrixX * matrixY values, here 3 * 2 = 6.
  conv.matrix = {0, 1, 0, 1, -4, 1};
  conv.divisor = 2;
  conv.bias = 10;
  conv.color = {1, 2, 3, 4};
  conv.clamp = false;
  conv.preserveAlpha = false;
  all.push_back(conv);
  Filter matrix;
  matrix.kind = FilterKind::ColorMatrix;
  // Quarters have an exact binary form, so the matrix can be compared for equality after its trip
  // through the file.
  for (int i = 0; i < 20; ++i) matrix.matrix.push_back(static_cast<float>(i) / 4);
  all.push_back(matrix);

  SwfWriter w(100, 60, 12);
  const auto id = SolidRect(w, 0, 0, 20, 20, {0, 0, 0, 255});
  Placement p{id, Translate(40, 20)};
  p.filters = all;
  p.blend = BlendMode::HardLight;
  p.cacheAsBitmap = true;
  w.Root().Place(1, p);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  ASSERT_EQ(movie->error, "");
  swf::MoviePlayer player(movie);
  // The player is asked before it advances: the objects of the first frame are already in place.
  // The 1 is the depth given to Place.
  const swf::DisplayObject* o = player.State().Find(1);
  // Both pointers are checked with ASSERT because the lines below dereference them.
  ASSERT_TRUE(o && o->filters);
  ASSERT_EQ(o->filters->size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    const Filter& got = (*o->filters)[i];
    EXPECT_EQ(got.kind, all[i].kind);
    EXPECT_NEAR(got.blurX, all[i].blurX, 1e-4);
    EXPECT_NEAR(got.angle, all[i].angle, 1e-4);
    // The tolerance is wider than for blur and angle because SWF stores strength in 8.8 fixed
    // point, in steps of 1/256, or about 0.004.
    EXPECT_NEAR(got.strength, all[i].strength, 1e-2);
    EXPECT_EQ(got.passes, all[i].passes);
    EXPECT_EQ(got.inner, all[i].inner);
    EXPECT_EQ(got.knockout, all[i].knockout);
    EXPECT_EQ(got.hideObject, all[i].hideObject);
    EXPECT_EQ(got.gradient, all[i].gradient);
    EXPECT_EQ(got.matrix, all[i].matrix);
  }
  // Fields that matter to some kinds are checked by position in `all`: 0 is the drop shadow, 3 the
  // bevel, 6 the convolution.
  EXPECT_EQ((*o->filters)[0].color, (Rgba{10, 20, 30, 200}));
  EXPECT_EQ((*o->filters)[3].highlight, (Rgba{250, 250, 200, 128}));
  EXPECT_TRUE((*o->filters)[3].onTop);
  EXPECT_EQ((*o->filters)[6].color, (Rgba{1, 2, 3, 4}));
  EXPECT_FALSE((*o->filters)[6].clamp);
  EXPECT_EQ(o->blend, BlendMode::HardLight);
  EXPECT_TRUE(o->cacheAsBitmap);
}

TEST(SwfFilters, BlurAndPassesAreCapped) {
  Filter huge;
  huge.blurX = 1000;
  huge.blurY = 300;
  huge.passes = 31;  // the five bits allow it
  SwfWriter w(100, 60, 12);
  Placement p{SolidRect(w, 0, 0, 20, 20, {0, 0, 0, 255}), Translate(40, 20)};
  p.filters = {huge};
  w.Root().Place(1, p);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  swf::MoviePlayer player(movie);
  const Filter& f = player.State().Find(1)->filters->front();
  // Both blurs, 1000 and 300, lie above the limit and must end up exactly on it.
  EXPECT_EQ(f.blurX, swf::kMaxFilterBlur);
  EXPECT_EQ(f.blurY, swf::kMaxFilterBlur);
  EXPECT_EQ(f.passes, swf::kMaxFilterPasses);
  // The limit also holds for a direct call: a blur of 1000 gives a reach of 127 pixels with no
  // fraction.
  EXPECT_EQ(swf::BlurKernel(1000, 1), (swf::BoxKernel{127, 0}));
  // A pass spreads the picture by its reach, so 15 passes of 127 pixels need a margin of 1905.
  EXPECT_EQ(swf::MarginsOf({f}, 1).left, 127 * 15);
}

TEST(SwfFilters, BoxBlurMatchesItsDefinition) {
  // Unequal sides make a mix-up of rows and columns show. The fixed seed gives the same plane on
  // each run.
  const int w = 37, h = 23;
  std::mt19937 random(7);
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(w * h));
  for (auto& v : plane) v = static_cast<std::uint8_t>(random() % 256);
  struct Case {
    swf::BoxKernel rx, ry;
    int passes;
  };
  // A kernel's `edge` counts in 64ths of a pixel: {1, 32} reaches 1.5 pixels and {2, 48} reaches
  // 2.75.
  auto reach = [](swf::BoxKernel k) { return k.full + k.edge / 64.0; };
  // Among the cases are an axis with no blur, fractions on one or both axes, and a reach of 20,
  // whose 41-pixel window is wider than the 37-pixel plane.
  for (const Case c : {Case{{1, 0}, {1, 0}, 1}, Case{{3, 0}, {0, 0}, 2}, Case{{2, 0}, {5, 0}, 3}, Case{{20, 0}, {1, 0}, 1},
                       Case{{0, 32}, {1, 32}, 1}, Case{{3, 16}, {0, 0}, 2}, Case{{0, 0}, {2, 48}, 3}}) {
    SCOPED_TRACE(testing::Message() << reach(c.rx) << "," << reach(c.ry) << "," << c.passes);
    std::vector<std::uint8_t> got = plane;
    swf::BoxBlurPlane(got.data(), w, h, c.rx, c.ry, c.passes);
    const auto want =
        ReferenceBlur(std::vector<double>(plane.begin(), plane.end()), w, h, reach(c.rx), reach(c.ry), c.passes);
    // The plane holds whole numbers and the reference does not, so the allowance is one unit per
    // pass.
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], c.passes) << i;
    // The four channels of a picture blur as four planes.
    std::vector<std::uint32_t> pixels(plane.size());
    // The product copies the value into the four bytes: 0x80 becomes 0x80808080. Pixels and plane
    // must then agree exactly, not just within a tolerance.
    for (std::size_t i = 0; i < plane.size(); ++i) pixels[i] = 0x01010101u * plane[i];
    swf::BoxBlurPixels({pixels.data(), w, h, w}, c.rx, c.ry, c.passes);
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(pixels[i], 0x01010101u * got[i]);
  }
}

TEST(SwfFilters, DropShadowsAndGlowsFollowTheBlurredAlpha) {
  const Rgba red{255, 0, 0, 255};
  struct Case {
    const char* name;
    Filter filter;
    // The blur's reach in pixels, (blur - 1) / 2: 3.5 for a blur of 8 and 2.5 for 6. A blur of 0
    // has reach 0.
    double reach;
    int dx;
  };
  Filter strong = Shadow(FilterKind::DropShadow, 6, 0, 0, red);
  // Strength multiplies the blurred alpha. With a distance of 0 this drop shadow spreads evenly
  // around the square, as a glow does.
  strong.strength = 2;
  const Case cases[] = {
      {"sharp shadow moved right", Shadow(FilterKind::DropShadow, 0, 5, 0, red), 0, 5},
      {"blurred shadow moved down-right", Shadow(FilterKind::DropShadow, 8, 4.3, M_PI / 4, red), 3.5, 3},
      {"glow", Shadow(FilterKind::Glow, 6, 0, 0, red), 2.5, 0},
      {"stronger glow", strong, 2.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage img = RenderFrame(SquareWith({c.filter}), 0);
    const auto alpha = SquareAlpha(c.reach, 1);
    // Derived from dx: the diagonal case is the one with dx 3, as 4.3 * cos(45°) is 3.04, rounded
    // to 3 on both axes. Another drop shadow with dx 3 would be taken for diagonal here too.
    const int dy = c.filter.kind == FilterKind::DropShadow && c.dx == 3 ? 3 : 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool inSquare = x >= 40 && x < 60 && y >= 20 && y < 40;
        QRgb want = qRgb(0, 0, 0);
        if (!inSquare) {
          // The shadow at (x, y) comes from the alpha at the point before the move, so the offset
          // is subtracted. Points that fall outside the scene have no alpha.
          const int sx = x - c.dx, sy = y - dy;
          const double a = sx < 0 || sy < 0 || sx >= 100 || sy >= 60 ? 0 : alpha[static_cast<std::size_t>(sy * 100 + sx)];
          // Capped at full cover: an alpha of 153 with strength 2 would give 1.2.
          want = Mix(qRgb(255, 255, 255), red, std::min(1.0, a * c.filter.strength / 255));
        }
        ASSERT_LE(Distance(At(img, x, y), want), 3) << x << "," << y;
      }
  }
}

TEST(SwfFilters, InnerKnockoutAndHiddenObject) {
  const Rgba red{255, 0, 0, 255};
  // Inner glow on a blue square: red towards the edges, blue in the middle.
  Filter inner = Shadow(FilterKind::Glow, 8, 0, 0, red);
  inner.inner = true;
  QImage img = RenderFrame(SquareWith({inner}, {0, 0, 255, 255}), 0);
  const auto alpha = SquareAlpha(3.5, 1);
  for (int x : {40, 42, 45, 50}) {
    // An inner glow follows the missing alpha. At x = 40, 4.5 of the 8 weights lie inside the
    // square, so the alpha is 0.5625 and the glow 0.4375. At 45 and 50 the whole window is inside
    // and the blue stays pure.
    const double k = 1 - alpha[static_cast<std::size_t>(30 * 100 + x)] / 255;
    EXPECT_LE(Distance(At(img, x, 30), Mix(qRgb(0, 0, 255), red, k)), 3) << x;
  }
  EXPECT_EQ(At(img, 30, 30), qRgb(255, 255, 255));

  // Knockout: the shadow around a hole where the object was.
  Filter knockout = Shadow(FilterKind::DropShadow, 0, 5, 0, red);
  // The shadow covers x 45 to 65 and the object 40 to 60. At 50 the shadow is cut out along with
  // the object; at 62 it remains.
  knockout.knockout = true;
  img = RenderFrame(SquareWith({knockout}), 0);
  EXPECT_EQ(At(img, 50, 30), qRgb(255, 255, 255));
  EXPECT_EQ(At(img, 62, 30), qRgb(255, 0, 0));
  // Hidden object: the whole shadow, the object not drawn.
  Filter hidden = Shadow(FilterKind::DropShadow, 0, 5, 0, red);
  // The same shadow without the cut: 50 is now red, and 42 is white because it belonged to the
  // object alone.
  hidden.hideObject = true;
  img = RenderFrame(SquareWith({hidden}), 0);
  EXPECT_EQ(At(img, 50, 30), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 42, 30), qRgb(255, 255, 255));
}

TEST(SwfFilters, BevelLightsTheSideTowardsTheLight) {
  // The colour given here is the dark side. Without blur the bands have hard edges, so exact
  // colours can be expected.
  Filter bevel = Shadow(FilterKind::Bevel, 0, 2, M_PI / 4, {0, 0, 0, 255});
  bevel.highlight = {255, 255, 0, 255};
  bevel.inner = true;
  const QImage img = RenderFrame(SquareWith({bevel}, {0, 0, 255, 255}), 0);
  EXPECT_EQ(At(img, 40, 30), qRgb(255, 255, 0));  // the left inside edge, lit
  EXPECT_EQ(At(img, 59, 30), qRgb(0, 0, 0));      // the right one, in shadow
  EXPECT_EQ(At(img, 50, 30), qRgb(0, 0, 255));    // the middle as it was
  EXPECT_EQ(At(img, 37, 30), qRgb(255, 255, 255));  // nothing outside
}

TEST(SwfFilters, ColourMatrixAndConvolution) {
  Filter swap;
  swap.kind = FilterKind::ColorMatrix;
  swap.matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};  // red and blue trade places
  QImage img = RenderFrame(SquareWith({swap}, {200, 100, 50, 255}), 0);
  EXPECT_EQ(At(img, 50, 30), qRgb(50, 100, 200));

  Filter conv;
  conv.kind = FilterKind::Convolution;
  conv.matrixX = conv.matrixY = 3;
  // The centre weight alone is set, so neighbours play no part and the result is value * 2 / 4 +
  // 20: 200 becomes 120, 100 becomes 70 and 50 becomes 45.
  conv.matrix = {0, 0, 0, 0, 2, 0, 0, 0, 0};
  conv.divisor = 4;
  conv.bias = 20;
  img = RenderFrame(SquareWith({conv}, {200, 100, 50, 255}), 0);
  EXPECT_EQ(At(img, 50, 30), qRgb(120, 70, 45));
}

TEST(SwfFilters, BlendModesMixWithWhatLiesUnder) {
  const Rgba under{200, 100, 40, 255};
  const Rgba over{60, 180, 220, 255};
  // Calls f for one channel at a time, with the colour below first and the object's second.
  auto each = [&](auto f) {
    return qRgb(f(under.r, over.r), f(under.g, over.g), f(under.b, over.b));
  };
  struct Case {
    BlendMode mode;
    QRgb want;
  };
  // Overlay and HardLight share their formulas but choose between them by different colours:
  // Overlay by the one below, HardLight by the object's. In the red channel, 200 under 60, that
  // gives 171 and 94.
  const Case cases[] = {
      {BlendMode::Normal, qRgb(60, 180, 220)},
      {BlendMode::Layer, qRgb(60, 180, 220)},
      {BlendMode::Multiply, each([](int b, int s) { return b * s / 255; })},
      {BlendMode::Screen, each([](int b, int s) { return 255 - (255 - b) * (255 - s) / 255; })},
      {BlendMode::Lighten, each([](int b, int s) { return std::max(b, s); })},
      {BlendMode::Darken, each([](int b, int s) { return std::min(b, s); })},
      {BlendMode::Difference, each([](int b, int s) { return std::abs(b - s); })},
      {BlendMode::Add, each([](int b, int s) { return std::min(255, b + s); })},
      {BlendMode::Subtract, each([](int b, int s) { return std::max(0, b - s); })},
      {BlendMode::Invert, each([](int b, int) { return 255 - b; })},
      {BlendMode::Overlay,
       each([](int b, int s) { return b < 128 ? 2 * b * s / 255 : 255 - 2 * (255 - b) * (255 - s) / 255; })},
      {BlendMode::HardLight,
       each([](int b, int s) { return s < 128 ? 2 * b * s / 255 : 255 - 2 * (255 - b) * (255 - s) / 255; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SwfWriter w(100, 60, 12);
    w.Root().Place(1, {SolidRect(w, 0, 0, 100, 60, under)});
    Placement p{SolidRect(w, 0, 0, 20, 20, over), Translate(40, 20)};
    p.blend = c.mode;
    w.Root().Place(2, p);
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0);
    EXPECT_LE(Distance(At(img, 50, 30), c.want), 2);
    // Outside the object's square the colour below must be untouched.
    EXPECT_EQ(At(img, 20, 30), qRgb(under.r, under.g, under.b));
    // One pixel as the plain maths give it.
    const std::uint32_t u = 0xFF000000u | under.r << 16 | under.g << 8 | under.b;
    // Alpha in the top byte, then red, green and blue, as in QRgb, so Distance can compare the
    // result with `want`. Both pixels are opaque.
    const std::uint32_t o = 0xFF000000u | over.r << 16 | over.g << 8 | over.b;
    EXPECT_LE(Distance(swf::BlendPixel(u, o, c.mode), c.want), 2);
  }
}

TEST(SwfFilters, AlphaAndEraseCutIntoTheirLayer) {
  for (BlendMode mode : {BlendMode::Alpha, BlendMode::Erase}) {
    SCOPED_TRACE(static_cast<int>(mode));
    SwfWriter w(100, 60, 12);
    swfwriter::TimelineWriter sprite;
    sprite.Place(1, {SolidRect(w, 0, 0, 100, 60, {255, 0, 0, 255})});
    Placement cut{SolidRect(w, 0, 0, 50, 60, {0, 0, 0, 128})};
    cut.blend = mode;
    sprite.Place(2, cut);
    sprite.ShowFrame();
    Placement layer{w.DefineSprite(sprite)};
    // The cut needs a layer to act on. Alpha keeps 128/255 of the red and Erase keeps 127/255, so
    // one expected colour fits both within the tolerance.
    layer.blend = BlendMode::Layer;
    w.Root().Place(1, layer);
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0);
    // Both keep half of the red where the cut is and all of it beside it.
    EXPECT_LE(Distance(At(img, 25, 30), qRgb(255, 127, 127)), 2);
    EXPECT_EQ(At(img, 75, 30), qRgb(255, 0, 0));
  }
  // On the stage itself they draw nothing.
  SwfWriter w(100, 60, 12);
  Placement cut{SolidRect(w, 0, 0, 50, 60, {0, 0, 0, 255})};
  cut.blend = BlendMode::Erase;
  w.Root().Place(1, cut);
  w.Root().ShowFrame();
  EXPECT_EQ(At(RenderFrame(w.Finish(), 0), 25, 30), qRgb(255, 255, 255));
}

TEST(SwfFilters, CachedBitmapsSitOnWholePixelsAndSpritesGrowByTheirFilters) {
  SwfWriter w(100, 60, 12);
  Placement cached{SolidRect(w, 0, 0, 10, 10, {0, 0, 255, 255}), Translate(10.5, 10)};
  cached.cacheAsBitmap = true;
  w.Root().Place(1, cached);
  // A sprite whose child casts a shadow beyond the child, the sprite blurred.
  swfwriter::TimelineWriter sprite;
  Placement child{SolidRect(w, 0, 0, 10, 10, {0, 0, 0, 255})};
  // The shadow moves by the child's full width. On the stage the child covers x 50 to 60 and its
  // shadow 60 to 70.
  child.filters = {Shadow(FilterKind::DropShadow, 0, 10, 0, {255, 0, 0, 255})};
  sprite.Place(1, child);
  sprite.ShowFrame();
  Placement outer{w.DefineSprite(sprite), Translate(50, 30)};
  Filter none;
  none.blurX = none.blurY = 1;  // a blur too small to change anything
  // A filter makes the sprite a picture of its own. That picture has to include the child's
  // shadow, or x = 65 would be cut off.
  outer.filters = {none};
  w.Root().Place(2, outer);
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0);
  // Drawn at x = 11 (10.5 rounded) to 20, with sharp edges.
  EXPECT_EQ(At(img, 10, 15), qRgb(255, 255, 255));
  EXPECT_EQ(At(img, 11, 15), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 20, 15), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 21, 15), qRgb(255, 255, 255));
  EXPECT_EQ(At(img, 65, 35), qRgb(255, 0, 0));  // the child's shadow, outside the child
}

TEST(SwfFilters, ThousandsOfFilteredObjectsStayWithinTheLimits) {
  SwfWriter w(100, 60, 12);
  const auto id = SolidRect(w, 0, 0, 20, 20, {0, 0, 0, 255});
  Filter heavy;
  heavy.blurX = heavy.blurY = 255;
  heavy.passes = 15;
  Filter shadow = Shadow(FilterKind::DropShadow, 100, 50, 1, {255, 0, 0, 255});
  shadow.passes = 3;
  for (int i = 0; i < 3000; ++i) {
    // Positions repeat after 80 objects, so the squares pile up and the blends work on already
    // painted pixels.
    Placement p{id, Translate(i % 80, i % 40)};
    p.filters = {i % 2 ? heavy : shadow, shadow};
    p.blend = i % 3 ? BlendMode::Multiply : BlendMode::Normal;
    // Depths run from 1 to 3000, a separate one for each object.
    w.Root().Place(static_cast<std::uint16_t>(i + 1), p);
  }
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0);
  // The pixels are not checked; what counts is that the rendering ends and returns a picture of
  // the stage's size.
  EXPECT_EQ(img.size(), QSize(100, 60));
}

TEST(SwfFilters, GradientKindsLookTheirAmountUpInTheRamp) {
  // Gradient glow: transparent red at 0 to blue at 255, indexed by the
  // blurred alpha.
  Filter glow = Shadow(FilterKind::GradientGlow, 8, 0, 0, {});
  glow.gradient = {{0, {255, 0, 0, 0}}, {255, {0, 0, 255, 255}}};
  QImage img = RenderFrame(SquareWith({glow}), 0);
  const auto alpha = SquareAlpha(3.5, 1);
  for (int x : {34, 36, 38}) {
    // At x = 38, 2.5 of the 8 weights lie on the square, so t is 0.3125. At x = 34 the square is
    // out of reach and the stage stays white.
    const double t = alpha[static_cast<std::size_t>(30 * 100 + x)] / 255;
    // The ramp's colour at t, for 0.3125 about (175, 0, 80). Its alpha is t as well, and Mix takes
    // that as the amount.
    const Rgba ramp{static_cast<std::uint8_t>(std::lround(255 * (1 - t))), 0, static_cast<std::uint8_t>(std::lround(255 * t)), 255};
    EXPECT_LE(Distance(At(img, x, 30), Mix(qRgb(255, 255, 255), ramp, t)), 3) << x;
  }
  // Gradient bevel: black at 0, transparent at 128, yellow at 255.
  Filter bevel = Shadow(FilterKind::GradientBevel, 0, 2, M_PI / 4, {});
  bevel.inner = true;
  // The middle stop stands for no bevel, so the flat centre of the square stays blue. Shadow lies
  // towards 0 and light towards 255.
  bevel.gradient = {{0, {0, 0, 0, 255}}, {128, {0, 0, 0, 0}}, {255, {255, 255, 0, 255}}};
  img = RenderFrame(SquareWith({bevel}, {0, 0, 255, 255}), 0);
  EXPECT_EQ(At(img, 40, 30), qRgb(255, 255, 0));
  EXPECT_LE(Distance(At(img, 59, 30), qRgb(0, 0, 0)), 2);
  EXPECT_EQ(At(img, 50, 30), qRgb(0, 0, 255));
}
