// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LessonFixtures.h"
#include "base/Settings.h"
#include "base/ZipArchive.h"
#include "lesson/LessonJson.h"
#include "support/TempDir.h"

using namespace zodi;
using namespace zodi::designer;
using zodi::test::kPassword;

namespace {
// Writes the lesson stream and the given entries (name, payload).
void WriteArchive(const std::string& path, const Bytes& lessonStream,
                  const std::vector<std::pair<std::string, Bytes>>& entries, bool withLesson = true) {
  ZipWriter zip(path, kPassword);
  if (withLesson) zip.Add(kLessonEntryName, lessonStream);
  for (const auto& [name, data] : entries) zip.Add(name, data);
  zip.Close();
}

Bytes Payload(const TRecurso& r) {
  MemoryStream s;
  r.SaveToStream(s);
  return s.TakeData();
}
}  // namespace

TEST(LessonArchive, LoadsScenesAndSharesResourcesPlacedTwice) {
  test::TempDir dir;
  TLeccion written;
  test::FillSampleLesson(written);
  written.SaveToArchive(dir.File("leccion.zip"), kPassword);

  TLeccion lesson;
  int calls = 0;
  lesson.LoadFromArchive(dir.File("leccion.zip"), kPassword, [&] { ++calls; });
  EXPECT_EQ(calls, 2);  // once per scene
  ASSERT_EQ(lesson.SceneCount(), 2);
  ASSERT_EQ(lesson.Resources.size(), 8u);
  const TEscena& second = *lesson.GetScene(1);
  EXPECT_EQ(second.GetPlacement(4)->Resource, lesson.GetScene(0)->GetPlacement(0)->Resource);
  EXPECT_EQ(second.GetPlacement(5)->Resource, nullptr);
  for (const auto& r : lesson.Resources) {
    EXPECT_EQ(r->Key, written.FindResourceById(r->Id)->Key);
    EXPECT_EQ(r->ToJson().Dump(), written.FindResourceById(r->Id)->ToJson().Dump());
  }
  // Written again, the archive gives the same lesson stream.
  EXPECT_EQ(test::LessonStreamBytes(lesson), test::LessonStreamBytes(written));
}

TEST(LessonArchive, ResolutionRules) {
  test::TempDir dir;
  TLeccion source;
  source.Version = 27;
  TEscena& a = source.AddScene();
  test::Place(a, rtTextoLibre, 42);
  test::Place(a, rtTextoLibre, 0);    // no resource, no extraction
  test::Place(a, rtTextoLibre, -1);
  test::Place(a, rtSonido, 43);       // its entry is missing
  TEscena& b = source.AddScene();
  test::Place(b, rtTextoLibre, 42);   // shared
  test::Place(b, 9, 44);              // unknown type: resolution stops here
  test::Place(b, rtTextoLibre, 45);
  TEscena& c = source.AddScene();
  test::Place(c, rtTextoLibre, 45);
  LessonVersion = 27;
  std::vector<std::pair<std::string, Bytes>> entries;
  for (int id : {42, 44, 45}) entries.emplace_back(ResourceEntryName(id), Payload(*test::SampleResource(rtTextoLibre, id)));
  entries.emplace_back("00000000.LRES", Bytes{1, 2, 3});  // would fail if it were read
  entries.emplace_back("extra.txt", Bytes{1});
  WriteArchive(dir.File("l.lesson"), test::LessonStreamBytes(source), entries);

  TLeccion lesson;
  lesson.LoadFromArchive(dir.File("l.lesson"), kPassword);
  ASSERT_EQ(lesson.Resources.size(), 1u);
  TRecurso* shared = lesson.Resources[0].get();
  EXPECT_EQ(shared->Id, 42);
  EXPECT_STREQ(shared->ClassName(), "TRecursoTextoLibre");
  const TEscena& la = *lesson.GetScene(0);
  const TEscena& lb = *lesson.GetScene(1);
  EXPECT_EQ(la.GetPlacement(0)->Resource, shared);
  EXPECT_EQ(la.GetPlacement(1)->Resource, nullptr);
  EXPECT_EQ(la.GetPlacement(2)->Resource, nullptr);
  EXPECT_EQ(la.GetPlacement(3)->Resource, nullptr);
  EXPECT_EQ(lb.GetPlacement(0)->Resource, shared);
  EXPECT_EQ(lb.GetPlacement(1)->Resource, nullptr);
  EXPECT_EQ(lb.GetPlacement(2)->Resource, nullptr);
  EXPECT_EQ(lesson.GetScene(2)->GetPlacement(0)->Resource, nullptr);
}

TEST(LessonArchive, FailuresRaiseWithTheirMessageAndKeepWhatWasRead) {
  test::TempDir dir;
  TLeccion source;
  test::FillSampleLesson(source);
  const Bytes stream = test::LessonStreamBytes(source);
  LessonVersion = 27;
  Bytes damagedText = Payload(*source.FindResourceById(3));
  damagedText.resize(damagedText.size() - 3);

  WriteArchive(dir.File("nolesson"), {}, {{"otro.txt", Bytes{1}}}, false);
  WriteArchive(dir.File("badresource"), stream, {{ResourceEntryName(1), Payload(*source.FindResourceById(1))},
                                                  {ResourceEntryName(2), Payload(*source.FindResourceById(2))},
                                                  {ResourceEntryName(3), damagedText}});
  {
    std::ofstream junk(dir.File("junk"));
    junk << "esto no es un archivo zip";
  }
  struct Case {
    std::string file;
    std::string password;
    std::string message;  // empty: any message
    int scenes;
  } cases[] = {
      {"nolesson", kPassword, "Error de descarga.", 0},
      {"badresource", kPassword, kTruncatedDataMessage, 2},
      {"junk", kPassword, "", 0},
      {"missing", kPassword, "", 0},
      {"badresource", "otra clave", "", 0},
  };
  for (const Case& c : cases) {
    TLeccion lesson;
    try {
      lesson.LoadFromArchive(dir.File(c.file), c.password);
      ADD_FAILURE() << c.file;
    } catch (const Exception& e) {
      if (!c.message.empty()) {
        EXPECT_EQ(e.what(), c.message) << c.file;
      }
      EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_EQ(lesson.SceneCount(), c.scenes) << c.file;
    if (c.file == "badresource" && c.password == kPassword) {
      EXPECT_EQ(lesson.Resources.size(), 3u);  // the damaged one as far as read
    }
  }
}

TEST(LessonJson, InspectionObjectAndExitStatus) {
  test::TempDir dir;
  TLeccion source;
  test::FillSampleLesson(source);
  source.SaveToArchive(dir.File("ok.zip"), kPassword);
  SetArchivePassword(kPassword);

  std::string error = "x";
  const Json j = InspectLesson(dir.File("ok.zip"), &error);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(j.Find("LessonVersion")->Dump(), "27");
  EXPECT_EQ(j.Find("Title")->Dump(), "\"Lecci\xC3\xB3n de prueba\"");
  EXPECT_EQ(j.Find("Logo")->Dump(), R"({"Width":24,"Height":12})");
  EXPECT_EQ(j.Find("Images")->Dump(), R"([{"Id":7,"Picture":{"Width":16,"Height":16}}])");
  EXPECT_EQ(j.Find("Error"), nullptr);
  const std::string scenes = j.Find("Scenes")->Dump();
  EXPECT_NE(scenes.find(R"("TimeLimit":0.0006944444444444445)"), std::string::npos);
  EXPECT_NE(scenes.find(R"("Resource":null)"), std::string::npos);
  EXPECT_NE(scenes.find(R"("Interactivity":{"Class":"TControlInteractivity")"), std::string::npos);
  const std::string resources = j.Find("Resources")->Dump();
  for (const char* key : {"\"Class\":\"TRecursoImagen\"", "\"DataSize\":", "\"Description\":\"Tama\xC3\xB1o: ",
                          "\"NativeWidth\":320", "\"BorderWidth\":2", "\"HintText\":\"Pista\"", "\"Background\":null",
                          "\"Duration\":"})
    EXPECT_NE(resources.find(key), std::string::npos) << key;

  std::ostringstream out;
  EXPECT_EQ(PrintLessonInspection(dir.File("ok.zip"), out), 0);
  std::ostringstream bad;
  EXPECT_EQ(PrintLessonInspection(dir.File("missing.zip"), bad), 1);
  EXPECT_NE(bad.str().find("\"Error\""), std::string::npos);
  EXPECT_NE(bad.str().find("\"LessonVersion\": null"), std::string::npos);
  SetArchivePassword(std::nullopt);
}
