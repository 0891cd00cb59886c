// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files of a course folder as CDs give them: a copy of an ISO 9660 or Joliet
// disc may have its names in upper case ("INDEX.DCD", "LECCION1.ZIP",
// "ADJUNTOS/GUIA.PDF"), so every part of a name is looked up whatever its
// letter case. When a folder holds names that differ only in case, the exact
// name wins (or, with none exact, the first in code-point order), and that is
// reported once on standard error. Nothing is ever written.
#include <QString>

namespace zodi {

// The path on disk of `name` (parts separated by '/') inside `folder`, or an
// empty string when some part has no entry of that name in any case.
QString FindCourseEntry(const QString& folder, const QString& name);

// As FindCourseEntry, but `folder`/`name` as given when nothing matches, so
// that callers fail on the expected name (and messages show it).
QString CourseFilePath(const QString& folder, const QString& name);

}  // namespace zodi
