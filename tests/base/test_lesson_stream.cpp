// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "base/Bmp.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "base/TimeUtils.h"
#include "base/FontRecord.h"

using namespace zodi;

namespace {
MemoryStream Ints(std::initializer_list<std::int32_t> values) {
  MemoryStream s;
  for (auto v : values) s.WriteInt32(v);
  s.Seek(0);
  return s;
}

Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<std::uint32_t>((x * 20) | ((y * 30) << 8)));
  return b;
}
}  // namespace

TEST(LessonStream, StringLengthLimits) {
  struct Case {
    std::int32_t length;
    bool accepted;
  } cases[] = {{0, true}, {1, true}, {2048, true}, {2049, false}, {-1, false}, {INT32_MIN, false}};
  for (const Case& c : cases) {
    MemoryStream s;
    s.WriteInt32(c.length);
    if (c.length > 0) s.Write(std::string(static_cast<std::size_t>(c.length), 'x').data(), static_cast<std::size_t>(c.length));
    s.Seek(0);
    if (c.accepted) {
      EXPECT_EQ(ReadString(s).size(), static_cast<std::size_t>(c.length)) << c.length;
      EXPECT_EQ(s.Position(), 4u + static_cast<std::size_t>(c.length));
    } else {
      try {
        ReadString(s);
        ADD_FAILURE() << c.length;
      } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Tamaño de texto inválido.");
        EXPECT_EQ(s.Position(), 4u);  // nothing more consumed
      }
    }
  }
}

TEST(LessonStream, StringEndingEarlyRaisesInsteadOfReadingPastTheBuffer) {
  MemoryStream s;
  s.WriteInt32(10);
  s.Write("abc", 3);
  s.Seek(0);
  EXPECT_THROW(ReadString(s), EStreamError);
}

TEST(LessonStream, BooleanIsTrueOnlyForOne) {
  for (auto [stored, expected] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
    MemoryStream s = Ints({stored});
    EXPECT_EQ(ReadBoolean(s), expected) << stored;
  }
}

TEST(LessonStream, WritersProduceWhatReadersConsume) {
  MemoryStream s;
  WriteInteger(s, -5);
  WriteByte(s, 0x1FF);  // the low byte
  WriteBoolean(s, true);
  WriteDouble(s, 12.5);
  WriteDateTime(s, 1.0 / 1440);
  WriteString(s, "Guardar \xF1");
  EXPECT_EQ(s.Size(), 4u + 1 + 4 + 8 + 8 + 4 + 9);
  s.Seek(0);
  EXPECT_EQ(ReadInteger(s), -5);
  EXPECT_EQ(ReadByte(s), 0xFF);
  EXPECT_TRUE(ReadBoolean(s));
  EXPECT_EQ(ReadDouble(s), 12.5);
  EXPECT_EQ(ReadDateTime(s), 1.0 / 1440);
  EXPECT_EQ(ReadString(s), "Guardar \xF1");
  EXPECT_EQ(s.Remaining(), 0u);
}

TEST(LessonStream, ATextLongerThanTheLimitCanBeWrittenButNotRead) {
  MemoryStream s;
  WriteString(s, std::string(3000, 'a'));
  s.Seek(0);
  EXPECT_THROW(ReadString(s), EStreamError);
}

TEST(LessonStream, AbsentPictureTakesFourBytesAndClearsTheTarget) {
  MemoryStream s = Ints({0, 99});
  Bitmap b(3, 3);
  EXPECT_FALSE(ReadGraphic(s, b));
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(s.Position(), 4u);
}

TEST(LessonStream, PictureRecordsNativeAndJpeg) {
  const Bitmap picture = Gradient(9, 7);
  for (bool asJpeg : {false, true}) {
    MemoryStream s;
    WriteGraphic(s, picture, asJpeg);
    const std::size_t payload = s.Size() - 12;
    s.Seek(8);
    EXPECT_EQ(static_cast<std::size_t>(s.ReadInt32()), payload);
    s.Seek(0);
    Bitmap read;
    EXPECT_EQ(ReadGraphic(s, read), !asJpeg);
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(read.Width(), 9);
    EXPECT_EQ(read.Height(), 7);
    if (!asJpeg) {
      EXPECT_EQ(read, picture);
    }
  }
  MemoryStream empty;
  WriteGraphic(empty, Bitmap(), true);
  EXPECT_EQ(empty.Size(), 4u);
}

TEST(LessonStream, JpegQualityZeroMeansTheModuleSetting) {
  const Bitmap picture = Gradient(32, 32);
  ASSERT_EQ(JpegQuality, 80);
  MemoryStream a, b, c;
  WriteJpeg(a, picture, 0);
  WriteJpeg(b, picture, 80);
  WriteJpeg(c, picture, 100);
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_NE(a.Data(), c.Data());
  c.Seek(0);
  Bitmap read;
  Bytes original;
  ReadJpeg(c, read, &original);
  EXPECT_EQ(read.Width(), 32);
  EXPECT_EQ(original.size() + 4, c.Size());
}

TEST(LessonStream, DamagedPictureRecordsRaise) {
  struct Case {
    const char* what;
    MemoryStream stream;
  } cases[] = {
      {"size beyond the data", Ints({1, 0, 1000, 0})},
      {"size zero", Ints({1, 1, 0})},
      {"negative size", Ints({1, 0, -4})},
      {"no bmp", Ints({1, 0, 4, 0x41414141})},
      {"no jpeg", Ints({1, 1, 4, 0x41414141})},
      {"flag cut", Ints({1})},
  };
  for (Case& c : cases) {
    Bitmap b;
    EXPECT_THROW(ReadGraphic(c.stream, b), Exception) << c.what;
  }
}

TEST(Fuente, DefaultsAndRoundTrip) {
  TFuente f;
  EXPECT_EQ(f.BackColor, 16777215);
  EXPECT_EQ(f.Font.Name, "MS Sans Serif");
  MemoryStream s;
  f.BackColor = 255;
  f.Font = {"Tahoma", 10, 0x00FF00, true, false, true, false};
  f.SaveToStream(s);
  s.Seek(0);
  TFuente g;
  g.LoadFromStream(s);
  EXPECT_EQ(g, f);
  EXPECT_EQ(s.Remaining(), 0u);
  MemoryStream again;
  g.SaveToStream(again);
  EXPECT_EQ(again.Data(), s.Data());
}

TEST(Fuente, StylesAreSetOnlyByOneAndStrikeOutIsKept) {
  MemoryStream s;
  WriteInteger(s, 0);
  WriteString(s, "Arial");
  WriteInteger(s, 9);
  WriteInteger(s, 0);
  for (std::int32_t v : {2, 1, -1}) WriteInteger(s, v);
  s.Seek(0);
  TFuente f;
  f.Font.Bold = true;
  f.Font.StrikeOut = true;
  f.LoadFromStream(s);
  EXPECT_FALSE(f.Font.Bold);
  EXPECT_TRUE(f.Font.Italic);
  EXPECT_FALSE(f.Font.Underline);
  EXPECT_TRUE(f.Font.StrikeOut);
  const std::string json = f.ToJson().Dump();
  EXPECT_EQ(json, R"({"BackColor":0,"Name":"Arial","Size":9,"Color":0,"Bold":false,"Italic":true,"Underline":false})");
}

TEST(TimeUtils, TimeToMilliseconds) {
  struct Case {
    double time;
    std::int64_t ms;
  } cases[] = {
      {1.0 / 1440, 60000},                         // one minute
      {(2 * 3600 + 3 * 60 + 4.005) / 86400, 7384005},
      {0, 0},
      {1 + 1.0 / 1440, 60000},                      // whole days are not counted
      {-1.0 / 1440, 60000},
      {std::nan(""), 0},
      {HUGE_VAL, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeToMilliseconds(c.time), c.ms) << c.time;
}
