// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers written with a number picture: 0 a digit always shown, # a digit
// shown only when significant, . the decimal separator, , thousands grouping,
// E+ E- e+ e- an exponent (up to four 0 after it give its least digit count),
// text in single or double quotes taken literally, ; between the pictures for
// positive, negative and zero values. Any other character is copied as it is.
// An empty picture writes the number in general notation (15 significant
// digits, the shortest form).
#include <string_view>

#include "base/AnsiString.h"

namespace zodi {

// The separators of the locale, as code page 1252 bytes ('\0': none).
struct FormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};

// The process-wide settings that FormatFloat uses by default.
FormatSettings& DefaultFormatSettings();
// Takes the separators of the system's locale (LC_NUMERIC of the environment)
// into DefaultFormatSettings. The program calls it once at start.
void LoadSystemFormatSettings();

AnsiString FormatFloat(std::string_view picture, double value, const FormatSettings& settings);
inline AnsiString FormatFloat(std::string_view picture, double value) {
  return FormatFloat(picture, value, DefaultFormatSettings());
}

// General notation: fixed when the number has at most 15 integer digits and
// is at least 0.00001 in size, otherwise d.dddE±x ("1E20", "1,5E-7").
AnsiString FloatToStrGeneral(double value, const FormatSettings& settings);

}  // namespace zodi
