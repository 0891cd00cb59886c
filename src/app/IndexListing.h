// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inspection mode of the course index: the course record and the
// catalogue's tree as one JSON object, without a window.
#include <optional>
#include <string>

#include "base/Json.h"

namespace zodi {

// Builds the JSON of the course folder's index. Returns the exit status:
// 0 when everything was read, 1 when reading failed (the JSON then carries
// "Error" with the message the learner would see).
int InspectCourse(const std::string& courseFolder, Json& out);

}  // namespace zodi
