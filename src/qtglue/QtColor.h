// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one conversion between Windows colour values and Qt colours, for the
// Qt layers only.
#include <QColor>

#include "base/WinColor.h"

namespace zodi {

// System colours take their classic values (ColorToRGB); clNone and
// clDefault give an invalid QColor.
inline QColor ToQColor(TColor c) {
  if (c == clNone || c == clDefault) return {};
  const TColor rgb = ColorToRGB(c);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

// A QColor as a Windows colour value; an invalid one gives clNone.
inline TColor FromQColor(const QColor& c) {
  if (!c.isValid()) return clNone;
  return Rgb(c.red(), c.green(), c.blue());
}

}  // namespace zodi
