// SPDX-License-Identifier: GPL-3.0-or-later
// The shade stream: the "EZT14" form, the older form, damaged data.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "texturepanel/ShadeStream.h"

namespace zodi {
namespace {

void PutInt(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

void PutShort(Bytes& b, const std::string& s) {
  b.push_back(static_cast<std::uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

TShadeObjects Sample() {
  return {{"Label1", 2, 1, 10, 20, 30, 40, "Label"}, {"Imagen\xF1", 1, 0, -5, 0, 7, 8, "Window"}};
}

Bytes SampleBytes() {
  Bytes b = {'E', 'Z', 'T', '1', '4', 0};
  PutInt(b, 2);
  PutShort(b, "Label1");
  b.insert(b.end(), {2, 1});
  for (int v : {10, 20, 30, 40}) PutInt(b, v);
  PutShort(b, "Label");
  PutShort(b, "Imagen\xF1");
  b.insert(b.end(), {1, 0});
  for (int v : {-5, 0, 7, 8}) PutInt(b, v);
  PutShort(b, "Window");
  return b;
}

TEST(ShadeStream, WritesTheCurrentFormByteForByte) {
  MemoryStream s(Bytes(80, 9));
  WriteShadeObjects(s, Sample());  // the old content goes first
  EXPECT_EQ(s.Data(), SampleBytes());
  EXPECT_EQ(ReadShadeObjects(s), Sample());
}

TEST(ShadeStream, OlderFormHasNoSignatureAndNoClassKind) {
  Bytes b;
  PutInt(b, 1);
  PutShort(b, "Shape1");
  b.insert(b.end(), {3, 1});
  for (int v : {1, 2, 3, 4}) PutInt(b, v);
  MemoryStream s(b);
  const TShadeObjects expected = {{"Shape1", 3, 1, 1, 2, 3, 4, ""}};
  EXPECT_EQ(ReadShadeObjects(s), expected);
}

TEST(ShadeStream, EmptyListsAndNonPositiveCounts) {
  for (std::int32_t count : {0, -1, -2147483647 - 1}) {
    Bytes b;
    PutInt(b, count);
    MemoryStream old(b);
    EXPECT_TRUE(ReadShadeObjects(old).empty());
    Bytes c = {'E', 'Z', 'T', '1', '4', 0};
    PutInt(c, count);
    MemoryStream current(c);
    EXPECT_TRUE(ReadShadeObjects(current).empty());
  }
  MemoryStream nothing;
  EXPECT_TRUE(ReadShadeObjects(nothing).empty());
}

TEST(ShadeStream, EveryTruncationIsReportedAsDamage) {
  const Bytes full = SampleBytes();
  for (std::size_t n = 1; n < full.size(); ++n) {
    MemoryStream s(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
    try {
      ReadShadeObjects(s);
      ADD_FAILURE() << "a stream cut at " << n << " bytes was accepted";
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.what(), kShadeStreamDamagedMessage);
    }
  }
}

TEST(ShadeStream, RandomDamageIsReadOrRefusedNeverOverrun) {
  const Bytes full = SampleBytes();
  unsigned seed = 99;
  for (int round = 0; round < 2000; ++round) {
    Bytes b = full;
    for (int n = 0; n < 3; ++n) {
      seed = seed * 1103515245u + 12345u;
      b[(seed >> 8) % b.size()] = static_cast<std::uint8_t>(seed >> 20);
    }
    MemoryStream s(b);
    try {
      for (const TShadeObject& o : ReadShadeObjects(s)) EXPECT_LE(o.Name.size(), 255u);
    } catch (const EStreamError&) {
    }
  }
}

TEST(ShadeStream, HugeCountIsRefusedBeforeAnyAllocation) {
  Bytes b = {'E', 'Z', 'T', '1', '4', 0};
  PutInt(b, 0x7FFFFFFF);
  b.resize(b.size() + 40, 0);
  MemoryStream s(b);
  EXPECT_THROW(ReadShadeObjects(s), EStreamError);
}

TEST(ShadeStream, FormPropertyIsCountAndBytes) {
  MemoryStream form;
  WriteShadeData(form, SampleBytes());
  form.Seek(0);
  EXPECT_EQ(ReadShadeData(form), SampleBytes());

  Bytes none;
  PutInt(none, -3);
  MemoryStream empty(none);
  EXPECT_TRUE(ReadShadeData(empty).empty());

  Bytes overlong;
  PutInt(overlong, 100);
  overlong.resize(overlong.size() + 10);
  MemoryStream cut(overlong);
  EXPECT_THROW(ReadShadeData(cut), EStreamError);
}

}  // namespace
}  // namespace zodi
