// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/FormatFloat.h"

using namespace zodi;

namespace {
struct Case {
  const char* picture;
  double value;
  const char* expected;
};
}  // namespace

TEST(FormatFloat, NumberPictures) {
  const FormatSettings english{'.', ','};
  const Case cases[] = {
      {"0.00", 12.5, "12.50"},
      {"0.00", 12.499, "12.50"},
      {"0.00", 0.125, "0.13"},  // half away from zero
      {"0.00", 2.675, "2.67"},  // the double is just below 2.675
      {"0", -1.5, "-2"},
      {"0", -0.4, "0"},  // no sign before a value that rounds to zero
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {",0.00kb", 1.5, "1.50kb"},
      {",0.00kb", 1536.0, "1,536.00kb"},
      {"#.##", 0.5, ".5"},
      {"0.##", 12, "12"},
      {"0.##", 12.3, "12.3"},
      {"0.0#", 12, "12.0"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"0", 123456, "123456"},
      {"00-00", 1234, "12-34"},
      {"'$'#,##0", 1234, "$1,234"},
      {"\"a;b\"0", 5, "a;b5"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;", -5, "-5.00"},  // an empty section falls back to the first
      {"0.00;;\"cero\"", 0, "cero"},
      {"0.00;;\"cero\"", 0.001, "cero"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00e+00", 0.000123, "1.23e-04"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0.0E+0", 0, "0.0E+0"},
      {"0.00", 1e20, "1E20"},  // too long for a fixed picture
      {"", 1.5, "1.5"},
      {"", -3, "-3"},
      {"", 0.1 + 0.2, "0.3"},
      {"", 1e20, "1E20"},
      {"", 1.5e-7, "1.5E-7"},
      {"", 0.0001, "0.0001"},
      {"", 123456789012345678.0, "1.23456789012346E17"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value, english), c.expected) << c.picture << " " << c.value;
}

TEST(FormatFloat, SeparatorsFollowTheLocale) {
  const FormatSettings spanish{',', '.'};
  const Case cases[] = {
      {",0.00kb", 1536.0, "1.536,00kb"},
      {"0.00", 12.5, "12,50"},
      {"", 1.25, "1,25"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value, spanish), c.expected) << c.picture;
  const FormatSettings noGrouping{'.', '\0'};
  EXPECT_EQ(FormatFloat("#,##0", 1234567, noGrouping), "1234567");
}
