// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shadow blur on 256-bit vectors with fused multiply-add, for processors
// that have them; GBlur (TexturePixels.h) uses it and keeps its plain loops
// for the others.
//
// GBlur adds each sum's 2K + 1 products in double precision, in order. The
// vector loops reach the same bytes another way. Each sum is the centre
// value c plus the sum D over j = 1..K of w[j] * (v[-j] + v[+j] - 2c) (the
// weights add up to 1 and are symmetric); the stored byte is c plus the
// floor of D (after GBlur's small allowance). D is summed in single precision, eight at a time, with a known
// bound on its error:
// - when every pair v[-j] + v[+j] equals 2c (a uniform area, an even ramp)
//   D is exactly 0 and the byte is c;
// - when D lies farther than the bound from a step, its truncation is sure;
// - otherwise the sum is added again in GBlur's order.
#include <cstdint>
#include <vector>

#include "base/Bitmap.h"

namespace zodi {

// A sum of the blur as stored: truncated, below 0 gives 0, 255 or more gives
// 255. The small allowance absorbs the rounding of the floating-point
// weights so that a uniform area keeps its value (a white mask stays white).
inline std::uint8_t BlurSumToByte(double s) {
  s += 1e-7;
  if (s < 0) return 0;
  if (s >= 255) return 255;
  return static_cast<std::uint8_t>(s);
}

// Whether this processor runs the vector loops (AVX2 and FMA).
bool VectorBlurAvailable();

// Blurs the bitmap with the kernel of GBlurKernel as GBlur does and returns
// true; returns false, leaving the bitmap alone, when the processor lacks
// the instructions or the kernel is not symmetric. `margin` widens the
// distance from a step within which sums are added again in GBlur's order
// (tests widen it to send every sum there).
bool VectorBlur(Bitmap& bitmap, const std::vector<double>& kernel, double margin = 0);

}  // namespace zodi
