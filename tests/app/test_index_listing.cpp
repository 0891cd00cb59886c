// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "app/CommandLine.h"
#include "app/IndexListing.h"
#include "base/Jpeg.h"
#include "base/Settings.h"
#include "base/ZipArchive.h"
#include "course/CourseIndex.h"
#include "course/CourseIndexWriter.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

constexpr const char* kPassword = "clave-de-listado-19";

CourseIndexContent Course() {
  CourseIndexContent c;
  c.VersionText = "11";
  c.Title = "T\xEDtulo";
  c.CourseId = "ID9";
  c.OnlineLogin = true;
  c.Users = {{"Ana", "secreta"}};
  auto chapter = std::make_shared<TCapitulo>();
  chapter->Name = "Uno";
  chapter->CourseId = "propio";
  auto lesson = std::make_shared<TLeccion>();
  lesson->Name = "L";
  lesson->FileName = "l.les";
  auto m1 = std::make_shared<TRecursoExterno>();
  m1->Target = "a.pdf";
  m1->LinkKind = 3;
  auto m2 = std::make_shared<TRecursoExterno>();
  m2->Target = "b.pdf";
  m2->LinkKind = 3;
  c.Records = {{kKindChapter, chapter, {{10, lesson, {}}}}, {15, m1, {}}, {15, m2, {}}};
  Bitmap pic(20, 10);
  c.LoginJpeg = EncodeJpeg(pic, 80);
  return c;
}

QJsonObject Parse(const Json& j) { return QJsonDocument::fromJson(QByteArray::fromStdString(j.Dump())).object(); }

}  // namespace

TEST(IndexListing, PrintsCourseAndTreeWithoutPasswords) {
  test::TempDir dir;
  WriteCourseIndexFile(dir.File("Index.DCD"), Course(), kPassword);
  SetArchivePassword(std::string(kPassword));
  Json out;
  EXPECT_EQ(InspectCourse(dir.Path(), out), 0);
  const std::string text = out.Dump();
  EXPECT_EQ(text.find("secreta"), std::string::npos);
  const QJsonObject o = Parse(out);
  EXPECT_EQ(o["IndexVersion"].toInt(), 11);
  const QJsonObject course = o["Course"].toObject();
  EXPECT_EQ(course["Title"].toString(), QString::fromUtf8("T\xC3\xADtulo"));
  EXPECT_TRUE(course["OnlineLogin"].toBool());
  EXPECT_EQ(course["Users"].toArray()[0].toObject().keys(), QStringList{QStringLiteral("UserName")});
  EXPECT_EQ(course["LoginPicture"].toObject()["Width"].toInt(), 20);
  EXPECT_TRUE(course["BackgroundPicture"].isNull());
  const QJsonArray tree = o["Tree"].toArray();
  ASSERT_EQ(tree.size(), 2);
  const QJsonObject chapter = tree[0].toObject();
  EXPECT_EQ(chapter["Icon"].toInt(), 9);
  EXPECT_EQ(chapter["Data"].toObject()["CourseId"].toString(), QStringLiteral("propio"));
  const QJsonObject lesson = chapter["Children"].toArray()[0].toObject();
  EXPECT_EQ(lesson["Data"].toObject()["FileName"].toString(), QStringLiteral("l.les"));
  EXPECT_EQ(lesson["Data"].toObject()["CourseId"].toString(), QStringLiteral("ID9"));
  const QJsonObject group = tree[1].toObject();
  EXPECT_EQ(group["Icon"].toInt(), 1);
  EXPECT_EQ(group["Data"].toObject()["Files"].toArray().size(), 2);
  SetArchivePassword(std::nullopt);
}

TEST(IndexListing, ProgramExitStatusAndErrors) {
  const QString program = QStringLiteral(ZODI_BINARY_DIR "/zodidavudozi");
  test::TempDir good, bad, empty;
  WriteCourseIndexFile(good.File("Index.DCD"), Course(), kPassword);
  {
    ZipWriter zip(bad.File("Index.DCD"), kPassword);
    zip.Add("Index", Bytes{'n', 'o', 'p', 'e'});
    zip.Close();
  }
  const struct {
    QStringList args;
    int status;
    const char* error;  // nullptr: no "Error" key
  } cases[] = {
      {{QStringLiteral("--inspect"), QString::fromStdString(good.Path()), QStringLiteral("--archive-password"),
        QString::fromLatin1(kPassword)}, 0, nullptr},
      {{QStringLiteral("--inspect"), QString::fromStdString(bad.Path()),
        QStringLiteral("--archive-password=") + QString::fromLatin1(kPassword)}, 1, "Archivo inv\xC3\xA1lido"},
      {{QStringLiteral("--inspect"), QString::fromStdString(empty.Path())}, 1,
       "No se encuentra el \xC3\xADndice del Curso.\rEl curso no puede ser reproducido."},
  };
  for (const auto& c : cases) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZODIDAVUDOZI_ARCHIVE_PASSWORD"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(empty.Path()));
    p.setProcessEnvironment(env);
    p.start(program, c.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString();
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_TRUE(o.contains(QStringLiteral("Tree")));
    if (c.error)
      EXPECT_EQ(o["Error"].toString(), QString::fromUtf8(c.error));
    else
      EXPECT_FALSE(o.contains(QStringLiteral("Error")));
  }
  QProcess usage;
  usage.start(program, {QStringLiteral("--no-such-option")});
  ASSERT_TRUE(usage.waitForFinished(60000));
  EXPECT_EQ(usage.exitCode(), 2);
}

TEST(CommandLineParsing, ModesAndOptions) {
  const struct {
    std::vector<std::string> args;
    CommandLine::Mode mode;
    const char* folder;
    bool error;
  } cases[] = {
      {{}, CommandLine::Mode::Play, nullptr, false},
      {{"/cd"}, CommandLine::Mode::Play, "/cd", false},
      {{"--keep-display", "/cd"}, CommandLine::Mode::Play, "/cd", false},
      {{"--inspect"}, CommandLine::Mode::Inspect, nullptr, false},
      {{"--inspect", "/cd"}, CommandLine::Mode::Inspect, "/cd", false},
      {{"--inspect-lesson", "a.les"}, CommandLine::Mode::InspectLesson, nullptr, false},
      {{"--inspect-lesson"}, CommandLine::Mode::InspectLesson, nullptr, true},
      {{"--help"}, CommandLine::Mode::Help, nullptr, false},
      {{"--version"}, CommandLine::Mode::Version, nullptr, false},
      {{"--archive-password"}, CommandLine::Mode::Play, nullptr, true},
      {{"/a", "/b"}, CommandLine::Mode::Play, "/a", true},
      {{"--frobnicate"}, CommandLine::Mode::Play, nullptr, true},
      {{"--no-progress", "/cd"}, CommandLine::Mode::Play, "/cd", false},
      {{"--progress"}, CommandLine::Mode::Progress, nullptr, false},
      {{"--progress", "/cd", "--csv"}, CommandLine::Mode::Progress, "/cd", false},
      {{"--csv", "/cd"}, CommandLine::Mode::Play, "/cd", true},
      {{"--play", "a.zip", "--resume"}, CommandLine::Mode::PlayLesson, nullptr, false},
      {{"--play", "a.zip", "--resume", "--scene", "2"}, CommandLine::Mode::PlayLesson, nullptr, true},
      {{"--resume", "/cd"}, CommandLine::Mode::Play, "/cd", true},
  };
  for (const auto& c : cases) {
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.mode, c.mode);
    EXPECT_EQ(!cl.error.empty(), c.error);
    if (c.folder) {
      EXPECT_EQ(cl.courseFolder.value_or(""), c.folder);
    }
  }
  EXPECT_EQ(ParseCommandLine({"--archive-password", "x y"}).archivePassword.value_or(""), "x y");
  const CommandLine html = ParseCommandLine({"--html-layout", "t.html", "--width", "300"});
  EXPECT_EQ(html.mode, CommandLine::Mode::HtmlLayout);
  EXPECT_EQ(html.modeArguments, (std::vector<std::string>{"t.html", "--width", "300"}));
  const CommandLine inspectSwf = ParseCommandLine({"--inspect-swf", "a.swf", "--no-progress"});
  EXPECT_EQ(inspectSwf.mode, CommandLine::Mode::InspectSwf);
  EXPECT_EQ(inspectSwf.modeArguments, (std::vector<std::string>{"a.swf"}));
  const CommandLine renderSwf = ParseCommandLine({"--render-swf", "a.swf", "--frame", "2", "--out", "f.png"});
  EXPECT_EQ(renderSwf.mode, CommandLine::Mode::RenderSwf);
  EXPECT_EQ(renderSwf.modeArguments, (std::vector<std::string>{"a.swf", "--frame", "2", "--out", "f.png"}));
}
