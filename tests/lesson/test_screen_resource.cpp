// SPDX-License-Identifier: GPL-3.0-or-later
// The screen resource: its Data is read as an interactive screen, a natively
// stored background is converted once to the JPEG form, and the inspection
// prints the screen as Data holds it after loading.
#include <gtest/gtest.h>

#include "base/LessonStream.h"
#include "base/Settings.h"
#include "lesson/LessonJson.h"
#include "lesson/LessonFixtures.h"
#include "screen/ScreenFixtures.h"
#include "support/TempDir.h"

namespace zodi {
namespace {

using designer::TRecursoPantalla;

std::unique_ptr<TRecursoPantalla> ScreenResource(const Bytes& data, std::int32_t id = 6) {
  auto r = std::make_unique<TRecursoPantalla>();
  r->Id = id;
  r->Name = "Pantalla";
  r->NativeWidth = 320;
  r->NativeHeight = 200;
  r->Data = data;
  return r;
}

// Writes the resource's payload and reads it back as the lesson loader does.
std::unique_ptr<TRecursoPantalla> Reloaded(const TRecursoPantalla& r) {
  MemoryStream s;
  r.SaveToStream(s);
  s.Seek(0);
  auto read = std::make_unique<TRecursoPantalla>();
  read->LoadFromStream(s);
  return read;
}

TEST(ScreenResource, NativeBackgroundIsStoredAgainAsJpegAtFullQuality) {
  const TInteractiveScreen sample = test::SampleScreen();
  const Bytes native = test::ScreenBytes(sample, false);
  JpegQuality = 55;
  auto read = Reloaded(*ScreenResource(native));
  EXPECT_EQ(JpegQuality, 55);  // restored
  JpegQuality = 80;
  EXPECT_NE(read->Data, native);
  EXPECT_LT(read->Data.size(), native.size());
  EXPECT_EQ(read->Background.Width(), 320);
  EXPECT_EQ(read->Background.Height(), 200);

  TInteractiveScreen converted;
  MemoryStream s(read->Data);
  ASSERT_EQ(converted.LoadFromStream(s), "");
  EXPECT_FALSE(converted.BMPformat);
  EXPECT_EQ(converted.ZoneCount(), 6);
  // Quality 100 keeps a flat white background white.
  EXPECT_EQ(converted.Background.Pixel(10, 10), 0xFFFFFFu);
}

TEST(ScreenResource, JpegScreensEmptyAndDamagedDataStayAsRead) {
  const Bytes jpeg = test::ScreenBytes(test::SampleScreen(), true);
  const Bytes damaged(jpeg.begin(), jpeg.begin() + 100);  // inside the zones
  struct Case { const char* name; Bytes data; bool background; };
  for (const Case& c : {Case{"jpeg", jpeg, true}, Case{"empty", {}, false}, Case{"damaged", damaged, false}}) {
    SCOPED_TRACE(c.name);
    auto read = Reloaded(*ScreenResource(c.data));
    EXPECT_EQ(read->Data, c.data);  // byte for byte
    EXPECT_EQ(!read->Background.Empty(), c.background);
  }
}

TEST(ScreenResource, CompressedPayloadCarriesTheJpegScreenAndLeavesDataAlone) {
  const Bytes native = test::ScreenBytes(test::SampleScreen(), false);
  auto r = ScreenResource(native);
  MemoryStream s;
  r->SaveToStreamCompressed(s);
  EXPECT_EQ(r->Data, native);
  s.Seek(0);
  TRecursoPantalla read;
  read.LoadFromStream(s);
  TInteractiveScreen screen;
  MemoryStream data(read.Data);
  ASSERT_EQ(screen.LoadFromStream(data), "");
  EXPECT_FALSE(screen.BMPformat);
  EXPECT_EQ(read.NativeWidth, 320);
}

TEST(ScreenResource, InspectionPrintsEveryScreenVersion) {
  TInteractiveScreen v21 = test::SampleScreen();
  v21.DefaultCursors.push_back(-21);
  v21.CursorPictures.push_back(test::Solid(32, 32, 0));
  v21.Zones[2]->CursorIndex = 21;
  TInteractiveScreen v27 = test::SampleScreen();
  v27.AditionalCursors.push_back({"mano.cur", test::CurFile(1, 2), 0});
  v27.Zones[2]->CursorIndex = 21;

  designer::TLeccion lesson;
  lesson.Title = "Pantallas";
  designer::TEscena& scene = lesson.AddScene();
  const Bytes datas[] = {test::ScreenBytes(test::SampleScreen(), false, 18), test::ScreenBytes(v21, false),
                         test::ScreenBytes(v27, true), Bytes{'S', 'C', 'R', '2', '7', 1}};
  for (int i = 0; i < 4; ++i) {
    auto r = ScreenResource(datas[i], i + 1);
    const AnsiString key = r->Key;
    lesson.AddResource(std::move(r));
    test::Place(scene, designer::rtPantalla, i + 1, key);
  }
  test::TempDir dir;
  lesson.SaveToArchive(dir.File("screens.zip"), test::kPassword);
  SetArchivePassword(test::kPassword);
  std::string error;
  const Json j = InspectLesson(dir.File("screens.zip"), &error);
  SetArchivePassword(std::nullopt);
  EXPECT_EQ(error, "");

  const std::string resources = j.Find("Resources")->Dump();
  // Version 18 came with a native background: its Data now holds the JPEG form.
  const std::string first = resources.substr(0, resources.find("\"Class\":\"TRecursoPantalla\"", 10));
  for (const char* key : {R"("Screen":{"Version":27,"Width":320,"Height":200,"BMPformat":false,)",
                          R"("Background":{"Width":320,"Height":200},"DefaultCursorCount":21,)",
                          R"({"Class":"TEPZonaMenu","Left":0,"Top":0,"Width":40,"Height":20,"CursorIndex":0,)",
                          "\"OptionName\":\"\",\"Hint\":\"Men\xC3\xBA\"",
                          R"("ContextMenu":false,"Popup":{"Left":0,"Top":21,"Width":80,"Height":59,)",
                          R"("ItemHeight":20,"SeparatorHeight":5,"TopMargin":0,"MenuPicture":{"Width":80,"Height":59})",
                          R"({"IsSeparator":true,"Width":80,"Height":4,"Top":18,"OptionName":"",)",
                          R"("OptionName":"PNG","Picture":{"Width":80,"Height":19},"SubPopup":null})",
                          R"("AditionalCursors":[]})"})
    EXPECT_NE(first.find(key), std::string::npos) << key;
  // A native version 21 screen is converted in the version that keeps its stored pointer shapes.
  for (const char* key : {R"("Screen":{"Version":21,"Width":320,"Height":200,"BMPformat":false,)",
                          R"("DefaultCursorCount":22,)",
                          R"("Screen":{"Version":27,)", R"("ContextMenu":true,)",
                          R"("AditionalCursors":[{"Name":"mano.cur","Size":)",
                          R"("Screen":{"Version":27,"Width":0,"Height":0,"BMPformat":false,"Background":null,)",
                          R"("Error":"El formato del archivo no es reconocido")"})
    EXPECT_NE(resources.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace zodi
