// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course builder: a JSON description of a course in, a complete course
// folder out (Index.DCD, one lesson archive per lesson, Adjuntos/ with the
// attached files, and zodidavudozi.ini with the archive password when the
// description asks for it). The format is documented in
// docs/course-description.md.
#include <optional>
#include <string>

#include "DescriptionNode.h"

namespace zodi::builder {

struct BuildOptions {
  // Overrides the description's "ArchivePassword".
  std::optional<std::string> archivePassword;
};

// Builds the course. Everything is written into a temporary folder beside
// `outputDir` and renamed into place at the end; on any failure nothing is
// left behind and an existing `outputDir` is untouched. An existing
// `outputDir` is replaced only when it is empty or holds a course (an
// Index.DCD). Raises DescriptionError for a bad description and
// std::runtime_error for a failure to write (both with a Spanish message).
void BuildCourse(const std::string& descriptionPath, const std::string& outputDir,
                 const BuildOptions& options = {});

}  // namespace zodi::builder
