// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/KeyCodes.h"

#include "base/AnsiString.h"

namespace zodi {

TShiftState ShiftStateOf(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

char TypedCharOf(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
  }
  const QString t = e.text();
  if (t.size() != 1) return 0;
  const AnsiString a = Utf8ToCp1252(t.toUtf8().toStdString());
  return a.size() == 1 ? a[0] : 0;
}

}  // namespace zodi
