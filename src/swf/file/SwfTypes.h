// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small value types of a Flash movie: colours, rectangles, matrices and
// colour transforms. Coordinates are twips (1/20 pixel) unless said otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Errors.h"

namespace zodi::swf {

inline constexpr int kTwipsPerPixel = 20;

// A movie whose bytes contradict themselves: counts or lengths past the end
// of their data, sizes beyond the limits the reader keeps.
class SwfError : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kDamagedMovieMessage = "La película Flash está dañada o incompleta.";

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct Rect {
  std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  std::int64_t Width() const { return std::int64_t{xmax} - xmin; }
  std::int64_t Height() const { return std::int64_t{ymax} - ymin; }
  bool operator==(const Rect&) const = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty (a and d the scales, b and c the
// rotate/skew terms of the file).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const Matrix&) const = default;
  // This matrix followed by `outer`.
  Matrix Then(const Matrix& outer) const {
    return {a * outer.a + b * outer.c, a * outer.b + b * outer.d, c * outer.a + d * outer.c,
            c * outer.b + d * outer.d, tx * outer.a + ty * outer.c + outer.tx, tx * outer.b + ty * outer.d + outer.ty};
  }
  // The inverse; all zeros when there is none (a scale of 0 flattens the
  // plane, and every point then maps to the origin).
  Matrix Inverted() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
    Matrix r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.tx = -(tx * r.a + ty * r.c);
    r.ty = -(tx * r.b + ty * r.d);
    return r;
  }
};

// channel' = clamp(channel · mult / 256 + add), per channel.
struct ColorTransform {
  std::int32_t mr = 256, mg = 256, mb = 256, ma = 256;
  std::int32_t ar = 0, ag = 0, ab = 0, aa = 0;
  bool operator==(const ColorTransform&) const = default;
  bool IsIdentity() const { return *this == ColorTransform{}; }
  Rgba Apply(Rgba c) const {
    auto ch = [](int v, int m, int add) {
      return static_cast<std::uint8_t>(std::clamp(v * m / 256 + add, 0, 255));
    };
    return {ch(c.r, mr, ar), ch(c.g, mg, ag), ch(c.b, mb, ab), ch(c.a, ma, aa)};
  }
  // This transform applied after `inner` (the inner object's own transform).
  ColorTransform After(const ColorTransform& inner) const {
    ColorTransform t;
    t.mr = inner.mr * mr / 256;
    t.mg = inner.mg * mg / 256;
    t.mb = inner.mb * mb / 256;
    t.ma = inner.ma * ma / 256;
    t.ar = inner.ar * mr / 256 + ar;
    t.ag = inner.ag * mg / 256 + ag;
    t.ab = inner.ab * mb / 256 + ab;
    t.aa = inner.aa * ma / 256 + aa;
    return t;
  }
};

}  // namespace zodi::swf
