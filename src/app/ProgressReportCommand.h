// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zodidavudozi --progress [COURSE_DIR] [--csv]: every learner's progress in
// the course on this machine, one row per learner and lesson, as JSON or CSV
// on `out`. Exit status 0; 1 when progress is switched off, the folder does
// not exist, has no course index (and no progress of lessons played on their
// own there), its index or the progress database cannot be read (said on
// `err`).
// Only reads: the database is never created, moved or migrated here.
#include <iosfwd>
#include <string>

namespace zodi {

int RunProgressReport(const std::string& courseFolder, bool progressEnabled, bool csv, std::ostream& out,
                      std::ostream& err);

// The course a folder's progress is kept under: the id and title of its
// index, or (no index file) an empty id and the folder's absolute path.
// False when an index is there and cannot be read.
bool ProgressCourseOf(const std::string& courseFolder, std::string& courseId, std::string& courseTitle);

}  // namespace zodi
