// SPDX-License-Identifier: GPL-3.0-or-later
// Gradients drawn from their 256-entry ramps: the placing of stops (equal
// ratios, stops at 255, falling ratios), spread modes, linear-light
// interpolation, radial and focal gradients; exact at low quality.
#include <gtest/gtest.h>

#include <cmath>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

using Stops = std::vector<std::pair<std::uint8_t, Rgba>>;

constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

QRgb Q(Rgba c) { return qRgb(c.r, c.g, c.b); }

// Channel by channel from `a` (k = 0) to `b` (k = d), rounded.
QRgb Between(Rgba a, Rgba b, int k, int d) {
  auto ch = [&](int x, int y) { return (x * (d - k) + y * k + d / 2) / d; };
  return qRgb(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b));
}

// A 256 x 4 strip filled with `fill`, drawn at low quality.
QImage Strip(Fill fill, int width = 256) {
  SwfWriter w(width, 4, 12);
  ShapeBuilder s;
  s.Rectangle(0, 0, width, 4, s.AddFill(fill));
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  return RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
}

// A linear gradient whose ramp entry i lands on pixel column i.
Fill RampFill(Stops stops) { return Fill::Linear(0, 0, 256, 4, std::move(stops)); }

}  // namespace

TEST(SwfGradient, StopsTakeTheirPlacesOnTheRamp) {
  struct Case {
    const char* name;
    Stops stops;
    std::vector<std::pair<int, QRgb>> expected;  // column, colour
  };
  const std::vector<Case> cases = {
      {"two stops", {{0, kBlack}, {255, kWhite}},
       {{0, qRgb(0, 0, 0)}, {1, qRgb(1, 1, 1)}, {128, qRgb(128, 128, 128)}, {255, qRgb(255, 255, 255)}}},
      {"inner stops", {{64, kRed}, {192, kBlue}},
       {{0, Q(kRed)}, {64, Q(kRed)}, {100, Between(kRed, kBlue, 36, 128)}, {192, Q(kBlue)}, {255, Q(kBlue)}}},
      // The repeated middle stop: green keeps entry 128, blue the next one.
      {"repeated middle", {{0, kRed}, {128, kGreen}, {128, kBlue}, {255, kWhite}},
       {{64, Between(kRed, kGreen, 64, 128)}, {128, Q(kGreen)}, {129, Q(kBlue)}, {200, Between(kBlue, kWhite, 71, 126)},
        {255, Q(kWhite)}}},
      // A falling ratio: red is laid from its own entry 100.
      {"falling ratio", {{0, kBlack}, {200, kWhite}, {100, kRed}, {255, kBlue}},
       {{50, Between(kBlack, kWhite, 50, 200)}, {99, Between(kBlack, kWhite, 99, 200)}, {100, Q(kRed)},
        {150, Between(kRed, kBlue, 50, 155)}, {255, Q(kBlue)}}},
      {"three at 255", {{0, kBlack}, {255, kRed}, {255, kBlue}, {255, kGreen}},
       {{128, Between(kBlack, kRed, 128, 255)}, {255, Q(kRed)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage img = Strip(RampFill(c.stops));
    // Within a level: a pixel takes the stops interpolated at its own place.
    for (const auto& [x, colour] : c.expected) EXPECT_LE(Distance(At(img, x, 2), colour), 1) << x;
  }
}

TEST(SwfGradient, PadsWithTheFirstStopAtTheEnd) {
  // The gradient covers the left half; beyond it the first of the stops at 255.
  Fill f = Fill::Linear(0, 0, 128, 4, {{0, kBlack}, {255, kRed}, {255, kBlue}});
  const QImage img = Strip(f);
  EXPECT_EQ(At(img, 127, 2), Q(kRed));
  EXPECT_EQ(At(img, 128, 2), Q(kRed));
  EXPECT_EQ(At(img, 255, 2), Q(kRed));
}

TEST(SwfGradient, SpreadModesRepeatAndReflect) {
  const QImage pad = Strip(Fill::Linear(0, 0, 64, 4, {{0, kBlack}, {255, kWhite}}));
  for (int spread : {1, 2}) {
    SCOPED_TRACE(spread);
    Fill f = Fill::Linear(0, 0, 64, 4, {{0, kBlack}, {255, kWhite}});
    f.spread = spread;
    const QImage img = Strip(f);
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(At(img, x, 2), At(pad, x, 2));
      // Reflect runs back over the next 64 pixels, repeat starts again.
      EXPECT_EQ(At(img, 64 + x, 2), At(img, spread == 2 ? x : 63 - x, 2)) << x;
      EXPECT_EQ(At(img, 128 + x, 2), At(img, x, 2)) << x;
    }
    EXPECT_EQ(At(pad, 200, 2), qRgb(255, 255, 255));
  }
}

TEST(SwfGradient, LinearLightInterpolation) {
  Fill f = RampFill({{0, kBlack}, {255, kWhite}});
  f.linearRgb = true;
  const QImage img = Strip(f);
  for (int x : {0, 32, 128, 200, 255}) {
    const double linear = x / 255.0;
    const double srgb = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    const int v = static_cast<int>(std::lround(srgb * 255));
    EXPECT_LE(Distance(At(img, x, 2), qRgb(v, v, v)), 1) << x;
  }
  EXPECT_GT(qRed(At(img, 128, 2)), 180);  // brighter than the plain middle grey
}

TEST(SwfGradient, RadialAndFocalPositions) {
  SwfWriter w(200, 100, 12);
  ShapeBuilder s;
  const Stops stops = {{0, kBlack}, {255, kWhite}};
  s.Rectangle(0, 0, 100, 100, s.AddFill(Fill::Radial(0, 0, 100, 100, stops)));
  s.Rectangle(100, 0, 100, 100, s.AddFill(Fill::Radial(100, 0, 100, 100, stops, 0.5)));
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  // Radial: the entry of the distance from the centre (50, 50) over 50 pixels.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{50, 50}, {60, 50}, {80, 70}, {10, 20}, {95, 95}}) {
    const double d = std::hypot(x + 0.5 - 50, y + 0.5 - 50) / 50;
    const int v = std::min(255, static_cast<int>(std::floor(d * 256)));
    EXPECT_LE(Distance(At(img, x, y), qRgb(v, v, v)), 1) << x << "," << y;
  }
  // Focal: black at the focal point (175, 50); on the axis 25 pixels left of
  // the centre two thirds of the way to the circle; white beyond the circle.
  EXPECT_LE(Distance(At(img, 175, 50), qRgb(0, 0, 0)), 8);
  const int twoThirds = static_cast<int>(std::floor(2.0 / 3 * 256));
  EXPECT_LE(Distance(At(img, 125, 50), qRgb(twoThirds, twoThirds, twoThirds)), 3);
  EXPECT_EQ(At(img, 101, 1), qRgb(255, 255, 255));
}
