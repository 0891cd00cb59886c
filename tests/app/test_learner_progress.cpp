// SPDX-License-Identifier: GPL-3.0-or-later
// Learner progress through the player and the catalogue, on real SQLite files
// in temporary folders: what a played lesson records, the question that
// resumes it, the marks of the catalogue, the off switch, a damaged file, a
// lock held by another program, a data folder that cannot be written, a full
// disk, and the report command.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "app/CatalogueWindow.h"
#include "app/LearnerProgress.h"
#include "app/LessonOpening.h"
#include "app/MessageBoxes.h"
#include "app/ProgressMarks.h"
#include "app/ProgressReportCommand.h"
#include "base/Settings.h"
#include "course/CourseIndexWriter.h"
#include "player/PlayerFixtures.h"
#include "player/PlayerObserver.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

namespace zodi {
namespace {

using progress::SceneOutcome;
using test::PlayerHarness;
using test::SetKind;

constexpr const char* kPassword = "clave-de-pruebas-19";

// Four scenes: nothing to do; Enter (three attempts); Enter with one attempt,
// so a wrong key leads to the solution; nothing to do (the last).
std::unique_ptr<designer::TLeccion> FourScenes() {
  auto lesson = test::EmptyLesson(4);
  lesson->Title = "Primera";
  for (int i : {1, 2}) {
    auto& scene = *lesson->GetScene(i);
    SetKind<TKeyPressInteractivity>(scene).Key = 13;
    scene.TimeLimit = 0;
    scene.WaitForNext = 1;
  }
  lesson->GetScene(2)->ErrorLimit = 1;
  return lesson;
}

// Sets an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

class LearnerProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    path = data.File("zodidavudozi/progress.sqlite");
    SetMessageBoxHook([this](MessageBoxKind, const QString&, const QString& text) { boxes << text; });
    EnableProgress(path, 50);
    SetProgressCourse("C1", "Curso de prueba");
    SetProgressLearner("ana");
  }
  void TearDown() override {
    DisableProgress();
    SetMessageBoxHook({});
    SetResumeQuestion({});
    SetLessonPlayer({});
    SetArchivePassword(std::nullopt);
    CurrentCourse.reset();
  }
  progress::LessonKey Key(const char* lesson = "leccion1.zip") const {
    return {"C1", "Curso de prueba", "ana", lesson};
  }
  std::optional<progress::LessonProgress> Stored(const char* lesson = "leccion1.zip") {
    auto store = progress::ProgressStore::OpenForReading(path, 100);
    if (!store) return std::nullopt;
    return store->Lesson(Key(lesson));
  }
  static void Next(PlayerHarness& h) {
    h.viewer->btSiguiente->click();
    h.Settle();
  }
  static void Leave(PlayerHarness& h) {
    h.viewer->btSalir->click();
    h.Settle();
  }

  test::TempDir data;
  std::string path;
  QStringList boxes;
};

TEST_F(LearnerProgress, APlayedLessonRecordsEverySceneAndItsCompletion) {
  auto lesson = FourScenes();
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    ASSERT_TRUE(recording.Active());
    PlayerHarness h(*lesson);
    Next(h);
    // Scene 1: a wrong key, then Enter after two seconds.
    h.Key(Qt::Key_A);
    h.Advance(2000);
    h.Key(Qt::Key_Return);
    ASSERT_TRUE(h.viewer->btSiguiente->isEnabled());
    // While scene 2 plays, scene 1 is already on file.
    Next(h);
    auto midway = Stored();
    ASSERT_TRUE(midway);
    EXPECT_EQ(midway->resumeScene, 2);
    EXPECT_EQ(midway->scenes.size(), 2u);
    // Scene 2: the one attempt fails; the limit message closes and the
    // solution follows.
    h.Key(Qt::Key_A);
    h.Advance(30000);
    ASSERT_TRUE(h.viewer->btSiguiente->isEnabled());
    Next(h);
    Leave(h);
  }
  EXPECT_EQ(PlayerObserver(), nullptr);
  auto p = Stored();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->lessonTitle, "Primera");
  EXPECT_EQ(p->sceneCount, 4);
  EXPECT_TRUE(p->IsCompleted());
  EXPECT_EQ(p->furthestScene, 3);
  ASSERT_EQ(p->scenes.size(), 4u);
  const struct {
    SceneOutcome outcome;
    int wrong, limits;
  } expected[] = {{SceneOutcome::Seen, 0, 0}, {SceneOutcome::Right, 1, 0}, {SceneOutcome::Solution, 1, 1},
                  {SceneOutcome::Seen, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p->scenes[i].scene, i);
    EXPECT_EQ(p->scenes[i].outcome, expected[i].outcome) << i;
    EXPECT_EQ(p->scenes[i].wrongAttempts, expected[i].wrong) << i;
    EXPECT_EQ(p->scenes[i].limits, expected[i].limits) << i;
  }
  EXPECT_EQ(p->scenes[1].timeMs, 2000);
  EXPECT_EQ(p->scenes[2].timeMs, 30000);
  EXPECT_EQ(p->timeMs, 32000);
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LearnerProgress, ALessonLeftHalfWayAsksToContinueThere) {
  auto lesson = FourScenes();
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    PlayerHarness h(*lesson);
    Next(h);
    Leave(h);  // scene 1 skipped
  }
  auto p = Stored();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->IsCompleted());
  EXPECT_EQ(p->resumeScene, 1);
  EXPECT_EQ(p->scenes[1].outcome, SceneOutcome::Skipped);

  std::vector<int> asked;
  for (bool answer : {true, false}) {
    SetResumeQuestion([&](int n) {
      asked.push_back(n);
      return answer;
    });
    EXPECT_EQ(AskStartScene(QStringLiteral("leccion1.zip"), 4), answer ? 1 : 0);
  }
  EXPECT_EQ(asked, (std::vector<int>{2, 2}));
  EXPECT_EQ(ResumeQuestionText(2),
            QString::fromUtf8("¿Desea continuar en la escena 2 o empezar desde el principio?"));
  // A lesson that now has a single scene starts at it, without a question.
  asked.clear();
  EXPECT_EQ(AskStartScene(QStringLiteral("leccion1.zip"), 1), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(RecordedStartScene(QStringLiteral("leccion1.zip"), 4), 1);
  // Lessons never opened and other learners ask nothing.
  EXPECT_EQ(AskStartScene(QStringLiteral("otra.zip"), 4), 0);
  SetProgressLearner("benito");
  EXPECT_EQ(AskStartScene(QStringLiteral("leccion1.zip"), 4), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(LearnerProgress, SwitchedOffNothingIsReadOrWritten) {
  DisableProgress();
  auto lesson = FourScenes();
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    EXPECT_FALSE(recording.Active());
    EXPECT_EQ(PlayerObserver(), nullptr);
    PlayerHarness h(*lesson);
    Next(h);
    Leave(h);
  }
  EXPECT_EQ(AskStartScene(QStringLiteral("leccion1.zip"), 4), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data.File("zodidavudozi"))));
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LearnerProgress, SettingsSwitchItOffInTheOrderOfThePassword) {
  test::TempDir course, config;
  ScopedEnv env("XDG_CONFIG_HOME", config.Path());
  const std::string courseIni = course.File("zodidavudozi.ini");
  const std::string userIni = config.File("zodidavudozi/zodidavudozi.ini");
  QDir().mkpath(QString::fromStdString(config.File("zodidavudozi")));
  const struct {
    bool option;
    const char* courseText;  // nullptr: no file
    const char* userText;
    bool enabled;
  } cases[] = {
      {false, nullptr, nullptr, true},
      {true, nullptr, nullptr, false},
      {false, "Progress=0\n", nullptr, false},
      {false, nullptr, "[Settings]\nProgress=0\n", false},
      {false, "Progress=1\n", "Progress=0\n", true},
      {false, "Progress=tal vez\n", "Progress=0\n", false},
      {true, "Progress=1\n", nullptr, false},
  };
  for (const auto& c : cases) {
    QFile::remove(QString::fromStdString(courseIni));
    QFile::remove(QString::fromStdString(userIni));
    if (c.courseText) std::ofstream(courseIni) << c.courseText;
    if (c.userText) std::ofstream(userIni) << c.userText;
    EXPECT_EQ(FindProgressEnabled(c.option, course.Path()), c.enabled)
        << c.option << " " << (c.courseText ? c.courseText : "-") << " " << (c.userText ? c.userText : "-");
  }
}

TEST_F(LearnerProgress, ADamagedFileIsKeptAsideWithOneMessageAndPlayingRecords) {
  QDir().mkpath(QString::fromStdString(data.File("zodidavudozi")));
  std::ofstream(path) << "no es una base de datos";
  auto lesson = FourScenes();
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    EXPECT_TRUE(recording.Active());
    PlayerHarness h(*lesson);
    Next(h);
    Leave(h);
  }
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8("El registro del progreso estaba dañado"))) << boxes[0].toStdString();
  const QStringList aside = QDir(QString::fromStdString(data.File("zodidavudozi")))
                                .entryList({QStringLiteral("progress-damaged-*.sqlite")}, QDir::Files);
  EXPECT_EQ(aside.size(), 1);
  EXPECT_TRUE(Stored());
}

TEST_F(LearnerProgress, ALockHeldByAnotherProgramPlaysWithoutRecordingAndSaysSoOnce) {
  auto lesson = FourScenes();
  ASSERT_TRUE(ProgressDatabase());  // the file exists
  // The lock comes while the lesson plays: the scene change waits briefly,
  // then the lesson plays on; the message waits for the player to close.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    ASSERT_TRUE(recording.Active());
    PlayerHarness h(*lesson);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Next(h);
    Next(h);
    EXPECT_EQ(h.viewer->SceneIndex, 1);
    EXPECT_TRUE(boxes.isEmpty());
    Leave(h);
  }
  ShowPendingProgressMessages();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("en uso por otro programa"))) << boxes[0].toStdString();
  // Another lesson opened while the lock stays: nothing recorded, nothing more said.
  {
    LessonRecording recording(QStringLiteral("leccion2.zip"), *lesson);
    EXPECT_FALSE(recording.Active());
  }
  ShowPendingProgressMessages();
  EXPECT_EQ(boxes.size(), 1);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // With the lock gone the next lesson records again.
  {
    LessonRecording recording(QStringLiteral("leccion2.zip"), *lesson);
    EXPECT_TRUE(recording.Active());
  }
  EXPECT_TRUE(Stored("leccion2.zip"));
  EXPECT_FALSE(Stored()->IsCompleted());
}

TEST_F(LearnerProgress, ADataFolderThatCannotBeWrittenPlaysWithoutRecording) {
  // The data folder's place is taken by a file.
  std::ofstream(data.File("zodidavudozi")) << "x";
  auto lesson = FourScenes();
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    EXPECT_FALSE(recording.Active());
    PlayerHarness h(*lesson);
    Next(h);
    EXPECT_EQ(h.viewer->SceneIndex, 1);
    Leave(h);
  }
  EXPECT_EQ(AskStartScene(QStringLiteral("leccion1.zip"), 4), 0);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8("No se puede escribir el registro del progreso")))
      << boxes[0].toStdString();
}

// The disk is full at the very first start: the lesson plays without
// recording, the message says why, and no empty database is left for the
// next start.
TEST_F(LearnerProgress, AFullDiskAtTheFirstStartSaysWhyAndLeavesNoFile) {
  const struct {
    test::FullDisk disk;
    const char* message;
  } cases[] = {
      {test::FullDisk::NoSpace, "No queda espacio en el disco para el registro del progreso en "},
      {test::FullDisk::SizeLimit, "No se puede crear el registro del progreso en "},
  };
  const std::string folder = data.File("zodidavudozi");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(test::FullDiskName(c.disk));
    const auto seen = test::OnFullDisk(c.disk, folder, {}, [&] {
      auto lesson = FourScenes();
      bool active = false;
      {
        LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
        active = recording.Active();
      }
      return std::string(active ? "recording" : "not recording") + "\n" +
             (QFile::exists(QString::fromStdString(path)) ? "file" : "no file") + "\n" + boxes.join("\n").toStdString();
    });
    if (!seen) continue;
    ++ran;
    const QStringList facts = QString::fromStdString(*seen).split(QLatin1Char('\n'));
    ASSERT_EQ(facts.size(), 3) << *seen;
    EXPECT_EQ(facts[0].toStdString(), "not recording");
    EXPECT_EQ(facts[1].toStdString(), "no file");
    EXPECT_TRUE(facts[2].startsWith(QString::fromUtf8(c.message))) << facts[2].toStdString();
    EXPECT_TRUE(facts[2].endsWith(QString::fromUtf8("Las lecciones se reproducen sin anotar el progreso.")))
        << facts[2].toStdString();
  }
  if (ran < static_cast<int>(std::size(cases))) GTEST_SKIP() << "no tmpfs can be mounted here";
}

TEST_F(LearnerProgress, TheCatalogueMarksLessonsAndAsksBeforeContinuing) {
  test::TempDir course;
  const QString folder = QString::fromStdString(course.Path());
  SetArchivePassword(std::string(kPassword));
  CourseIndexContent c;
  c.Title = "Curso de prueba";
  c.CourseId = "C1";
  auto lessonEntry = [](const char* name, const char* file) {
    auto l = std::make_shared<TLeccion>();
    l->Name = name;
    l->FileName = file;
    return l;
  };
  c.Records = {{10, lessonEntry("Uno", "uno.les"), {}},
               {11, lessonEntry("Dos", "dos.les"), {}},
               {12, lessonEntry("Tres", "tres.les"), {}}};
  WriteCourseIndexFile(course.File("Index.DCD"), c, kPassword);
  FourScenes()->SaveToArchive(course.File("uno.les"), kPassword);
  {
    auto store = ProgressDatabase();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->LessonOpened(Key("dos.les"), "Dos", 4, "2027-03-12T12:00:00Z"));
    ASSERT_TRUE(store->RecordSceneChange(Key("dos.les"), progress::SceneRecord{3, SceneOutcome::Seen, 0, 0, 10}, -1,
                                         true, "2027-03-12T12:00:00Z"));
  }
  TfrmAulamar w(folder);
  ASSERT_TRUE(w.FormCreate());
  SetProgressCourse(*CurrentCourse);
  ShowProgressMarks(w);
  auto item = [&](const char* name) {
    return w.Contenidos->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
  };
  EXPECT_EQ(ItemProgressState(item("Uno")), QStringLiteral("not-started"));
  EXPECT_EQ(item("Uno")->toolTip(0), QStringLiteral("No iniciada"));
  EXPECT_EQ(ItemProgressState(item("Dos")), QStringLiteral("completed"));
  EXPECT_EQ(item("Dos")->toolTip(0), QStringLiteral("Completada el 12/03/2027"));
  // The mark is drawn over the icon; the node keeps its kind's icon index.
  EXPECT_EQ(TfrmAulamar::ItemIcon(item("Dos")), 11);
  EXPECT_NE(item("Dos")->icon(0).pixmap(16, 16).toImage(), w.TreeImages[11].pixmap(16, 16).toImage());
  EXPECT_EQ(item("Uno")->icon(0).pixmap(16, 16).toImage(), w.TreeImages[10].pixmap(16, 16).toImage());
  // Hovering a lesson shows its state.
  w.show();
  const QPoint at = w.Contenidos->visualItemRect(item("Dos")).center();
  QHelpEvent help(QEvent::ToolTip, at, w.Contenidos->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(w.Contenidos->viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Completada el 12/03/2027"));
  QToolTip::hideText();

  // Lesson one is played to its third scene and left there.
  std::vector<int> starts;
  SetLessonPlayer([&](designer::TLeccion& lesson, int first) {
    starts.push_back(first);
    PlayerHarness h(lesson, first);
    if (first == 0) {
      Next(h);
      h.Key(Qt::Key_Return);
      Next(h);
    }
    Leave(h);
  });
  w.SetLessonOpener(OpenLessonArchive);
  std::vector<int> asked;
  SetResumeQuestion([&](int n) {
    asked.push_back(n);
    return true;
  });
  w.Contenidos->setCurrentItem(item("Uno"));
  w.btVisualizarClick();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(ItemProgressState(item("Uno")), QStringLiteral("in-progress"));
  EXPECT_EQ(item("Uno")->toolTip(0), QStringLiteral("En curso: escena 3 de 4"));
  // Opened again: the question, and the lesson continues at scene 2.
  w.btVisualizarClick();
  EXPECT_EQ(asked, std::vector<int>{3});
  EXPECT_EQ(starts, (std::vector<int>{0, 2}));
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

TEST_F(LearnerProgress, TheReportCommandPrintsTheCourseOrSaysWhyNot) {
  ScopedEnv env("XDG_DATA_HOME", data.Path());
  test::TempDir course;  // no index: the folder names the course
  const std::string folder = QDir(QString::fromStdString(course.Path())).absolutePath().toStdString();
  SetProgressCourse("", folder);
  EnableProgress(DefaultProgressDatabasePath(), 50);
  auto lesson = FourScenes();
  {
    LessonRecording recording(QStringLiteral("leccion1.zip"), *lesson);
    PlayerHarness h(*lesson);
    Next(h);
    Leave(h);
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunProgressReport(folder, true, false, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\"learner\": \"ana\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"resumeScene\": 1"), std::string::npos) << out.str();
  std::ostringstream csv;
  EXPECT_EQ(RunProgressReport(folder, true, true, csv, err), 0);
  EXPECT_NE(csv.str().find(",ana,leccion1.zip,Primera,4,in-progress,"), std::string::npos) << csv.str();
  std::ostringstream off, offErr;
  EXPECT_EQ(RunProgressReport(folder, false, false, off, offErr), 1);
  EXPECT_TRUE(off.str().empty());
  EXPECT_FALSE(offErr.str().empty());
  // A folder that is no course (no index, nothing recorded there) and a
  // folder that does not exist fail with a message.
  test::TempDir other;
  for (const std::string& notACourse : {other.Path(), other.Path() + "/no/such/folder"}) {
    std::ostringstream none, noneErr;
    EXPECT_EQ(RunProgressReport(notACourse, true, false, none, noneErr), 1) << notACourse;
    EXPECT_TRUE(none.str().empty()) << none.str();
    EXPECT_NE(noneErr.str().find(notACourse), std::string::npos) << noneErr.str();
  }
}

}  // namespace
}  // namespace zodi
