// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one pair of conversions between stored code page 1252 text and Qt's
// Unicode strings, for the Qt layers only.
#include <QString>

#include "base/AnsiString.h"

namespace zodi {

inline QString AnsiToQ(const AnsiString& s) { return QString::fromUtf8(Cp1252ToUtf8(s)); }
inline AnsiString QToAnsi(const QString& s) { return Utf8ToCp1252(s.toUtf8().toStdString()); }
// Program texts written in the source as UTF-8.
inline QString U8(const char* s) { return QString::fromUtf8(s); }

}  // namespace zodi
