#include "base/Utf8.h"

namespace zodi {

namespace {

// Decodes the code point at s[i], moving i past it; a malformed byte stands for itself.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
  bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < s.size();
  for (int k = 1; ok && k <= extra; ++k) {
    const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((d & 0xC0) != 0x80) ok = false;
    cp = (cp << 6) | (d & 0x3F);
  }
  if (!ok) {
    ++i;
    return c;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, i);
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
    n += NextCodePoint(s, i) >= 0x10000 ? 2 : 1;
  }
  return n;
}

std::u32string Utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (c >= 0xF8) extra = 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    bool ok = c < 0x80 || extra > 0;
    if (i + static_cast<std::size_t>(extra) >= s.size() + (extra ? 0 : 1)) ok = false;
    for (int k = 1; ok && k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void AppendUtf8(std::string& raw, char32_t ch) {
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
