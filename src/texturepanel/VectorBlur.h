#pragma once
// The shadow blur on 256-bit vectors with fused multiply-add, for processors
// that have them; GBlur (TexturePixels.h) uses it and keeps its plain loops
// for the others.
//
// GBlur adds each sum's 2K + 1 products in order. The vector loops fold the
// two equal weights of -j and +j into one product of the pair's sum and fuse
// the multiplications with the additions: the sums come out a few 1e-12 away
// from GBlur's. The byte a sum becomes only differs when the sum lies that
// close to a step between two bytes, so every sum within `margin` of a step
// is added again in GBlur's order: the bytes are GBlur's own.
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

// Far wider than the difference of the two ways of adding (at most about
// 1e-11 for 201 weights), far narrower than a step.
inline constexpr double kVectorBlurMargin = 1e-9;

// Whether this processor runs the vector loops (AVX2 and FMA).
bool VectorBlurAvailable();

// Blurs the bitmap with the kernel of GBlurKernel as GBlur does and returns
// true; returns false, leaving the bitmap alone, when the processor lacks
// the instructions or the kernel is not symmetric.
bool VectorBlur(Bitmap& bitmap, const std::vector<double>& kernel, double margin = kVectorBlurMargin);

}  // namespace zodi
