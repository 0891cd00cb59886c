// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LessonFixtures.h"

using namespace zodi;
using namespace zodi::designer;

TEST(Glossary, ReadsEntriesAndFindsTheFirstOfAnId) {
  TLessonGlossary written;
  written.Add(3, "Uno", "<b>1</b>");
  written.Add(3, "Dos", "2");
  written.Add(-1, "Tres", std::string(2048, 'd'));
  MemoryStream s;
  written.SaveToStream(s);
  s.Seek(0);
  TLessonGlossary read;
  read.Add(9, "old", "old");
  read.LoadFromStream(s);
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(read.FindById(3)->Term, "Uno");
  EXPECT_EQ(read.FindById(4), nullptr);
  EXPECT_EQ(read.IndexOf(&read.GetItem(1)), 1);
  EXPECT_EQ(read.IndexOf(&written.GetItem(1)), -1);
  EXPECT_EQ(read.ToJson().Dump().rfind(R"([{"Id":3,"Term":"Uno","Definition":"<b>1</b>"},)", 0), 0u);
}

TEST(Glossary, DefinitionOfMoreThan2048BytesRaises) {
  TLessonGlossary written;
  written.Add(1, "t", std::string(2049, 'd'));
  MemoryStream s;
  written.SaveToStream(s);
  s.Seek(0);
  TLessonGlossary read;
  try {
    read.LoadFromStream(s);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Tamaño de texto inválido.");
  }
}

TEST(LessonImages, GetItemAppendsEmptyItems) {
  TLessonImages images;
  TLessonImagesItem* fourth = images.GetItem(3);
  EXPECT_EQ(images.Count(), 4);
  EXPECT_EQ(images.GetItem(3), fourth);
  EXPECT_EQ(fourth->Id, -1);
  EXPECT_TRUE(fourth->Picture.Empty());
  EXPECT_EQ(images.GetItem(-1), nullptr);
  EXPECT_EQ(images.Count(), 4);
}

TEST(LessonImages, KindsAndRoundTrip) {
  MemoryStream s;
  struct Item {
    std::int32_t id;
    std::uint8_t kind;
    Bytes data;
    int width;
  } items[] = {
      {7, 1, EncodeJpeg(test::Pattern(12, 9), 85), 12},
      {8, 0, EncodeBmp(test::Pattern(3, 2)), 3},
      {7, 5, test::Filler(10), 0},  // unknown kind: skipped, not decoded
      {9, 2, {}, 0},
  };
  WriteInteger(s, 4);
  for (const Item& i : items) {
    WriteInteger(s, i.id);
    WriteByte(s, i.kind);
    WriteInteger(s, static_cast<std::int32_t>(i.data.size()));
    s.Write(i.data);
  }
  const Bytes bytes = s.TakeData();
  TLessonImages images;
  MemoryStream in(bytes);
  images.LoadFromStream(in);
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(images.Count(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(images.GetItem(k)->Picture.Image.Width(), items[k].width) << k;
  EXPECT_EQ(images.FindById(7), images.GetItem(0));
  EXPECT_EQ(images.FindById(1), nullptr);
  MemoryStream again;
  images.SaveToStream(again);
  EXPECT_EQ(again.Data(), bytes);

  TLessonImages copy;
  copy.Assign(images);
  images.Clear();
  EXPECT_EQ(copy.GetItem(1)->Picture.Image.Width(), 3);
}

TEST(LessonImages, DamagedItemsRaise) {
  struct Case {
    std::uint8_t kind;
    std::int32_t size;
    Bytes data;
  } cases[] = {
      {1, 100, test::Filler(10)},  // size beyond the data
      {1, 10, test::Filler(10)},   // no JPEG
      {2, 10, test::Filler(10)},   // no GIF
      {0, 10, test::Filler(10)},   // no BMP
  };
  for (const Case& c : cases) {
    MemoryStream s;
    WriteInteger(s, 1);
    WriteInteger(s, 1);
    WriteByte(s, c.kind);
    WriteInteger(s, c.size);
    s.Write(c.data);
    s.Seek(0);
    TLessonImages images;
    EXPECT_THROW(images.LoadFromStream(s), Exception) << int(c.kind);
  }
}
