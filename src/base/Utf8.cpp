// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf8.h"

namespace zodi {

std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
  if (i >= s.size()) return 0;
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // RFC 3629: the lead byte says the length and the range of the second
  // byte; that range rules out overlong forms (C0, C1, E0 80..9F, F0 80..8F),
  // surrogates (ED A0..BF) and code points past U+10FFFF (F4 90.., F5..FF).
  std::size_t n = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  char32_t v = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (d < lo || d > hi) : (d & 0xC0) != 0x80) return 0;
    v = (v << 6) | (d & 0x3F);
  }
  cp = v;
  return n;
}

bool IsValidUtf8(std::string_view s) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceAt(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

namespace {

// Decodes the code point at s[i], moving i past it; a byte that does not
// start a well-formed sequence stands for itself.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  char32_t cp = 0;
  const std::size_t n = Utf8SequenceAt(s, i, cp);
  if (n == 0) {
    ++i;
    return c;
  }
  i += n;
  return cp;
}

// As NextCodePoint, but a surrogate half spelt as a three-byte sequence
// (ED A0..BF 80..BF, as text joined from UTF-16 code units carries it)
// reads as that code unit: Flash Player's text is UTF-16 underneath.
char32_t NextUtf16Point(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == 0xED && s.size() - i >= 3) {
    const auto d1 = static_cast<unsigned char>(s[i + 1]), d2 = static_cast<unsigned char>(s[i + 2]);
    if (d1 >= 0xA0 && d1 <= 0xBF && (d2 & 0xC0) == 0x80) {
      i += 3;
      return 0xD000 | ((d1 & 0x3F) << 6) | (d2 & 0x3F);
    }
  }
  return NextCodePoint(s, i);
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = NextUtf16Point(s, i);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::size_t Utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      ++n;
      continue;
    }
    n += NextUtf16Point(s, i) >= 0x10000 ? 2 : 1;
  }
  return n;
}

std::u32string Utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(NextCodePoint(s, i));
  return out;
}

void AppendUtf8(std::string& raw, char32_t ch) {
  if ((ch >= 0xD800 && ch < 0xE000) || ch > 0x10FFFF) ch = 0xFFFD;  // no UTF-8 form
  if (ch < 0x80) {
    raw.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    raw.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    raw.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    raw.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    raw.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    raw.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    raw.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    raw.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    raw.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    raw.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string CodePointsToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

}  // namespace zodi
