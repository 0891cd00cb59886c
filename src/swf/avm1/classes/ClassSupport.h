// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers of the standard classes' natives: arguments, NaN, indexes from the end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "swf/avm1/Value.h"

namespace zodi::swf::avm1 {

using Args = const Value*;

// Argument i of the n given, undefined past the end.
inline Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }
inline double Nan() { return std::numeric_limits<double>::quiet_NaN(); }

// An index counted from the end when negative, kept within 0..size
// (Array's and String's slice and the like).
inline std::size_t RelativeIndex(double d, std::size_t size) {
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d < 0) d = std::max(0.0, static_cast<double>(size) + d);
  return static_cast<std::size_t>(std::min(d, static_cast<double>(size)));
}

}  // namespace zodi::swf::avm1
