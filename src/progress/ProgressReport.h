// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress report of one course: one row per learner and lesson, as JSON
// (an array of objects, with each scene's outcome) or as CSV for a
// spreadsheet (a header line, then one line per row; fields quoted when they
// hold a comma, a quote or a line break). Scene numbers count from 0, times
// are in whole seconds.
#include <string>
#include <vector>

#include "base/Json.h"
#include "progress/ProgressStore.h"

namespace zodi::progress {

Json ReportJson(const std::string& courseId, const std::string& courseTitle, const std::vector<ReportRow>& rows);
std::string ReportCsv(const std::string& courseId, const std::string& courseTitle, const std::vector<ReportRow>& rows);

}  // namespace zodi::progress
