// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored bounds are any 32-bit values; widgets get them clamped to a range
// where Qt's own arithmetic cannot overflow.
#include <QRect>

namespace zodi {

inline QRect ClampedRect(long long x, long long y, long long w, long long h) {
  constexpr long long kLimit = 1 << 24;
  auto clamp = [](long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; };
  return QRect(static_cast<int>(clamp(x, -kLimit, kLimit)), static_cast<int>(clamp(y, -kLimit, kLimit)),
               static_cast<int>(clamp(w, 0, kLimit)), static_cast<int>(clamp(h, 0, kLimit)));
}

}  // namespace zodi
