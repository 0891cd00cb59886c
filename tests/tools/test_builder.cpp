// SPDX-License-Identifier: GPL-3.0-or-later
// The course builder: what a description says is what the project's readers
// find in the course folder it writes; bad descriptions are refused with the
// field named and leave nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <map>
#include <set>

#include "CourseBuilder.h"
#include "LessonBuilder.h"
#include "base/Bmp.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "base/Settings.h"
#include "course/CourseIndex.h"
#include "interactivity/TextWrite.h"
#include "lesson/LessonJson.h"
#include "support/TempDir.h"

using namespace zodi;
using zodi::builder::BuildCourse;
using zodi::builder::BuildOptions;
using zodi::builder::DescriptionError;

namespace {

void WriteFile(const std::string& path, const QByteArray& data) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

QByteArray ToQ(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), b.size()); }

Bitmap Picture(int w, int h, std::uint32_t color) {
  Bitmap b(w, h);
  b.Fill(color);
  return b;
}

// A bare SWF header announcing 200 x 100 pixels.
QByteArray SmallSwf() {
  // RECT with 15-bit fields: 0, 4000, 0, 2000 twips.
  QByteArray swf("FWS\x06", 4);
  QByteArray body;
  std::uint64_t bits = 0;
  int n = 0;
  auto put = [&](std::uint32_t v, int count) {
    for (int i = count - 1; i >= 0; --i) {
      bits = (bits << 1) | ((v >> i) & 1);
      if (++n == 8) {
        body.append(static_cast<char>(bits & 0xFF));
        n = 0;
        bits = 0;
      }
    }
  };
  put(15, 5);
  put(0, 15);
  put(4000, 15);
  put(0, 15);
  put(2000, 15);
  if (n) body.append(static_cast<char>((bits << (8 - n)) & 0xFF));
  body.append("\x00\x0C\x02\x00\x40\x00\x40\x00\x00\x00", 10);  // 12 fps, 2 frames, ShowFrame x2, End
  const std::uint32_t size = 8 + body.size();
  for (int i = 0; i < 4; ++i) swf.append(static_cast<char>((size >> (8 * i)) & 0xFF));
  return swf + body;
}

// The media that descriptions of these tests name.
void WriteMedia(const test::TempDir& dir) {
  WriteFile(dir.File("pic.bmp"), ToQ(EncodeBmp(Picture(8, 6, 0x0000FF))));
  WriteFile(dir.File("pic.jpg"), ToQ(EncodeJpeg(Picture(16, 12, 0x00FF00), 90)));
  WriteFile(dir.File("sound.wav"), QByteArray("RIFF....WAVEfmt sound"));
  WriteFile(dir.File("clip.avi"), QByteArray("RIFF....AVI LIST movie"));
  WriteFile(dir.File("anim.swf"), SmallSwf());
  WriteFile(dir.File("prompt.bin"), QByteArray("EES13abcde"));
  WriteFile(dir.File("notes.txt"), QByteArray("apuntes"));
}

QJsonObject Parse(const char* json) {
  QJsonParseError err{};
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray(json), &err);
  EXPECT_EQ(err.error, QJsonParseError::NoError) << json;
  return d.object();
}

void WriteJson(const std::string& path, const QJsonObject& o) {
  WriteFile(path, QJsonDocument(o).toJson());
}

// Every key of `want` is in `got` with an equal value (objects recursively,
// arrays element by element).
void ExpectSubset(const QJsonValue& want, const QJsonValue& got, const std::string& path) {
  if (want.isObject()) {
    ASSERT_TRUE(got.isObject()) << path;
    const QJsonObject w = want.toObject(), g = got.toObject();
    for (auto it = w.begin(); it != w.end(); ++it) {
      ASSERT_TRUE(g.contains(it.key())) << path << "." << it.key().toStdString();
      ExpectSubset(it.value(), g.value(it.key()), path + "." + it.key().toStdString());
    }
  } else if (want.isArray()) {
    ASSERT_TRUE(got.isArray()) << path;
    const QJsonArray w = want.toArray(), g = got.toArray();
    ASSERT_EQ(w.size(), g.size()) << path;
    for (int i = 0; i < w.size(); ++i) ExpectSubset(w[i], g[i], path + "[" + std::to_string(i) + "]");
  } else if (want.isDouble()) {
    EXPECT_EQ(want.toDouble(), got.toDouble()) << path;
  } else {
    EXPECT_EQ(want, got) << path;
  }
}

QJsonObject InspectArchive(const std::string& path) {
  std::string error;
  const Json j = InspectLesson(path, &error);
  EXPECT_EQ(error, "") << path;
  return QJsonDocument::fromJson(QByteArray::fromStdString(j.Dump())).object();
}

// A course of one lesson whose description is `lesson`.
QJsonObject CourseWithLesson(const QJsonObject& lesson) {
  QJsonObject course = Parse(R"({"ArchivePassword": "clave-de-prueba", "Course": {"Title": "Prueba"}})");
  QJsonObject entry{{"Kind", "Lesson"}, {"Name", "Lección"}, {"FileName", "leccion.zip"}, {"Lesson", lesson}};
  course["Tree"] = QJsonArray{entry};
  return course;
}

QStringList EntriesBeside(const std::string& folder) { return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

// --- every resource and interactivity kind ------------------------------------

struct KindCase {
  const char* description;
  std::vector<const char*> descriptionOnly;  // keys the reader reports otherwise
  const char* more;                          // what the reader reports for them
};

const KindCase kResources[] = {
    {R"({"Class": "TRecursoImagen", "Name": "foto", "File": "pic.bmp", "Key": "clave-de-la-imagen-001", "AuxInt1": 7})",
     {"File", "AuxInt1"},
     R"({"FileName": "pic.bmp", "NativeWidth": 8, "NativeHeight": 6, "Picture": {"Width": 8, "Height": 6}})"},
    {R"({"Class": "TRecursoImagen", "Name": "jpeg", "File": "pic.jpg", "FileName": "otra.jpg", "NativeWidth": 90})",
     {"File"},
     R"({"NativeHeight": 12, "Picture": {"Width": 16, "Height": 12}})"},
    {R"({"Class": "TRecursoVideo", "Name": "vídeo", "File": "clip.avi", "MediaFlag": 2, "Duration": 0.5,
         "NativeWidth": 320, "NativeHeight": 240})",
     {"File"},
     R"({"FileName": "clip.avi", "DataSize": 22})"},
    {R"({"Class": "TRecursoFlash", "Name": "flash", "File": "anim.swf", "FileName": "peli.swf"})",
     {"File"},
     R"({"NativeWidth": 200, "NativeHeight": 100, "Duration": 0})"},
    {R"({"Class": "TRecursoSonido", "Name": "sonido", "File": "sound.wav", "MediaFlag": 1, "Duration": 0.25})",
     {"File"},
     R"({"FileName": "sound.wav", "DataSize": 21})"},
    {R"({"Class": "TRecursoTextoSonido", "Name": "texto", "Text": "<b>Hola</b> ñandú", "BlendColor": 255,
         "BlendPercent": 30, "BorderColor": 65280, "BorderWidth": 2, "NativeWidth": 100, "NativeHeight": 50})",
     {},
     "{}"},
    {R"({"Class": "TRecursoTextoLibre", "Name": "libre", "Text": "Libre", "NativeWidth": 10, "NativeHeight": 5})",
     {},
     R"({"BlendColor": 16777215, "BlendPercent": 50, "BorderColor": 255, "BorderWidth": 0})"},
    {R"({"Class": "TRecursoCuadroHint", "Name": "pista", "HintText": "Pulse aquí", "LineColor": 255,
         "NativeWidth": 20, "NativeHeight": 10})",
     {},
     "{}"},
    {R"({"Class": "TRecursoPantalla", "Name": "pantalla", "Screen": {
         "Background": "pic.bmp",
         "Zones": [
           {"Class": "TEPZona", "Left": 1, "Top": 2, "Width": 5, "Height": 4, "CursorIndex": 19,
            "OptionName": "Negrita", "Hint": "Negrita", "PressEffect": false, "NormalPicture": "pic.bmp"},
           {"Class": "TEPZonaMenu", "Left": 0, "Top": 0, "Width": 8, "Height": 3, "ContextMenu": true,
            "PressedPicture": "pic.jpg",
            "Popup": {"Left": 0, "Top": 3, "MenuPicture": "pic.jpg", "ItemHeight": 4, "SeparatorHeight": 2,
                      "TopMargin": 1,
                      "Items": [{"OptionName": "Abrir", "Picture": "pic.bmp"}, {"IsSeparator": true},
                                {"OptionName": "Exportar", "SubPopup": {"Left": 16, "Top": 5, "MenuPicture": "pic.bmp",
                                 "Items": [{"OptionName": "PDF", "Top": 0, "Width": 7, "Height": 3}]}}]}}]}})",
     {"Screen"},
     R"({"NativeWidth": 8, "NativeHeight": 6, "Screen": {"Width": 8, "Height": 6, "Zones": [
           {"Class": "TEPZona", "Left": 1, "Top": 2, "Width": 5, "Height": 4, "CursorIndex": 19,
            "OptionName": "Negrita", "Hint": "Negrita", "PressEffect": false,
            "NormalPicture": {"Width": 8, "Height": 6}, "PressedPicture": null},
           {"Class": "TEPZonaMenu", "ContextMenu": true, "PressEffect": true, "PressedPicture": {"Width": 16, "Height": 12},
            "Popup": {"Left": 0, "Top": 3, "Width": 16, "Height": 12, "ItemHeight": 4, "SeparatorHeight": 2, "TopMargin": 1,
                      "Items": [{"IsSeparator": false, "Top": 1, "Width": 16, "Height": 4, "OptionName": "Abrir", "SubPopup": null},
                                {"IsSeparator": true, "Top": 5, "Height": 2, "OptionName": ""},
                                {"IsSeparator": false, "Top": 7, "OptionName": "Exportar",
                                 "SubPopup": {"Left": 16, "Top": 5, "Width": 8, "Height": 6, "ItemHeight": 20,
                                              "Items": [{"OptionName": "PDF", "Top": 0, "Width": 7, "Height": 3}]}}]}}]}})"},
};

const KindCase kInteractivities[] = {
    {R"({"Class": "TNoInteractivity", "AutoAdvance": true, "NextEnabledWhileWaiting": true})", {}, "{}"},
    {R"({"Class": "TControlInteractivity", "ScreenName": "pantalla", "CorrectOption": "Guardar"})", {}, "{}"},
    {R"({"Class": "TClicInteractivity", "Box": {"Left": 1, "Top": 2, "Right": 30, "Bottom": 40}, "DoubleClick": true,
         "RightClick": true, "ShowCross": false, "Cursor": -21})",
     {}, "{}"},
    {R"({"Class": "TClicInteractivity", "Box": {"Left": 10, "Top": 20, "Width": 5, "Height": 6}})", {"Box"},
     R"({"Box": {"Left": 10, "Top": 20, "Right": 15, "Bottom": 26}, "ShowCross": true, "Cursor": -2})"},
    {R"({"Class": "TTwoClicInteractivity", "FirstBox": {"Left": 1, "Top": 2, "Right": 3, "Bottom": 4},
         "SecondBox": {"Left": 5, "Top": 6, "Right": 7, "Bottom": 8}, "Ordered": true, "Cursor": -3})",
     {}, "{}"},
    {R"({"Class": "TListInteractivity", "Items": ["Uno", "Añadir"], "CorrectIndex": 1, "Left": 1, "Top": 2,
         "Right": 100, "Bottom": 50, "Font": {"BackColor": 255, "Name": "Tahoma", "Size": 10, "Color": 8,
         "Bold": true, "Italic": false, "Underline": true}, "ScreenName": "p", "ConfirmOption": "Aceptar",
         "ConfirmKey1": "Enter", "ConfirmKey2": "F2"})",
     {}, "{}"},
    {R"({"Class": "TNumEditorInteractivity", "CorrectValue": 12.5, "DisplayFormat": "0.00", "Left": 1, "Top": 2,
         "Right": 3, "Bottom": 4})",
     {}, R"({"ConfirmKey1": "Ninguna", "ConfirmKey2": "Ninguna", "ConfirmOption": "", "Font": {"Name": "MS Sans Serif"}})"},
    {R"({"Class": "TTextEditorInteractivity", "CorrectText": "Guardar", "CaseSensitive": true, "ConfirmKey1": "Tab"})",
     {}, "{}"},
    {R"({"Class": "TTextWriteInteractivity", "Left": 5, "Top": 6, "PromptFile": "prompt.bin"})", {"PromptFile"},
     R"({"PromptDataSize": 10})"},
    {R"({"Class": "TQuestionsInteractivity", "Questions": [
         {"QuestionText": "¿Sí?", "Answers": ["1Sí", {"Text": "No"}, {"Text": "Quizá", "Right": true}],
          "Explanation": "Porque sí."}]})",
     {"Questions"},
     R"({"Questions": [{"QuestionText": "¿Sí?", "Answers": ["1Sí", "0No", "1Quizá"], "Explanation": "Porque sí."}]})"},
    {R"({"Class": "TMultiEditorInteractivity", "ScreenName": "p", "ConfirmOption": "Imprimir", "StepKey1": "Tab",
         "StepKey2": "", "LastKey1": "Enter", "LastKey2": "F3", "Editors": [
         {"Class": "TMultiEditorInteractivityText", "EditorName": "Nombre", "CorrectText": "Ana", "CaseSensitive": true,
          "Left": 1, "Top": 2, "Right": 3, "Bottom": 4, "Font": {"Name": "Arial", "Size": 12}},
         {"Class": "TMultiEditorInteractivityNum", "EditorName": "Copias", "CorrectValue": 3, "DisplayFormat": "0"}]})",
     {}, "{}"},
    {R"({"Class": "TMultiEditorInteractivity", "Editors": [{"Class": "TMultiEditorInteractivityText", "CorrectText": "a"},
         {"Class": "TMultiEditorInteractivityNum", "CorrectValue": 1}]})",
     {}, R"({"Editors": [{"EditorName": "Editor de Texto", "CorrectText": "a"}, {"EditorName": "Editor Numérico"}]})"},
    {R"({"Class": "TKeyPressInteractivity", "Key": 71, "Shift": 4})", {}, "{}"},
    {R"({"Class": "TKeyPressInteractivity", "Key": "F5", "Shift": ["Shift", "Ctrl"]})", {"Key", "Shift"},
     R"({"Key": 116, "Shift": 5})"},
    {R"({"Class": "TDragAndDropVideoInteractivity", "MovieFile": "anim.swf", "VideoBox": {"Left": 1, "Top": 2, "Right": 300, "Bottom": 200},
         "StartArea": {"Left": 1, "Top": 2, "Right": 10, "Bottom": 10}, "EndArea": {"Left": 200, "Top": 100, "Right": 220, "Bottom": 120},
         "RightButton": true, "ShowMarkers": true, "Tolerance": 40})",
     {"MovieFile"}, R"({"FileName": "anim.swf"})"},
};

QJsonObject Expected(const KindCase& c) {
  QJsonObject e = Parse(c.description);
  for (const char* k : c.descriptionOnly) e.remove(QString::fromUtf8(k));
  const QJsonObject more = Parse(c.more);
  for (auto it = more.begin(); it != more.end(); ++it) e[it.key()] = it.value();
  return e;
}

TEST(CourseBuilder, EveryResourceAndInteractivityReadsBackAsDescribed) {
  test::TempDir dir;
  WriteMedia(dir);
  QJsonArray resources, placements, scenes;
  for (const auto& r : kResources) {
    resources.append(Parse(r.description));
    placements.append(QJsonObject{{"Resource", Parse(r.description)["Name"]}, {"Left", 3}, {"Top", 4}});
  }
  for (const auto& i : kInteractivities) scenes.append(QJsonObject{{"Interactivity", Parse(i.description)}});
  QJsonObject first = Parse(R"({"Name": "Primera", "ReturnPoint": 0, "WaitForNext": 0, "AuxValue1": 1.5, "AuxValue2": -2,
                                "ErrorLimit": 5, "TimeLimit": "00:00:30", "MessageCorner": 3, "InteractivityOrder": 0})");
  first["Placements"] = placements;
  scenes.prepend(first);
  scenes.append(QJsonObject{{"Name", "Sin interactividad"}, {"Placements", QJsonArray{QJsonObject{{"ResourceType", 4}}}}});
  QJsonObject lesson = Parse(R"({"Version": 27, "Title": "Título ñ", "LessonKey": "clave-de-la-leccion-01", "ScreenMode": 1,
      "Logo": "pic.bmp", "Glossary": [{"Id": 4, "Term": "Menú", "Definition": "<b>Lista</b>"}],
      "Images": [{"Id": 7, "File": "pic.bmp"}, {"Id": 8, "File": "pic.jpg"}]})");
  lesson["Resources"] = resources;
  lesson["Scenes"] = scenes;
  WriteJson(dir.File("curso.json"), CourseWithLesson(lesson));

  BuildCourse(dir.File("curso.json"), dir.File("salida"));
  SetArchivePassword("clave-de-prueba");
  const QJsonObject got = InspectArchive(dir.File("salida/leccion.zip"));

  ExpectSubset(Parse(R"({"LessonVersion": 27, "Title": "Título ñ", "LessonKey": "clave-de-la-leccion-01", "ScreenMode": 1,
      "Logo": {"Width": 8, "Height": 6}, "Glossary": [{"Id": 4, "Term": "Menú", "Definition": "<b>Lista</b>"}],
      "Images": [{"Id": 7, "Picture": {"Width": 8, "Height": 6}}, {"Id": 8, "Picture": {"Width": 16, "Height": 12}}]})"),
               got, "lesson");
  const QJsonArray gotResources = got["Resources"].toArray();
  ASSERT_EQ(gotResources.size(), static_cast<int>(std::size(kResources)));
  for (std::size_t i = 0; i < std::size(kResources); ++i)
    ExpectSubset(Expected(kResources[i]), gotResources[static_cast<int>(i)], kResources[i].description);

  const QJsonArray gotScenes = got["Scenes"].toArray();
  ASSERT_EQ(gotScenes.size(), static_cast<int>(std::size(kInteractivities)) + 2);
  ExpectSubset(Parse(R"({"Name": "Primera", "ReturnPoint": 0, "WaitForNext": 0, "AuxValue1": 1.5, "AuxValue2": -2,
                        "ErrorLimit": 5, "TimeLimit": 0.00034722222222222224, "MessageCorner": 3, "InteractivityOrder": 0,
                        "Interactivity": null})"),
               gotScenes[0], "first scene");
  const QJsonArray gotPlacements = gotScenes[0]["Placements"].toArray();
  ASSERT_EQ(gotPlacements.size(), static_cast<int>(std::size(kResources)));
  for (int i = 0; i < gotPlacements.size(); ++i) {
    const QJsonObject res = gotResources[i].toObject();
    ExpectSubset(QJsonObject{{"Left", 3}, {"Top", 4}, {"Visible", 1}, {"Resource", i}, {"ResourceId", res["Id"]},
                             {"ResourceKey", res["Key"]},
                             {"Width", res.contains("NativeWidth") ? res["NativeWidth"] : QJsonValue(0)}},
                 gotPlacements[i], "placement " + std::to_string(i));
  }
  for (std::size_t i = 0; i < std::size(kInteractivities); ++i)
    ExpectSubset(Expected(kInteractivities[i]), gotScenes[static_cast<int>(i) + 1]["Interactivity"],
                 kInteractivities[i].description);
  ExpectSubset(Parse(R"({"Interactivity": null, "Placements": [{"ResourceType": 4, "ResourceKey": "", "ResourceId": 0,
                                                                 "Resource": null}]})"),
               gotScenes.last(), "scene without interactivity");
}

TEST(CourseBuilder, NullTimeLimitMeansNone) {
  test::TempDir dir;
  QJsonObject lesson = Parse(R"({"Scenes": [{"Name": "sin límite", "TimeLimit": null}, {"Name": "por omisión"},
                                             {"Name": "medio minuto", "TimeLimit": "00:00:30"}]})");
  WriteJson(dir.File("curso.json"), CourseWithLesson(lesson));
  BuildCourse(dir.File("curso.json"), dir.File("salida"));
  SetArchivePassword("clave-de-prueba");
  const QJsonArray scenes = InspectArchive(dir.File("salida/leccion.zip"))["Scenes"].toArray();
  ASSERT_EQ(scenes.size(), 3);
  EXPECT_EQ(scenes[0]["TimeLimit"].toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(scenes[1]["TimeLimit"].toDouble(), 1.0 / (24 * 60));
  EXPECT_DOUBLE_EQ(scenes[2]["TimeLimit"].toDouble(), 0.5 / (24 * 60));
}

TEST(CourseBuilder, OlderLessonVersionsLeaveOutTheFieldsTheyLack) {
  const struct {
    int version;
    const char* expected;
  } cases[] = {
      {27, R"({"LessonKey": "clave-de-la-leccion-02", "ScreenMode": 1, "Logo": {"Width": 8, "Height": 6},
               "Scenes": [{"MessageCorner": 2, "InteractivityOrder": 0}], "Resources": [{"BorderWidth": 3}]})"},
      {25, R"({"LessonKey": "clave-de-la-leccion-02", "ScreenMode": 1, "Logo": {"Width": 8, "Height": 6},
               "Resources": [{"BorderWidth": 0}]})"},
      {21, R"({"ScreenMode": 0, "Logo": {"Width": 8, "Height": 6}, "Scenes": [{"MessageCorner": 2, "InteractivityOrder": -1}]})"},
      {17, R"({"Logo": null, "Scenes": [{"MessageCorner": 0, "Interactivity": {"Class": "TKeyPressInteractivity", "Key": 13}}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    test::TempDir dir;
    WriteMedia(dir);
    QJsonObject lesson = Parse(R"({"LessonKey": "clave-de-la-leccion-02", "ScreenMode": 1, "Logo": "pic.bmp",
        "Resources": [{"Class": "TRecursoTextoLibre", "Name": "t", "Text": "x", "BorderWidth": 3}],
        "Scenes": [{"MessageCorner": 2, "InteractivityOrder": 0, "Placements": [{"Resource": "t"}],
                    "Interactivity": {"Class": "TKeyPressInteractivity", "Key": 13}}]})");
    lesson["Version"] = c.version;
    WriteJson(dir.File("curso.json"), CourseWithLesson(lesson));
    BuildCourse(dir.File("curso.json"), dir.File("salida"));
    SetArchivePassword("clave-de-prueba");
    const QJsonObject got = InspectArchive(dir.File("salida/leccion.zip"));
    EXPECT_EQ(got.value(QLatin1String("LessonVersion")).toInt(), c.version);
    ExpectSubset(Parse(c.expected), got, "lesson");
  }
}

TEST(CourseBuilder, TypingPromptFormIsWrittenFieldByField) {
  test::TempDir dir;
  WriteMedia(dir);
  WriteJson(dir.File("x.json"), Parse(R"({"Class": "TTextWriteInteractivity", "Left": 1, "Top": 2, "Prompt": {
      "Text": "ab", "Background": "pic.jpg", "TextImage": "pic.bmp", "PromptHeight": 12, "PromptSpeed": 300,
      "CaseSensitive": true, "Items": [{"Left": 3, "Width": 5, "Picture": "pic.bmp"}, {"Left": 9, "Top": 1, "Width": 6, "Picture": "pic.bmp"}]}})"));
  const auto built = builder::BuildInteractivity(builder::LoadDescriptionFile(QString::fromStdString(dir.File("x.json"))));
  MemoryStream s(static_cast<const TTextWriteInteractivity&>(*built).PromptData.Data());
  const Bytes header = s.ReadBytes(5);
  EXPECT_EQ(std::string(header.begin(), header.end()), "EES14");
  EXPECT_EQ(ReadInteger(s), 16);  // the background's size
  EXPECT_EQ(ReadInteger(s), 12);
  EXPECT_EQ(ReadString(s), "ab");
  Bitmap picture;
  EXPECT_TRUE(ReadGraphic(s, picture));  // native form
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_TRUE(ReadGraphic(s, picture));
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(ReadInteger(s), 12);
  EXPECT_EQ(ReadInteger(s), 300);
  ASSERT_EQ(ReadInteger(s), 2);
  const int items[2][3] = {{3, 0, 5}, {9, 1, 6}};
  for (const auto& item : items) {
    EXPECT_EQ(ReadInteger(s), item[0]);
    EXPECT_EQ(ReadInteger(s), item[1]);
    EXPECT_EQ(ReadInteger(s), item[2]);
    EXPECT_TRUE(ReadGraphic(s, picture));
    EXPECT_EQ(picture.Height(), 6);
  }
  EXPECT_TRUE(ReadBoolean(s));
  EXPECT_EQ(s.Remaining(), 0u);
}

// --- the course index ---------------------------------------------------------------

struct ReadRecord {
  int kind;
  int depth;
  std::string fields;
};

TEST(CourseBuilder, IndexOfEveryVersionReadsBack) {
  for (int version : {10, 11, 12}) {
    SCOPED_TRACE(version);
    test::TempDir dir;
    WriteMedia(dir);
    QJsonObject d = Parse(R"({"ArchivePassword": "otra-clave", "Course": {"Title": "Curso ñ", "ExtraText": "extra",
        "CourseId": "CURSO", "LocalLogin": true, "OnlineLogin": true, "ServerUrl": "http://127.0.0.1/login",
        "Users": [{"UserName": "ana", "Password": "1"}, {"UserName": "ana", "Password": "2"}],
        "LoginPicture": "pic.bmp", "BackgroundPicture": "pic.jpg"},
      "Tree": [
        {"Kind": "Chapter", "Name": "Capítulo", "CourseId": "PROPIO", "Children": [
          {"Kind": 12, "Name": "Lección", "FileName": "C:\\cursos\\lec.zip", "Lesson": {"Title": "L"}},
          {"Kind": "Questionnaire", "Name": "Cuestionario", "Lines": ["uno", "dos"], "Option": 2}]},
        {"Kind": 6, "Children": [{"Kind": "External", "Name": "Enlace", "LinkKind": "Direct", "Target": "https://example.org/"}]},
        {"Kind": "External", "Name": "Material", "LinkKind": 3, "File": "notes.txt", "Target": "apuntes.txt"},
        {"Kind": "External", "Name": "Adjunto", "LinkKind": "Attachment", "File": "pic.jpg"}],
      "Attachments": ["sound.wav"]})");
    d["IndexVersion"] = version;
    WriteJson(dir.File("curso.json"), d);
    BuildCourse(dir.File("curso.json"), dir.File("salida"));

    TCurso course;
    std::vector<ReadRecord> records;
    int indexVersion = 0;
    const bool ok = ReadCourseIndex(
        dir.File("salida/Index.DCD"), course,
        [&](std::unique_ptr<TCourseRecord> r, std::uint8_t kind, CourseNode parent) -> CourseNode {
          std::string f;
          if (auto* c = dynamic_cast<TCapitulo*>(r.get())) f = Cp1252ToUtf8(c->Name) + "|" + c->CourseId;
          if (auto* l = dynamic_cast<TLeccion*>(r.get())) f = Cp1252ToUtf8(l->Name) + "|" + l->FileName;
          if (auto* q = dynamic_cast<TCuestionario*>(r.get()))
            f = q->Name + "|" + q->Lines.at(0) + "," + q->Lines.at(1) + "|" + std::to_string(q->Option);
          if (auto* e = dynamic_cast<TRecursoExterno*>(r.get()))
            f = e->Name + "|" + e->Target + "|" + std::to_string(e->LinkKind);
          const int depth = parent ? static_cast<int>(reinterpret_cast<std::intptr_t>(parent)) : 0;
          records.push_back({kind, depth, f});
          return reinterpret_cast<CourseNode>(static_cast<std::intptr_t>(depth + 1));
        },
        "otra-clave", &indexVersion);
    ASSERT_TRUE(ok);
    EXPECT_EQ(indexVersion, version);
    EXPECT_EQ(Cp1252ToUtf8(course.Title), "Curso ñ");
    EXPECT_EQ(course.ExtraText, "extra");
    EXPECT_EQ(course.CourseId, "CURSO");
    EXPECT_TRUE(course.LocalLogin);
    EXPECT_TRUE(course.OnlineLogin);
    EXPECT_EQ(course.ServerUrl, "http://127.0.0.1/login");
    ASSERT_EQ(course.UserCount(), 2);
    EXPECT_EQ(course.GetUser(1)->UserName, "ana");
    EXPECT_EQ(course.GetUser(1)->Password, "2");
    EXPECT_EQ(course.LoginPicture.Width(), 8);
    EXPECT_EQ(course.BackgroundPicture.Width(), 16);

    const std::string chapterId = version >= 11 ? "PROPIO" : "CURSO";
    const std::vector<ReadRecord> expected = {
        {9, 0, "Capítulo|" + chapterId},
        {12, 1, "Lección|C:\\cursos\\lec.zip"},
        {4, 1, "Cuestionario|uno,dos|2"},
        {6, 0, ""},
        {15, 1, "Enlace|https://example.org/|1"},
        {15, 0, "Material|apuntes.txt|3"},
        {15, 0, "Adjunto|pic.jpg|2"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(records[i].kind, expected[i].kind) << i;
      EXPECT_EQ(records[i].depth, expected[i].depth) << i;
      EXPECT_EQ(records[i].fields, expected[i].fields) << i;
    }
    // The lesson archive is written under the name part of FileName; the
    // attachments under their targets.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.File("salida/lec.zip"))));
    EXPECT_EQ(EntriesBeside(dir.File("salida/Adjuntos")),
              QStringList({"apuntes.txt", "pic.jpg", "sound.wav"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("salida/zodidavudozi.ini"))));
  }
}

TEST(CourseBuilder, PasswordFileHoldsThePasswordGivenOnTheCommandLine) {
  test::TempDir dir;
  WriteJson(dir.File("curso.json"), Parse(R"({"ArchivePassword": "de-la-descripcion", "PasswordFile": true,
                                             "Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Title": "L"}}]})"));
  BuildOptions options;
  options.archivePassword = "de-la-linea";
  BuildCourse(dir.File("curso.json"), dir.File("salida"), options);
  // The environment would win over the course folder's file.
  const char* env = std::getenv(kPasswordEnvironment);
  const std::optional<std::string> saved = env ? std::optional<std::string>(env) : std::nullopt;
  unsetenv(kPasswordEnvironment);
  EXPECT_EQ(FindArchivePassword(std::nullopt, dir.File("salida")), std::optional<std::string>("de-la-linea"));
  if (saved) setenv(kPasswordEnvironment, saved->c_str(), 1);
  designer::TLeccion lesson;
  lesson.LoadFromArchive(dir.File("salida/leccion01.zip"), "de-la-linea");
  EXPECT_EQ(lesson.Title, "L");
}

// --- refusals ---------------------------------------------------------------------------

TEST(CourseBuilder, BadDescriptionsNameTheFieldAndLeaveNothingBehind) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Scenes": [{"Interactivity":
          {"Class": "TClicInteractivity", "Box": {"Left": "diez", "Top": 0, "Right": 1, "Bottom": 1}}}]}}]})",
       "campo \"Tree[0].Lesson.Scenes[0].Interactivity.Box.Left\": se esperaba un número entero"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Scenes": [{"Interactivity": {"Class": "TClick"}}]}}]})",
       "campo \"Tree[0].Lesson.Scenes[0].Interactivity.Class\": clase de interactividad desconocida"},
      {R"({"Course": {"Titel": "x"}})", "campo \"Course.Titel\": campo desconocido"},
      {R"({"Tree": []})", "campo \"Course\": falta este campo obligatorio"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Resources": [{"Class": "TRecursoImagen", "File": "no-existe.jpg"}]}}]})",
       "campo \"Tree[0].Lesson.Resources[0].File\": no existe el archivo"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Resources": [{"Class": "TRecursoImagen", "File": "notes.txt"}]}}]})",
       "campo \"Tree[0].Lesson.Resources[0].File\": se esperaba un archivo de imagen JPEG, BMP o GIF"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Scenes": [{"Placements": [{"Resource": "nada"}]}]}}]})",
       "campo \"Tree[0].Lesson.Scenes[0].Placements[0].Resource\": no hay ningún recurso con el nombre \"nada\""},
      {R"({"Course": {"Title": "Curso €"}, "Tree": [{"Kind": "Chapter", "Name": "日本"}]})",
       "campo \"Tree[0].Name\": el texto tiene caracteres que no existen en la página de códigos 1252"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Resources": [{"Class": "TRecursoPantalla", "Screen":
          {"Background": "pic.bmp", "Zones": [{"Class": "TEPZona", "Left": 0, "Top": 0, "Width": 4, "Height": 4, "CursorIndex": 21}]}}]}}]})",
       "campo \"Tree[0].Lesson.Resources[0].Screen.Zones[0].CursorIndex\": se esperaba un número entero entre 0 y 20"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Scenes": [{"Interactivity": {"Class": "TTextWriteInteractivity",
          "Prompt": {"Text": "abc", "Background": "pic.bmp", "Items": [{"Left": 0, "Width": 5, "Picture": "pic.bmp"}]}}}]}}]})",
       "campo \"Tree[0].Lesson.Scenes[0].Interactivity.Prompt.Items\": se esperaba un elemento por cada carácter"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "FileName": "a.zip", "Lesson": {}}, {"Kind": "Lesson", "FileName": "a.zip", "Lesson": {}}]})",
       "campo \"Tree[1].FileName\": otra lección ya se escribe en el archivo \"a.zip\""},
      {R"({"Course": {}, "Tree": [{"Kind": "External", "LinkKind": "Attachment", "File": "notes.txt", "Target": ".."}]})",
       "campo \"Tree[0].Target\": se esperaba un nombre de archivo"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "FileName": "index.dcd", "Lesson": {}}]})",
       "campo \"Tree[0].FileName\": el nombre \"Index.DCD\" está reservado"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Version": 20, "Scenes": [{}, {"Interactivity":
          {"Class": "TClicInteractivity", "Box": {"Left": 0, "Top": 0, "Right": 1, "Bottom": 1}}}]}}]})",
       "campo \"Tree[0].Lesson.Scenes[1]\": con la versión 20 del flujo de la lección esta escena no se vuelve a leer"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Resources": [{"Class": "TRecursoPantalla", "File": "prompt.bin"}]}}]})",
       "campo \"Tree[0].Lesson.Resources[0].File\": la pantalla no se puede leer: El formato del archivo no es reconocido"},
      {R"({"Course": {}, "PasswordFile": true})", "campo \"PasswordFile\": no hay contraseña que guardar"},
      {R"({"Course": {}, "Tree": [{"Kind": "Lesson", "Lesson": {"Scenes": [{"TimeLimit": "1 minuto"}]}}]})",
       "campo \"Tree[0].Lesson.Scenes[0].TimeLimit\": se esperaba un tiempo"},
      {"{\"Course\": {},\n  \"Tree\": [,]}", "curso.json: JSON no válido en la línea 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    test::TempDir dir;
    WriteMedia(dir);
    WriteFile(dir.File("curso.json"), QByteArray(c.json));
    const QStringList before = EntriesBeside(dir.Path());
    try {
      BuildCourse(dir.File("curso.json"), dir.File("salida"));
      ADD_FAILURE() << "built";
    } catch (const DescriptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(EntriesBeside(dir.Path()), before);
  }
}

TEST(CourseBuilder, ReplacesAnOlderCourseButNoOtherFolder) {
  test::TempDir dir;
  WriteJson(dir.File("curso.json"), Parse(R"({"Course": {"Title": "Nuevo"}})"));
  QDir().mkpath(QString::fromStdString(dir.File("curso")));
  WriteFile(dir.File("curso/Index.DCD"), "viejo");
  WriteFile(dir.File("curso/leccion-vieja.zip"), "viejo");
  BuildCourse(dir.File("curso.json"), dir.File("curso"));
  EXPECT_EQ(EntriesBeside(dir.File("curso")), QStringList({"Adjuntos", "Index.DCD"}));

  QDir().mkpath(QString::fromStdString(dir.File("documentos")));
  WriteFile(dir.File("documentos/carta.txt"), "no se toca");
  EXPECT_THROW(BuildCourse(dir.File("curso.json"), dir.File("documentos")), std::runtime_error);
  EXPECT_EQ(EntriesBeside(dir.File("documentos")), QStringList({"carta.txt"}));
  EXPECT_EQ(EntriesBeside(dir.Path()), QStringList({"curso", "curso.json", "documentos"}));

  // A course folder that holds the description itself (or its media) is not replaced.
  WriteJson(dir.File("curso/dentro.json"), Parse(R"({"Course": {}})"));
  EXPECT_THROW(BuildCourse(dir.File("curso/dentro.json"), dir.File("curso")), std::runtime_error);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.File("curso/dentro.json"))));
}

TEST(CourseBuilderProgram, ExitStatus) {
  test::TempDir dir;
  WriteJson(dir.File("bien.json"), Parse(R"({"Course": {}})"));
  WriteJson(dir.File("mal.json"), Parse(R"({"Course": {"LocalLogin": "sí"}})"));
  const struct {
    QStringList args;
    int status;
    const char* stderrText;
  } cases[] = {
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{}, 2, "se esperaban la descripción y la carpeta de salida"},
      {{"--no-existe", "a", "b"}, 2, "opción desconocida"},
      {{"--archive-password"}, 2, "falta el valor"},
      {{QString::fromStdString(dir.File("mal.json")), QString::fromStdString(dir.File("x"))}, 1,
       "campo \"Course.LocalLogin\": se esperaba true o false"},
      {{QString::fromStdString(dir.File("bien.json")), QString::fromStdString(dir.File("y")), "--archive-password", "c"},
       0, ""},
  };
  for (const auto& c : cases) {
    QProcess p;
    p.start(QStringLiteral(ZODI_BINARY_DIR "/zodidavudozi-build"), c.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString();
    EXPECT_NE(QString::fromUtf8(p.readAllStandardError()).toStdString().find(c.stderrText), std::string::npos);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("x"))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.File("y/Index.DCD"))));
}

}  // namespace
