// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain value notations of the mini-HTML language: colours,
// lengths, font sizes, numbers and the character entities. No Qt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/AnsiString.h"
#include "base/WinColor.h"

namespace zodi::html {

// Colours are Windows colour values (base/WinColor.h).
inline constexpr TColor kTransparentKey = 0xEFFEF1;  // "#F1FEEF"

// The largest coordinate or size the engine computes with; larger values
// (from damaged or hostile texts) are cut to it so that nothing overflows.
inline constexpr int kMaxCoordinate = 1'000'000'000;
inline constexpr int kMaxItemSize = 100'000;
int ClampCoordinate(long long v);

// Integer reading of attribute values (StrToInt): optional blanks, an
// optional sign, decimal digits or "$"/"0x" followed by hexadecimal digits;
// nothing else may follow. 32-bit range (hexadecimal up to $FFFFFFFF).
std::optional<int> TryStrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int def);

// ASCII lowercase (tag names).
std::string AsciiLower(std::string_view s);

// ParseColor: "<" anywhere gives black; "#RRGGBB" gives red in the low byte;
// otherwise a colour constant name (clRed, clNavy, clBtnFace, ..., without
// regard to case) or a number; anything unreadable gives white.
TColor ParseColor(std::string_view text);
// The name table of the platform's colour constants (for tests and tools).
std::optional<TColor> ColorFromIdent(std::string_view name);

// ParseLength(available, text, default): "N%" (or empty) is a percentage of
// available (100 when N is unreadable), otherwise an integer (1 when
// unreadable); 0 gives default; a result above 10 is reduced by 10.
int ParseLength(int available, std::string_view text, int def);

// Font size attribute: "+N" gives 8 + N, "-N" gives 8 - N (N 0 when
// unreadable), a plain number N gives N (8 when unreadable).
int ParseFontSize(std::string_view text);

// The character entities, replaced in this order, each everywhere and without
// regard to case: &nbsp; &lt; &gt; &amp; &quot; &copy;.
AnsiString ReplaceEntities(std::string_view text);

// Replaces every occurrence of pattern (ASCII case ignored) in one left to
// right pass; replaced text is not searched again.
AnsiString ReplaceAllNoCase(std::string_view text, std::string_view pattern,
                            std::string_view replacement);

// Position of pattern in text at or after from, ASCII case ignored.
std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t from = 0);

}  // namespace zodi::html
