// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/avm1/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zodi::swf::avm1 {

std::string NumberToString(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d == 0) return "0";
  if (std::fabs(d) < 1e15 && d == std::floor(d)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", d);  // 15 significant digits
  // Where rounding up would leave the numbers (near Number.MAX_VALUE) the
  // digits are cut instead.
  if (std::isinf(std::strtod(buf, nullptr))) {
    char longer[64];
    std::snprintf(longer, sizeof longer, "%.20e", d);
    const char* e = std::strchr(longer, 'e');
    std::snprintf(buf, sizeof buf, "%.*s%s", d < 0 ? 17 : 16, longer, e);
  }
  // Split into digits and exponent.
  std::string mant;
  const char* p = buf;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mant.push_back(*p);
  int exp = std::atoi(p + 1);
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  std::string out = negative ? "-" : "";
  const int digits = static_cast<int>(mant.size());
  if (exp >= 15 || exp < -5) {
    out += mant[0];
    if (digits > 1) out += "." + mant.substr(1);
    out += "e";
    out += exp >= 0 ? "+" : "-";
    out += std::to_string(std::abs(exp));
  } else if (exp >= 0) {
    if (digits <= exp + 1) {
      out += mant + std::string(static_cast<std::size_t>(exp + 1 - digits), '0');
    } else {
      out += mant.substr(0, static_cast<std::size_t>(exp + 1)) + "." + mant.substr(static_cast<std::size_t>(exp + 1));
    }
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + mant;
  }
  return out;
}

std::string NumberToRadix(double d, int radix) {
  if (radix == 10 || radix < 2 || radix > 36) return NumberToString(d);
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Integers only, as the player prints them.
  std::int64_t v = static_cast<std::int64_t>(std::trunc(std::fabs(d)) < 9e18 ? std::trunc(d) : 0);
  const bool negative = v < 0;
  std::uint64_t u = negative ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
  std::string out;
  do {
    const int digit = static_cast<int>(u % static_cast<std::uint64_t>(radix));
    out.insert(out.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    u /= static_cast<std::uint64_t>(radix);
  } while (u);
  if (negative) out.insert(out.begin(), '-');
  return out;
}

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

namespace {

// The decimal number at the start of `s` (sign, digits, fraction,
// exponent): its length, 0 when there is none.
std::size_t DecimalPrefix(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  return i;
}

// Digits of `radix` making up all of `s`, as a 32-bit integer (longer
// numbers wrap); NaN when a character is no such digit or there is none.
double WrappedInteger(std::string_view s, int radix, bool negative) {
  if (s.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::uint32_t v = 0;
  for (char ch : s) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99;
    if (digit >= radix) return std::numeric_limits<double>::quiet_NaN();
    v = v * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
  }
  if (negative) v = 0u - v;
  return static_cast<double>(static_cast<std::int32_t>(v));
}

}  // namespace

double StringToNumber(std::string_view t, int version) {
  std::size_t a = 0;
  while (a < t.size() && Space(t[a])) ++a;
  const bool leadingSpace = a > 0;
  t = t.substr(a);
  if (version < 5) {
    // Version 4 reads the number the text starts with, 0 when none.
    const std::size_t n = DecimalPrefix(t);
    return n ? std::strtod(std::string(t.substr(0, n)).c_str(), nullptr) : 0;
  }
  if (t.empty()) return std::numeric_limits<double>::quiet_NaN();
  if (version >= 6) {
    // "0x" takes hexadecimal digits, a sign may follow it; a leading
    // zero reads octal when all the digits are octal ones. Both wrap to
    // 32 bits.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
      std::string_view digits = t.substr(2);
      bool negative = false;
      if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
      }
      return WrappedInteger(digits, 16, negative);
    }
    if (!leadingSpace) {
      std::string_view digits = t;
      bool negative = false;
      if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
      }
      if (digits.size() > 1 && digits[0] == '0' &&
          digits.find_first_not_of("01234567") == std::string_view::npos)
        return WrappedInteger(digits, 8, negative);
    }
  }
  // Only decimal forms: no "Infinity", "inf", "nan" or hexadecimal
  // floats, nothing after the number (trailing white space included).
  const std::size_t n = DecimalPrefix(t);
  if (n == 0 || n != t.size()) return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(std::string(t).c_str(), nullptr);
}

double ParseInt(std::string_view t, int radix) {
  std::size_t i = 0;
  while (i < t.size() && Space(t[i])) ++i;
  bool negative = false, sign = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i++] == '-';
    sign = true;
  }
  const bool hexPrefix = i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X');
  if (radix == 0 || radix == 16) {
    if (hexPrefix) {
      // The sign of a hexadecimal number comes after "0x".
      if (sign) return std::numeric_limits<double>::quiet_NaN();
      radix = 16;
      i += 2;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    } else if (radix == 0) {
      radix = i + 1 < t.size() && t[i] == '0' ? 8 : 10;  // a leading zero reads octal
    }
  }
  if (radix < 2 || radix > 36) return std::numeric_limits<double>::quiet_NaN();
  double v = 0;
  bool any = false;
  for (; i < t.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99;
    if (digit >= radix) break;
    v = v * radix + digit;
    any = true;
  }
  if (!any) return std::numeric_limits<double>::quiet_NaN();
  return negative ? -v : v;
}

double ParseFloat(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && Space(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // Digits, a point and more digits; a second point is passed over and
  // the digits after it still count, but then no exponent follows. Flash
  // adds the whole part up digit by digit and the fraction digit by digit
  // at ever smaller places, so its sums differ from the nearest double in
  // the last place now and then.
  bool digits = false;
  int points = 0;
  double whole = 0, fraction = 0, place = 1;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      const int d = t[i] - '0';
      if (points == 0) {
        whole = whole * 10 + d;
      } else {
        place /= 10;
        fraction += d * place;
      }
      digits = true;
    } else if (t[i] == '.' && points < 2) {
      ++points;
    } else {
      break;
    }
  }
  if (!digits) return std::numeric_limits<double>::quiet_NaN();
  double value = whole + fraction;
  if (points < 2 && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t k = i + 1;
    bool negativeExp = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) negativeExp = t[k++] == '-';
    if (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) {
      // The exponent is a 32-bit integer: longer ones wrap.
      std::uint32_t e = 0;
      for (; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); ++k)
        e = e * 10u + static_cast<std::uint32_t>(t[k] - '0');
      if (negativeExp) e = 0u - e;
      value *= std::pow(10.0, static_cast<double>(static_cast<std::int32_t>(e)));
    }
  }
  return negative ? -value : value;
}

std::int32_t ToInt32(double d) {
  if (!std::isfinite(d)) return 0;
  if (d >= -2147483648.0 && d <= 2147483647.0) return static_cast<std::int32_t>(d);
  double m = std::fmod(std::trunc(d), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

}  // namespace zodi::swf::avm1
