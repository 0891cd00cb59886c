// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing quality a movie is painted at: `Low` draws without
// anti-aliasing and without bitmap smoothing; `Medium`, `High` and `Best`
// anti-alias (bitmap fills smoothed as their flag says). The player draws
// at `High`.
#include <optional>
#include <string_view>

namespace zodi::swf {

enum class Quality { Low, Medium, High, Best };

// "low", "medium", "high", "best" (any case, as scripts name it too).
std::optional<Quality> ParseQuality(std::string_view name);
const char* QualityName(Quality q);

}  // namespace zodi::swf
