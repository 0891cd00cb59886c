// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TimeUtils.h"

#include <cmath>

namespace zodi {

std::int64_t TimeToMilliseconds(double dateTime) {
  const double ms = std::nearbyint(dateTime * static_cast<double>(kMillisecondsPerDay));
  if (!std::isfinite(ms)) return 0;
  return static_cast<std::int64_t>(std::fmod(std::fabs(ms), static_cast<double>(kMillisecondsPerDay)));
}

double MillisecondsToTime(std::int64_t milliseconds) {
  return static_cast<double>(milliseconds) / static_cast<double>(kMillisecondsPerDay);
}

}  // namespace zodi
