// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8: code points to bytes and back.
#include <cstddef>
#include <string>
#include <string_view>

namespace zodi {

// Appends the UTF-8 form of a code point; a surrogate or a value past
// U+10FFFF, which have none, becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
// The well-formed UTF-8 sequence (RFC 3629: no overlong form, no surrogate,
// nothing past U+10FFFF) that starts at s[i]: its length, with its code
// point in `cp`; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp);
// Every byte of the text belongs to a well-formed sequence.
bool IsValidUtf8(std::string_view s);
// UTF-8 to code points; a malformed byte stands for itself (code page 1252
// text that slipped through).
std::u32string Utf8ToCodePoints(std::string_view s);
std::string CodePointsToUtf8(std::u32string_view s);

}  // namespace zodi

namespace zodi {

// UTF-8 to UTF-16 code units and back, as Flash Player counts text from
// SWF 6 on. A code point past U+FFFF is a surrogate pair; a surrogate half
// spelt in three bytes is that code unit; any other malformed byte stands
// for itself. Back to UTF-8, a pair is one code point and a lone
// surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// The number of UTF-16 code units of a UTF-8 text.
std::size_t Utf16Length(std::string_view s);

}  // namespace zodi
