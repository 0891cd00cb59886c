// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "base/NewKey.h"

using namespace zodi;

TEST(NewKey, TwentyTwoCharactersOfTheAlphabetAndFreshEachTime) {
  std::set<AnsiString> seen;
  for (int i = 0; i < 1000; ++i) {
    const AnsiString key = NewKey();
    ASSERT_EQ(key.size(), 22u);
    for (char c : key) ASSERT_NE(std::strchr(kKeyAlphabet, c), nullptr) << key;
    // 128 bits over 22 six-bit characters: the last one carries two bits.
    EXPECT_EQ((std::strchr(kKeyAlphabet, key.back()) - kKeyAlphabet) % 16, 0) << key;
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(std::strlen(kKeyAlphabet), 64u);
  EXPECT_EQ(kKeyAlphabet[0], '!');
  EXPECT_EQ(kKeyAlphabet[1], '*');
}
