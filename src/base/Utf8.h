#pragma once
// UTF-8: code points to bytes and back.
#include <string>
#include <string_view>

namespace zodi {

void AppendUtf8(std::string& out, char32_t cp);
// UTF-8 to code points; a malformed byte stands for itself (code page 1252
// text that slipped through).
std::u32string Utf8ToCodePoints(std::string_view s);
std::string CodePointsToUtf8(std::u32string_view s);

}  // namespace zodi

namespace zodi {

// UTF-8 to UTF-16 code units and back, as Flash Player counts text from
// SWF 6 on. A code point past U+FFFF is a surrogate pair; a malformed byte
// stands for itself. Back to UTF-8, a pair is one code point and a lone
// surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// The number of UTF-16 code units of a UTF-8 text.
std::size_t Utf16Length(std::string_view s);

}  // namespace zodi
