// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts of the course files: 8-bit code page 1252 bytes, kept as they are so
// that writers reproduce them byte for byte. Conversion to Unicode happens
// only at the user-interface boundary.
#include <string>
#include <string_view>

namespace zodi {

using AnsiString = std::string;

// Code page 1252 bytes to UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which
// code page 1252 leaves undefined, map to the C1 control of the same value.
std::string Cp1252ToUtf8(std::string_view ansi);

// UTF-8 to code page 1252. A character without a 1252 byte becomes '?';
// malformed UTF-8 bytes are taken as code page 1252 bytes themselves.
AnsiString Utf8ToCp1252(std::string_view utf8);

// Unicode code point of one code page 1252 byte, and the reverse (-1: none).
char32_t Cp1252ToCodePoint(unsigned char c);
int CodePointToCp1252(char32_t cp);

// Upper/lower case of code page 1252 text the way the Spanish locale does it
// (accented letters included: "ñ" <-> "Ñ", "í" <-> "Í").
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);
bool AnsiSameText(std::string_view a, std::string_view b);

// Trims blanks and control characters (bytes <= 32) at both ends.
AnsiString AnsiTrim(std::string_view s);

}  // namespace zodi
