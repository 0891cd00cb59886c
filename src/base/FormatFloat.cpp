// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FormatFloat.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zodi {

namespace {

// value = 0.digits × 10^exp; no digits means zero.
struct Decimal {
  std::string digits;
  int exp = 0;
};

void TrimZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
}

// The magnitude of a finite value with `significant` digits.
Decimal ToDecimal(double v, int significant) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  Decimal d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (*p == 'e') d.exp = std::atoi(p + 1) + 1;
  std::size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  if (lead == d.digits.size()) {
    d.digits.clear();
    d.exp = 0;
    return d;
  }
  TrimZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.exp = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  TrimZeros(d);
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

bool IsExponentAt(std::string_view s, std::size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

struct SectionScan {
  int intPlaces = 0;
  int fracPlaces = 0;
  int firstIntZero = -1;  // index among the integer placeholders
  int lastFracZero = 0;   // 1-based position among the fraction placeholders
  bool point = false;
  bool thousands = false;
  bool scientific = false;
};

SectionScan Scan(std::string_view s) {
  SectionScan r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = s.find(c, i + 1);
      i = end == std::string_view::npos ? s.size() : end;
    } else if (c == '0' || c == '#') {
      if (!r.point) {
        if (c == '0' && r.firstIntZero < 0) r.firstIntZero = r.intPlaces;
        ++r.intPlaces;
      } else {
        ++r.fracPlaces;
        if (c == '0') r.lastFracZero = r.fracPlaces;
      }
    } else if (c == '.') {
      r.point = true;
    } else if (c == ',') {
      r.thousands = true;
    } else if (IsExponentAt(s, i)) {
      r.scientific = true;
      i += 1;
      int zeros = 0;
      while (zeros < 4 && i + 1 < s.size() && s[i + 1] == '0') ++i, ++zeros;
    }
  }
  return r;
}

// Formats the magnitude of `value` with one section.
std::string FormatSection(std::string_view s, const SectionScan& sc, double value,
                          const FormatSettings& fs, bool* roundedToZero) {
  Decimal d = ToDecimal(value, 18);
  const int minInt = sc.firstIntZero >= 0 ? sc.intPlaces - sc.firstIntZero : 0;
  const int minFrac = sc.lastFracZero;
  int exponent = 0;
  int intShown = 0;
  int intBase = 0;  // index in digits of the units digit is intBase - 1
  if (sc.scientific) {
    if (!d.digits.empty()) RoundDigits(d, std::max(sc.intPlaces + sc.fracPlaces, 1));
    if (!d.digits.empty()) exponent = d.exp - sc.intPlaces;
    intBase = sc.intPlaces;
    intShown = d.digits.empty() ? minInt : sc.intPlaces;
  } else {
    RoundDigits(d, d.exp + sc.fracPlaces);
    intBase = d.exp;
    intShown = std::max(std::max(d.exp, 0), minInt);
  }
  *roundedToZero = d.digits.empty();
  const int fracSignificant = std::max(0, static_cast<int>(d.digits.size()) - intBase);
  const int fracShown = std::min(std::max(minFrac, fracSignificant), sc.fracPlaces);

  std::string out;
  auto emitInt = [&](int p) {
    out.push_back(DigitAt(d, intBase - p));
    if (sc.thousands && fs.ThousandSeparator && p > 1 && (p - 1) % 3 == 0) out.push_back(fs.ThousandSeparator);
  };
  bool leadingDone = false;
  auto emitLeading = [&](int downTo) {
    for (int p = intShown; p > downTo; --p) emitInt(p);
    leadingDone = true;
  };
  int intPos = sc.intPlaces;
  int fracPos = 0;
  bool point = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = s.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? s.size() : end;
      out.append(s.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '0' || c == '#') {
      if (!point) {
        const int p = intPos--;
        if (!leadingDone) emitLeading(p);
        if (p <= intShown) emitInt(p);
      } else {
        ++fracPos;
        if (fracPos <= fracShown) out.push_back(DigitAt(d, intBase + fracPos - 1));
      }
    } else if (c == '.') {
      if (!point) {
        point = true;
        if (!leadingDone) emitLeading(0);
        if (fracShown > 0 && fs.DecimalSeparator) out.push_back(fs.DecimalSeparator);
      }
    } else if (c == ',') {
      // grouping is decided for the whole section
    } else if (IsExponentAt(s, i)) {
      if (!leadingDone) emitLeading(0);
      out.push_back(c);
      const bool plus = s[i + 1] == '+';
      ++i;
      int zeros = 0;
      while (zeros < 4 && i + 1 < s.size() && s[i + 1] == '0') ++i, ++zeros;
      if (exponent < 0)
        out.push_back('-');
      else if (plus)
        out.push_back('+');
      std::string e = std::to_string(std::abs(exponent));
      if (static_cast<int>(e.size()) < zeros) e.insert(0, static_cast<std::size_t>(zeros) - e.size(), '0');
      out += e;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

FormatSettings& DefaultFormatSettings() {
  static FormatSettings settings;
  return settings;
}

void LoadSystemFormatSettings() {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "")) return;
  const std::lconv* lc = std::localeconv();
  FormatSettings fs;
  const AnsiString dec = Utf8ToCp1252(lc->decimal_point ? lc->decimal_point : ".");
  const AnsiString thou = Utf8ToCp1252(lc->thousands_sep ? lc->thousands_sep : "");
  fs.DecimalSeparator = dec.empty() ? '.' : dec[0];
  fs.ThousandSeparator = thou.empty() ? '\0' : thou[0];
  std::setlocale(LC_NUMERIC, saved.c_str());
  DefaultFormatSettings() = fs;
}

AnsiString FloatToStrGeneral(double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  Decimal d = ToDecimal(value, 15);
  if (d.digits.empty()) return "0";
  std::string out = value < 0 ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exp > 15 || d.exp < -4) {
    out.push_back(d.digits[0]);
    if (n > 1) {
      if (fs.DecimalSeparator) out.push_back(fs.DecimalSeparator);
      out.append(d.digits, 1, std::string::npos);
    }
    out += "E" + std::to_string(d.exp - 1);
    return out;
  }
  if (d.exp <= 0) {
    out.push_back('0');
    if (fs.DecimalSeparator) out.push_back(fs.DecimalSeparator);
    out.append(static_cast<std::size_t>(-d.exp), '0');
    out += d.digits;
    return out;
  }
  for (int i = 0; i < d.exp; ++i) out.push_back(DigitAt(d, i));
  if (n > d.exp) {
    if (fs.DecimalSeparator) out.push_back(fs.DecimalSeparator);
    out.append(d.digits, static_cast<std::size_t>(d.exp), std::string::npos);
  }
  return out;
}

AnsiString FormatFloat(std::string_view picture, double value, const FormatSettings& fs) {
  if (!std::isfinite(value) || picture.empty()) return FloatToStrGeneral(value, fs);
  const std::vector<std::string_view> sections = SplitSections(picture);
  const bool negative = value < 0;
  std::string_view section = sections[0];
  bool sign = negative;
  if (negative && sections.size() > 1 && !sections[1].empty()) {
    section = sections[1];
    sign = false;
  }
  if (section.empty()) return FloatToStrGeneral(value, fs);
  const SectionScan sc = Scan(section);
  // Numbers with more than 18 integer digits do not fit a fixed picture.
  if (!sc.scientific && std::fabs(value) >= 1e18) return FloatToStrGeneral(value, fs);
  bool zero = false;
  std::string out = FormatSection(section, sc, value, fs, &zero);
  if (zero) {
    if (sections.size() > 2 && !sections[2].empty()) {
      const SectionScan zs = Scan(sections[2]);
      return FormatSection(sections[2], zs, 0.0, fs, &zero);
    }
    return out;  // no minus sign before a value that rounds to zero
  }
  return sign ? "-" + out : out;
}

}  // namespace zodi
