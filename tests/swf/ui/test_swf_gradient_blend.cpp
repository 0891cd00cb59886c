// SPDX-License-Identifier: GPL-3.0-or-later
// Between the entries of a gradient's ramp: a pixel whose position falls
// between two entries takes a blend of both (each entry standing at the
// middle of its step), so a ramp squeezed into few pixels still changes
// smoothly; where the ramp jumps at a stop the colour jumps too. And the
// focal point of a focal gradient, kept off the circle.
#include <gtest/gtest.h>

#include <cmath>

#include "swf/SwfTestMovies.h"
#include "swf/file/SwfGradient.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

using Stops = std::vector<std::pair<std::uint8_t, Rgba>>;

constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// A 100 x 4 strip with a linear gradient across it, drawn at low quality:
// 2.56 ramp entries to a pixel.
QImage Strip(const Stops& stops) {
  SwfWriter w(100, 4, 12);
  ShapeBuilder s;
  s.Rectangle(0, 0, 100, 4, s.AddFill(Fill::Linear(0, 0, 100, 4, stops)));
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  return RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
}

// The ramp position (in entries) of a pixel column's centre.
double EntryAt(int x) { return (x + 0.5) * 2.56 - 0.5; }

}  // namespace

TEST(SwfGradientBlend, PixelsBetweenEntriesBlendTheTwo) {
  // Black to white over 16 entries: almost 16 levels an entry.
  const QImage img = Strip({{0, kBlack}, {16, kWhite}});
  for (int x = 0; x < 6; ++x) {
    const int v = static_cast<int>(std::lround(255 * std::max(0.0, EntryAt(x)) / 16));
    EXPECT_LE(Distance(At(img, x, 2), qRgb(v, v, v)), 1) << x;
  }
  EXPECT_EQ(At(img, 50, 2), qRgb(255, 255, 255));
}

TEST(SwfGradientBlend, AJumpAtARepeatedStopStaysSharp) {
  // Black up to entry 100, white from entry 101 on.
  const QImage img = Strip({{0, kBlack}, {100, kBlack}, {100, kWhite}, {255, kWhite}});
  for (int x = 0; x < 100; ++x) {
    const QRgb expected = EntryAt(x) < 100.5 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    EXPECT_EQ(At(img, x, 2), expected) << x;
  }
}

TEST(SwfGradientBlend, FocalPointStaysOffTheCircle) {
  // Focal gradients side by side, ratios from the edge inward: those past
  // 0.98 draw as 0.98 does, one further in differs.
  const std::vector<double> focals = {1.0, 0.99, 0.98, 0.95};
  SwfWriter w(60 * static_cast<int>(focals.size()), 60, 12);
  ShapeBuilder s;
  for (std::size_t i = 0; i < focals.size(); ++i) {
    const double x = 60.0 * static_cast<double>(i);
    s.Rectangle(x, 0, 60, 60, s.AddFill(Fill::Radial(x, 0, 60, 60, {{0, kBlack}, {255, kWhite}}, focals[i])));
  }
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  auto same = [&img](int a, int b) {
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x)
        if (At(img, 60 * a + x, y) != At(img, 60 * b + x, y)) return false;
    return true;
  };
  EXPECT_TRUE(same(0, 2));
  EXPECT_TRUE(same(1, 2));
  EXPECT_FALSE(same(3, 2));
}

TEST(SwfGradientBlend, FocalRatioCountsInSteps) {
  // A ratio from a script lands on the 1/256 step below it, toward zero.
  for (const double y : {0.0, 3000.0}) {
    for (const double x : {-12000.0, -2000.0, 9000.0}) {
      EXPECT_EQ(swf::GradientPosition(swf::FillKind::Focal, 0.5 + 0.9 / 256, x, y),
                swf::GradientPosition(swf::FillKind::Focal, 0.5, x, y));
      EXPECT_EQ(swf::GradientPosition(swf::FillKind::Focal, -0.5 - 0.9 / 256, x, y),
                swf::GradientPosition(swf::FillKind::Focal, -0.5, x, y));
    }
  }
}
