// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's event log (--events FILE): one JSON object per line, written
// and flushed as each thing happens. "-" is standard output. A log that
// cannot be written is reported once on standard error and then ignored.
// Nothing is written when no log is open.
#include <QRect>
#include <QString>

#include "base/Json.h"

namespace zodi {

class EventLog {
 public:
  // Opens (appends to) the log; false when it cannot be opened (reported).
  static bool Open(const QString& path);
  static void Close();
  static bool IsOpen();
  // Writes {"event": name, ...fields}. `fields` is an object or null.
  static void Write(const char* event, Json fields = Json::MakeObject());

  // [left, top, right, bottom]
  static Json Rect(int left, int top, int right, int bottom);
  static Json Rect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
  static Json Text(const QString& s) { return Json(s.toStdString()); }
};

}  // namespace zodi
