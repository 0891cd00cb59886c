// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The `--inspect-lesson` output: one lesson archive loaded as a lesson
// document and printed as one JSON object (texts converted to UTF-8).
#include <ostream>
#include <string>

#include "base/Json.h"

namespace zodi {

// Loads the archive with ArchivePassword() and builds the whole inspection
// object. When loading fails part-way the object holds what was read plus a
// key "Error" with the message, and the message is also stored in `*error`
// (when given); on success `*error` is left empty.
Json InspectLesson(const std::string& archivePath, std::string* error = nullptr);

// Prints InspectLesson's object (indented, followed by a newline) and returns
// the exit status: 0 when everything was read, 1 when reading failed.
int PrintLessonInspection(const std::string& archivePath, std::ostream& out);

}  // namespace zodi
