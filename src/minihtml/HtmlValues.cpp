// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlValues.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

namespace zodi::html {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The label's names of system colours carry only the top bit (0x80000000 |
// index); ColorToRGB reads them as it reads the platform's own constants.
constexpr TColor Sys(SysColorIndex index) { return kSystemColorBit | index; }

// The platform's colour constants with names (Graphics unit order).
constexpr std::array<std::pair<const char*, TColor>, 52> kColorNames = {{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clActiveBorder", Sys(COLOR_ACTIVEBORDER)},
    {"clActiveCaption", Sys(COLOR_ACTIVECAPTION)},
    {"clAppWorkSpace", Sys(COLOR_APPWORKSPACE)},
    {"clBackground", Sys(COLOR_BACKGROUND)},
    {"clBtnFace", Sys(COLOR_BTNFACE)},
    {"clBtnHighlight", Sys(COLOR_BTNHIGHLIGHT)},
    {"clBtnShadow", Sys(COLOR_BTNSHADOW)},
    {"clBtnText", Sys(COLOR_BTNTEXT)},
    {"clCaptionText", Sys(COLOR_CAPTIONTEXT)},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", Sys(COLOR_GRADIENTACTIVECAPTION)},
    {"clGradientInactiveCaption", Sys(COLOR_GRADIENTINACTIVECAPTION)},
    {"clGrayText", Sys(COLOR_GRAYTEXT)},
    {"clHighlight", Sys(COLOR_HIGHLIGHT)},
    {"clHighlightText", Sys(COLOR_HIGHLIGHTTEXT)},
    {"clHotLight", Sys(COLOR_HOTLIGHT)},
    {"clInactiveBorder", Sys(COLOR_INACTIVEBORDER)},
    {"clInactiveCaption", Sys(COLOR_INACTIVECAPTION)},
    {"clInactiveCaptionText", Sys(COLOR_INACTIVECAPTIONTEXT)},
    {"clInfoBk", Sys(COLOR_INFOBK)},
    {"clInfoText", Sys(COLOR_INFOTEXT)},
    {"clMenu", Sys(COLOR_MENU)},
    {"clMenuBar", Sys(COLOR_MENUBAR)},
    {"clMenuHighlight", Sys(COLOR_MENUHILIGHT)},
    {"clMenuText", Sys(COLOR_MENUTEXT)},
    {"clNone", clNone},
    {"clScrollBar", Sys(COLOR_SCROLLBAR)},
    {"cl3DDkShadow", Sys(COLOR_3DDKSHADOW)},
    {"cl3DLight", Sys(COLOR_3DLIGHT)},
    {"clWindow", Sys(COLOR_WINDOW)},
    {"clWindowFrame", Sys(COLOR_WINDOWFRAME)},
    {"clWindowText", Sys(COLOR_WINDOWTEXT)},
}};

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

int ClampCoordinate(long long v) {
  if (v > kMaxCoordinate) return kMaxCoordinate;
  if (v < -kMaxCoordinate) return -kMaxCoordinate;
  return static_cast<int>(v);
}

std::optional<int> TryStrToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  unsigned long long value = 0;
  for (; i < s.size(); ++i) {
    int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hex) {
    auto v = static_cast<std::uint32_t>(value);
    if (negative) v = 0u - v;
    return static_cast<int>(v);
  }
  if (negative) {
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<int>(-static_cast<long long>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<int>(value);
}

int StrToIntDef(std::string_view text, int def) {
  auto v = TryStrToInt(text);
  return v ? *v : def;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = LowerAscii(c);
  return out;
}

std::optional<TColor> ColorFromIdent(std::string_view name) {
  for (const auto& [n, c] : kColorNames)
    if (SameAscii(name, n)) return c;
  return std::nullopt;
}

TColor ParseColor(std::string_view text) {
  if (text.find('<') != std::string_view::npos) return clBlack;
  if (!text.empty() && text[0] == '#' && text.size() >= 7) {
    int d[6];
    bool ok = true;
    for (int k = 0; k < 6; ++k) {
      d[k] = HexDigit(text[1 + k]);
      if (d[k] < 0) ok = false;
    }
    if (ok) {
      const TColor r = static_cast<TColor>(d[0] * 16 + d[1]);
      const TColor g = static_cast<TColor>(d[2] * 16 + d[3]);
      const TColor b = static_cast<TColor>(d[4] * 16 + d[5]);
      return r | (g << 8) | (b << 16);
    }
    return clWhite;
  }
  if (auto c = ColorFromIdent(text)) return *c;
  if (auto n = TryStrToInt(text)) return static_cast<TColor>(*n);
  return clWhite;
}

int ParseLength(int available, std::string_view text, int def) {
  const AnsiString t = AnsiTrim(text);
  long long result;
  if (t.empty() || t.back() == '%') {
    std::string_view number(t);
    if (!number.empty()) number.remove_suffix(1);
    const long long percent = StrToIntDef(number, 100);
    result = static_cast<long long>(available) * percent / 100;
  } else {
    result = StrToIntDef(t, 1);
  }
  if (result == 0) result = def;
  if (result > 10) result -= 10;
  return ClampCoordinate(result);
}

int ParseFontSize(std::string_view text) {
  long long size;
  if (!text.empty() && text[0] == '+')
    size = 8LL + StrToIntDef(text.substr(1), 0);
  else if (!text.empty() && text[0] == '-')
    size = 8LL - StrToIntDef(text.substr(1), 0);
  else
    size = StrToIntDef(text, 8);
  // Sizes beyond any screen are cut (a guard against hostile texts).
  return static_cast<int>(std::clamp<long long>(size, -1000, 1000));
}

std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t from) {
  if (pattern.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (text.size() < pattern.size()) return std::string_view::npos;
  for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < pattern.size() && LowerAscii(text[i + k]) == LowerAscii(pattern[k])) ++k;
    if (k == pattern.size()) return i;
  }
  return std::string_view::npos;
}

AnsiString ReplaceAllNoCase(std::string_view text, std::string_view pattern,
                            std::string_view replacement) {
  AnsiString out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = FindNoCase(text, pattern, pos);
    if (hit == std::string_view::npos || pattern.empty()) break;
    out.append(text.substr(pos, hit - pos));
    out.append(replacement);
    pos = hit + pattern.size();
  }
  out.append(text.substr(pos));
  return out;
}

AnsiString ReplaceEntities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return AnsiString(text);
  AnsiString s = ReplaceAllNoCase(text, "&nbsp;", " ");
  s = ReplaceAllNoCase(s, "&lt;", "<");
  s = ReplaceAllNoCase(s, "&gt;", ">");
  s = ReplaceAllNoCase(s, "&amp;", "&");
  s = ReplaceAllNoCase(s, "&quot;", "\"");
  s = ReplaceAllNoCase(s, "&copy;", "(c)");
  return s;
}

}  // namespace zodi::html
