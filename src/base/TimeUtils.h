// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Date-time values: doubles counting days since 1899-12-30, the fraction being
// the time of day; a duration is the same value taken as an interval (one
// minute is 1/1440).
#include <cstdint>

namespace zodi {

inline constexpr double kOneMinute = 1.0 / 1440.0;
inline constexpr std::int64_t kMillisecondsPerDay = 86400000;

// The time-of-day part of a date-time value in milliseconds: hours × 3 600 000
// + minutes × 60 000 + seconds × 1 000 + milliseconds. Whole days are not
// counted (a value of one day and one minute gives 60 000); the sign is
// dropped; values that are not finite give 0.
std::int64_t TimeToMilliseconds(double dateTime);

// The reverse for a number of milliseconds: a duration value.
double MillisecondsToTime(std::int64_t milliseconds);

}  // namespace zodi
