// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfGradient.h"

#include <algorithm>
#include <cmath>

namespace zodi::swf {

namespace {

constexpr double kHalf = 16384.0;
constexpr double kFocalLimit = 0.98;

double ToLinear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t FromLinear(double v) {
  v = std::clamp(v, 0.0, 1.0);
  const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(s * 255));
}

std::uint8_t Mix(int a, int b, int k, int d) { return static_cast<std::uint8_t>((a * (d - k) + b * k + d / 2) / d); }

std::uint8_t MixAt(int a, int b, double t) { return static_cast<std::uint8_t>(std::floor(a + (b - a) * t + 0.5)); }

Rgba InterpolateAt(Rgba a, Rgba b, double t, bool linearRgb) {
  if (!linearRgb) return {MixAt(a.r, b.r, t), MixAt(a.g, b.g, t), MixAt(a.b, b.b, t), MixAt(a.a, b.a, t)};
  auto ch = [t](std::uint8_t x, std::uint8_t y) { return FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), MixAt(a.a, b.a, t)};
}

Rgba Interpolate(Rgba a, Rgba b, int k, int d, bool linearRgb) {
  if (!linearRgb)
    return {Mix(a.r, b.r, k, d), Mix(a.g, b.g, k, d), Mix(a.b, b.b, k, d), Mix(a.a, b.a, k, d)};
  const double t = static_cast<double>(k) / d;
  auto ch = [t](std::uint8_t x, std::uint8_t y) { return FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), Mix(a.a, b.a, k, d)};
}

}  // namespace

Ramp BuildRamp(const std::vector<GradientStop>& stops, bool linearRgb) {
  Ramp ramp;
  ramp.fill(stops.empty() ? Rgba{0, 0, 0, 0} : stops.front().color);
  int previous = 0;
  for (std::size_t k = 0; k < stops.size(); ++k) {
    const int ratio = stops[k].ratio;
    int at = ratio;
    if (k > 0 && ratio >= stops[k - 1].ratio) at = std::max(ratio, previous + 1);
    if (k > 0 && at > previous) {
      const int d = at - previous;
      for (int i = previous; i <= std::min(at, kRampSize - 1); ++i)
        ramp[static_cast<std::size_t>(i)] = Interpolate(stops[k - 1].color, stops[k].color, i - previous, d, linearRgb);
    }
    for (int i = at; i < kRampSize; ++i) ramp[static_cast<std::size_t>(i)] = stops[k].color;
    previous = at;
  }
  return ramp;
}

FineRamp BuildFineRamp(const std::vector<GradientStop>& stops, bool linearRgb) {
  const Ramp ramp = BuildRamp(stops, linearRgb);
  const std::array<bool, kRampSize> steps = RampSteps(stops);
  // The stretch that laid each entry last: from stop `a` at entry `from`
  // over `length` entries to the next stop (a < 0: a held colour).
  struct Stretch {
    int a = -1, from = 0, length = 1;
  };
  std::array<Stretch, kRampSize> laid{};
  int previous = 0;
  for (std::size_t k = 0; k < stops.size(); ++k) {
    const int ratio = stops[k].ratio;
    int at = ratio;
    if (k > 0 && ratio >= stops[k - 1].ratio) at = std::max(ratio, previous + 1);
    if (k > 0 && at > previous)
      for (int i = previous; i <= std::min(at, kRampSize - 1); ++i)
        laid[static_cast<std::size_t>(i)] = {static_cast<int>(k) - 1, previous, at - previous};
    for (int i = std::max(at + (k > 0 && at > previous ? 1 : 0), 0); i < kRampSize; ++i) laid[static_cast<std::size_t>(i)] = {};
    previous = at;
  }
  FineRamp fine(static_cast<std::size_t>(kFineRampSize));
  for (int j = 0; j < kFineRampSize; ++j) {
    const double e = (j + 0.5) / kFineSteps - 0.5;
    Rgba& out = fine[static_cast<std::size_t>(j)];
    if (e <= 0) {
      out = ramp.front();
      continue;
    }
    if (e >= kRampSize - 1) {
      out = ramp.back();
      continue;
    }
    const int i = static_cast<int>(e);
    const Stretch& s = laid[static_cast<std::size_t>(i)];
    if (steps[static_cast<std::size_t>(i)] || s.a < 0) {
      out = ramp[static_cast<std::size_t>(e - i < 0.5 ? i : i + 1)];
      continue;
    }
    const double t = std::clamp((e - s.from) / s.length, 0.0, 1.0);
    out = InterpolateAt(stops[static_cast<std::size_t>(s.a)].color, stops[static_cast<std::size_t>(s.a) + 1].color, t,
                        linearRgb);
  }
  return fine;
}

std::array<bool, kRampSize> RampSteps(const std::vector<GradientStop>& stops) {
  std::array<bool, kRampSize> step{};
  int previous = 0;
  for (std::size_t k = 0; k < stops.size(); ++k) {
    const int ratio = stops[k].ratio;
    int at = ratio;
    if (k > 0 && ratio >= stops[k - 1].ratio) at = std::max(ratio, previous + 1);
    if (k > 0 && at > previous) {
      for (int i = previous; i < std::min(at, kRampSize); ++i) step[static_cast<std::size_t>(i)] = at - previous == 1;
    } else if (k > 0 && at > 0) {
      step[static_cast<std::size_t>(at - 1)] = true;
    }
    for (int i = at; i < kRampSize; ++i) step[static_cast<std::size_t>(i)] = false;
    previous = at;
  }
  return step;
}

double GradientPosition(FillKind kind, double focal, double x, double y) {
  if (kind == FillKind::Linear) return (x + kHalf) / (2 * kHalf);
  if (kind != FillKind::Focal || focal == 0) return std::sqrt(x * x + y * y) / kHalf;
  // The ray from the focal point F through P meets the circle at F + s·(P - F).
  // The ratio counts in steps of 1/256 toward zero (as a shape record holds
  // it) and Flash Player draws the focal point no nearer the circle than
  // 0.98 of the radius.
  const double fx = std::clamp(std::trunc(focal * 256) / 256, -kFocalLimit, kFocalLimit) * kHalf;
  const double dx = x - fx, dy = y;
  const double dd = dx * dx + dy * dy;
  if (dd == 0) return 0;
  const double fd = fx * dx;
  const double disc = fd * fd - dd * (fx * fx - kHalf * kHalf);
  if (disc < 0) return 1;
  const double s = (-fd + std::sqrt(disc)) / dd;
  return s > 0 ? 1 / s : 1;
}

}  // namespace zodi::swf
