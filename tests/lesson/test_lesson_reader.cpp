// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LessonFixtures.h"

using namespace zodi;
using namespace zodi::designer;
using zodi::test::FillSampleLesson;
using zodi::test::LessonStreamBytes;

namespace {
// The smallest lesson stream of a version: header, [key], title, no scenes,
// empty glossary and image list, [no logo], [screen mode].
Bytes MinimalStream(const char* version, const std::string& extra = {}) {
  MemoryStream s;
  s.Write("lss", 3);
  s.Write(version, 2);
  s.Write(extra.data(), extra.size());
  return s.TakeData();
}

std::string LoadError(const Bytes& bytes) {
  TLeccion lesson;
  MemoryStream s(bytes);
  try {
    lesson.LoadFromStream(s);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}
}  // namespace

TEST(LessonReader, HeaderErrors) {
  const std::string versionMessage =
      "No se puede visualizar el curso en este momento.\rContacte al administrador.\rCodigo de error: 0001";
  struct Case {
    Bytes stream;
    std::string message;
  } cases[] = {
      {MinimalStream("28"), versionMessage},
      {MinimalStream("99"), versionMessage},
      {MinimalStream("-1"), versionMessage},  // read as the unsigned byte 255
      {{'L', 'S', 'S', '2', '7'}, "Error de descarga."},
      {{'l', 's', 's', '2'}, "Error de descarga."},
      {{}, "Error de descarga."},
      {MinimalStream("2x"), "'2x' no es un valor entero v\xC3\xA1lido."},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.stream), c.message);
}

TEST(LessonReader, VersionGatesOfTheLessonStream) {
  // Every version from 12 to 27 reads back what it wrote and nothing more.
  for (int version = 12; version <= kLessonStreamVersion; ++version) {
    TLeccion written;
    FillSampleLesson(written, version);
    const Bytes bytes = LessonStreamBytes(written);
    TLeccion read;
    MemoryStream s(bytes);
    EXPECT_EQ(read.LoadFromStream(s), 2) << version;
    EXPECT_EQ(s.Remaining(), 0u) << version;
    EXPECT_EQ(LessonVersion, version);
    EXPECT_EQ(read.Title, written.Title);
    EXPECT_EQ(read.LessonKey == written.LessonKey, version >= 25) << version;
    EXPECT_EQ(read.ScreenMode, version >= 24 ? 1 : 0) << version;
    EXPECT_EQ(read.Logo != nullptr, version >= 21) << version;
    const TEscena& scene = *read.GetScene(0);
    EXPECT_EQ(scene.MessageCorner, version >= 18 ? 2 : 0) << version;
    EXPECT_EQ(scene.InteractivityOrder, version >= 23 ? 1 : -1) << version;
    EXPECT_EQ(LessonStreamBytes(read), bytes) << version;  // written back byte for byte
  }
}

TEST(LessonReader, KeyBeforeTitleFrom25AndScreenModeFrom24) {
  MemoryStream s;
  WriteString(s, "KKKKKKKKKKKKKKKKKKKKKK");
  WriteString(s, "T");
  WriteInteger(s, 0);
  WriteInteger(s, 0);
  WriteInteger(s, 0);
  WriteByte(s, 0);  // no logo
  WriteByte(s, 1);  // screen mode
  const std::string tail(s.Data().begin(), s.Data().end());
  {
    TLeccion lesson;
    MemoryStream in(MinimalStream("25", tail));
    lesson.LoadFromStream(in);
    EXPECT_EQ(lesson.LessonKey, "KKKKKKKKKKKKKKKKKKKKKK");
    EXPECT_EQ(lesson.Title, "T");
    EXPECT_EQ(lesson.ScreenMode, 1);
    EXPECT_EQ(lesson.Logo, nullptr);
  }
  {
    // Version 20 ends after the image list; bytes after it are ignored.
    TLeccion lesson;
    MemoryStream in(MinimalStream("20", tail.substr(26)));
    lesson.LoadFromStream(in);
    EXPECT_EQ(lesson.Title, "T");
    EXPECT_EQ(in.Remaining(), 2u);
    EXPECT_EQ(lesson.ScreenMode, 0);
  }
}

TEST(LessonReader, EveryCutOfTheStreamEndsWithAnErrorAndKeepsWhatWasRead) {
  TLeccion written;
  FillSampleLesson(written);
  const Bytes bytes = LessonStreamBytes(written);
  std::size_t scenesSeen = 0;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    TLeccion lesson;
    MemoryStream s(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_THROW(lesson.LoadFromStream(s), Exception) << n;
    scenesSeen = std::max(scenesSeen, static_cast<std::size_t>(lesson.SceneCount()));
    if (n >= 5 + 26 + 4 + written.Title.size()) {
      EXPECT_EQ(lesson.Title, written.Title) << n;
    }
  }
  EXPECT_EQ(scenesSeen, 2u);
}

TEST(LessonReader, CountsBeyondTheDataAreRefusedBeforeAllocating) {
  for (std::int32_t count : {INT32_MAX, 1000000}) {
    for (int field = 0; field < 3; ++field) {  // scenes, glossary, images
      MemoryStream s;
      s.Write("lss20", 5);
      WriteString(s, "T");
      for (int f = 0; f < 3; ++f) WriteInteger(s, f == field ? count : 0);
      s.Seek(0);
      TLeccion lesson;
      EXPECT_THROW(lesson.LoadFromStream(s), EStreamError) << field;
    }
  }
}

TEST(LessonReader, SmallestTailIsTwoEmptyCounts) {
  MemoryStream s;
  s.Write("lss00", 5);
  WriteString(s, "");
  WriteInteger(s, -3);  // no scenes
  WriteInteger(s, 0);
  WriteInteger(s, 0);
  s.Seek(0);
  TLeccion lesson;
  EXPECT_EQ(lesson.LoadFromStream(s), -3);
  EXPECT_EQ(lesson.SceneCount(), 0);
  EXPECT_EQ(lesson.GetScene(-1), nullptr);
  EXPECT_EQ(lesson.GetScene(0), nullptr);
}

TEST(LessonDocument, DefaultsAndClear) {
  TLeccion lesson;
  EXPECT_EQ(lesson.LessonKey.size(), 22u);
  EXPECT_EQ(lesson.Setting50, 50);
  EXPECT_EQ(lesson.Setting10, 10);
  EXPECT_EQ(lesson.GlossaryFont.BackColor, 16777215);
  FillSampleLesson(lesson);
  const AnsiString key = lesson.LessonKey;
  lesson.Clear();
  EXPECT_NE(lesson.LessonKey, key);
  EXPECT_TRUE(lesson.Title.empty());
  EXPECT_EQ(lesson.SceneCount(), 0);
  EXPECT_TRUE(lesson.Resources.empty());
  EXPECT_EQ(lesson.Logo, nullptr);
  EXPECT_EQ(lesson.ScreenMode, 0);
  EXPECT_EQ(lesson.Glossary.Count(), 2);  // left to its own reader
}

TEST(LessonDocument, FindResourceByKeyAndById) {
  TLeccion lesson;
  FillSampleLesson(lesson);
  const AnsiString key = lesson.Resources[2]->Key;
  EXPECT_EQ(lesson.FindResourceByKey(key), lesson.Resources[2].get());
  AnsiString other = key;
  other[0] = other[0] == 'a' ? 'A' : 'a';
  EXPECT_EQ(lesson.FindResourceByKey(other), nullptr);  // case counts
  EXPECT_EQ(lesson.FindResourceById(5), lesson.Resources[4].get());
  EXPECT_EQ(lesson.FindResourceById(99), nullptr);
  EXPECT_EQ(ResourceEntryName(42), "00000042.LRES");
  EXPECT_EQ(ResourceEntryName(123456789), "123456789.LRES");
}
