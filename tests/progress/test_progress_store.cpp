// SPDX-License-Identifier: GPL-3.0-or-later
// The progress store on real SQLite files in temporary folders: recording,
// the schema migration, damaged and foreign files, locks held by another
// connection or process, folders that cannot be written, a full disk, and the
// reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "progress/ProgressReport.h"
#include "progress/ProgressStore.h"
#include "support/FullDisk.h"

namespace zodi::progress {
namespace {

const char* const kNow = "2027-03-12T10:15:00Z";
const LessonKey kKey{"CURSO-1", "Curso de prueba", "ana", "leccion1.zip"};

struct TempData {
  QTemporaryDir dir;
  std::string Path(const char* name = "progress.sqlite") const { return dir.filePath(name).toStdString(); }
};

std::unique_ptr<ProgressStore> OpenReady(const std::string& path) {
  auto opened = ProgressStore::Open(path, 2000, kNow);
  EXPECT_EQ(opened.status, OpenStatus::Ready) << opened.detail;
  return std::move(opened.store);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
}

int UserVersion(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
  const int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return v;
}

// A database of the first schema (no scene count, no times) with one lesson
// of ana's: resumed at scene 4, scene 3 done right after two wrong attempts.
void MakeVersionOne(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db,
       "CREATE TABLE courses(id INTEGER PRIMARY KEY, course_id TEXT NOT NULL, title TEXT NOT NULL,"
       " UNIQUE(course_id, title));"
       "CREATE TABLE learners(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
       "CREATE TABLE lessons(id INTEGER PRIMARY KEY, course INTEGER NOT NULL REFERENCES courses(id),"
       " learner INTEGER NOT NULL REFERENCES learners(id), lesson TEXT NOT NULL, title TEXT NOT NULL DEFAULT '',"
       " first_opened TEXT, last_opened TEXT, furthest_scene INTEGER NOT NULL DEFAULT -1,"
       " resume_scene INTEGER NOT NULL DEFAULT 0, completed TEXT, UNIQUE(course, learner, lesson));"
       "CREATE TABLE scenes(lesson INTEGER NOT NULL REFERENCES lessons(id), scene INTEGER NOT NULL,"
       " outcome TEXT NOT NULL, wrong_attempts INTEGER NOT NULL DEFAULT 0, limits INTEGER NOT NULL DEFAULT 0,"
       " PRIMARY KEY(lesson, scene));"
       "INSERT INTO courses VALUES(1, 'CURSO-1', 'Curso de prueba');"
       "INSERT INTO learners VALUES(1, 'ana');"
       "INSERT INTO lessons VALUES(1, 1, 1, 'leccion1.zip', 'Primera', '2027-01-01T10:00:00Z',"
       " '2027-01-02T10:00:00Z', 4, 4, NULL);"
       "INSERT INTO scenes VALUES(1, 3, 'right', 2, 0);"
       "PRAGMA application_id=1515144272; PRAGMA user_version=1;");
  sqlite3_close(db);
}

SceneRecord Scene(int index, SceneOutcome outcome, int wrong = 0, int limits = 0, std::int64_t ms = 1000) {
  return SceneRecord{index, outcome, wrong, limits, ms};
}

TEST(ProgressStore, RecordsALessonPlayedThroughAndKeepsTheBestOutcome) {
  TempData t;
  auto store = OpenReady(t.Path());
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->LessonOpened(kKey, "Primera", 3, "2027-03-10T09:00:00Z"));
  ASSERT_TRUE(store->RecordSceneChange(kKey, std::nullopt, 0, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Seen), 1, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(1, SceneOutcome::Solution, 3, 1, 20000), 2, false, kNow));
  auto p = store->Lesson(kKey);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->IsCompleted());
  EXPECT_EQ(p->resumeScene, 2);
  EXPECT_EQ(p->furthestScene, 2);
  // Back to scene 1, done right this time, then the last scene is left.
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(2, SceneOutcome::Skipped), 1, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(1, SceneOutcome::Right, 1), 2, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(2, SceneOutcome::Right), -1, true, "2027-03-12T11:00:00Z"));
  // A later play keeps the first completion and the better outcomes.
  ASSERT_TRUE(store->LessonOpened(kKey, "Primera", 3, "2027-03-13T08:00:00Z"));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Skipped), 1, false, "2027-03-13T08:00:00Z"));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(1, SceneOutcome::Skipped), -1, true, "2027-03-13T08:05:00Z"));

  p = store->Lesson(kKey);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->lessonTitle, "Primera");
  EXPECT_EQ(p->sceneCount, 3);
  EXPECT_EQ(p->firstOpened, "2027-03-10T09:00:00Z");
  EXPECT_EQ(p->lastOpened, "2027-03-13T08:00:00Z");
  EXPECT_EQ(p->completed, "2027-03-12T11:00:00Z");
  EXPECT_EQ(p->furthestScene, 2);
  EXPECT_EQ(p->resumeScene, 1);
  EXPECT_EQ(p->timeMs, 20000 + 6 * 1000);
  ASSERT_EQ(p->scenes.size(), 3u);
  EXPECT_EQ(p->scenes[0].outcome, SceneOutcome::Seen);
  EXPECT_EQ(p->scenes[1].outcome, SceneOutcome::Right);
  EXPECT_EQ(p->scenes[1].wrongAttempts, 4);
  EXPECT_EQ(p->scenes[1].limits, 1);
  EXPECT_EQ(p->scenes[2].outcome, SceneOutcome::Right);

  // Another learner of the same course is kept apart.
  LessonKey other = kKey;
  other.learner = "benito";
  EXPECT_FALSE(store->Lesson(other));
  EXPECT_EQ(store->LessonsOf(kKey.courseId, kKey.courseTitle, "ana").size(), 1u);
  EXPECT_TRUE(store->LessonsOf(kKey.courseId, kKey.courseTitle, "benito").empty());
}

TEST(ProgressStore, ResumeSceneStaysInsideALessonWhoseSceneCountChanged) {
  LessonProgress p;
  p.resumeScene = 9;
  EXPECT_EQ(p.ResumeSceneWithin(12), 9);
  EXPECT_EQ(p.ResumeSceneWithin(5), 4);
  EXPECT_EQ(p.ResumeSceneWithin(0), 0);
}

TEST(ProgressStore, MigratesAVersionOneDatabaseForward) {
  TempData t;
  const std::string path = t.Path();
  MakeVersionOne(path);
  auto store = OpenReady(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(UserVersion(path), ProgressStore::kSchemaVersion);
  auto p = store->Lesson(kKey);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->resumeScene, 4);
  EXPECT_EQ(p->sceneCount, 0);  // not known before
  ASSERT_EQ(p->scenes.size(), 1u);
  EXPECT_EQ(p->scenes[0].wrongAttempts, 2);
  EXPECT_EQ(p->scenes[0].timeMs, 0);
  // The migrated file records like a new one.
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(4, SceneOutcome::Right, 0, 0, 3000), 5, false, kNow));
  EXPECT_EQ(store->Lesson(kKey)->timeMs, 3000);
}

TEST(ProgressStore, DamagedOrForeignFilesAreKeptAsideAndANewOneStarted) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"not a database", [](const std::string& p) { std::ofstream(p) << "esto no es una base de datos\n"; }},
      {"another program's database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         Exec(db, "CREATE TABLE agenda(nombre TEXT); INSERT INTO agenda VALUES('x');");
         sqlite3_close(db);
       }},
      {"ours, with a page overwritten",
       [](const std::string& p) {
         {
           auto store = ProgressStore::Open(p, 2000, kNow).store;
           ASSERT_TRUE(store);
           for (int i = 0; i < 40; ++i) {
             LessonKey k = kKey;
             k.lesson = "leccion" + std::to_string(i) + ".zip";
             ASSERT_TRUE(store->LessonOpened(k, std::string(400, 'x'), 10, kNow));
           }
         }
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 * 3);
         const std::string junk(4096, '\x5A');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
  };
  for (const Case& c : cases) {
    TempData t;
    const std::string path = t.Path();
    c.make(path);
    const std::string before = ReadAll(path);
    auto opened = ProgressStore::Open(path, 2000, kNow);
    ASSERT_EQ(opened.status, OpenStatus::Recreated) << c.name << ": " << opened.detail;
    ASSERT_TRUE(opened.store) << c.name;
    EXPECT_EQ(opened.keptAside, t.Path("progress-damaged-20270312-101500.sqlite")) << c.name;
    EXPECT_EQ(ReadAll(opened.keptAside), before) << c.name;
    EXPECT_TRUE(opened.store->LessonOpened(kKey, "Primera", 3, kNow)) << c.name;
    EXPECT_TRUE(opened.store->Lesson(kKey)) << c.name;
    opened.store.reset();
    // The next start finds a sound file.
    EXPECT_EQ(ProgressStore::Open(path, 2000, kNow).status, OpenStatus::Ready) << c.name;
  }
}

TEST(ProgressStore, ADatabaseOfANewerSchemaIsLeftAlone) {
  TempData t;
  const std::string path = t.Path();
  OpenReady(path);
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA user_version=99");
    sqlite3_close(db);
  }
  const std::string before = ReadAll(path);
  auto opened = ProgressStore::Open(path, 2000, kNow);
  EXPECT_EQ(opened.status, OpenStatus::TooNew);
  EXPECT_FALSE(opened.store);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_FALSE(ProgressStore::OpenForReading(path, 100));
}

TEST(ProgressStore, ALockHeldTooLongFailsAfterTheBusyTimeout) {
  TempData t;
  const std::string path = t.Path();
  auto store = ProgressStore::Open(path, 50, kNow).store;
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->LessonOpened(kKey, "Primera", 3, kNow));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  Exec(other, "BEGIN EXCLUSIVE");
  EXPECT_FALSE(store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Right), 1, false, kNow));
  EXPECT_TRUE(store->LastErrorWasBusy());
  // A second program opening meanwhile is told the same.
  EXPECT_EQ(ProgressStore::Open(path, 50, kNow).status, OpenStatus::Busy);
  Exec(other, "ROLLBACK");
  sqlite3_close(other);
  // Once the lock is gone the store records again.
  EXPECT_TRUE(store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Right), 1, false, kNow));
}

TEST(ProgressStore, TwoProcessesWritingAtOnceLoseNothing) {
  TempData t;
  const std::string path = t.Path();
  OpenReady(path);
  constexpr int kScenes = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // Only SQLite runs in the child, which leaves without running anything
      // of the parent's.
      auto store = ProgressStore::Open(path, 10000, kNow).store;
      LessonKey k = kKey;
      k.learner = c == 0 ? "ana" : "benito";
      bool ok = store && store->LessonOpened(k, "Primera", kScenes + 1, kNow);
      for (int i = 0; ok && i < kScenes; ++i)
        ok = store->RecordSceneChange(k, Scene(i, SceneOutcome::Right, 1, 0, 10), i + 1, false, kNow);
      store.reset();
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto store = OpenReady(path);
  const auto rows = store->Report(kKey.courseId, kKey.courseTitle);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    EXPECT_EQ(r.progress.scenes.size(), static_cast<std::size_t>(kScenes)) << r.learner;
    EXPECT_EQ(r.progress.resumeScene, kScenes) << r.learner;
    EXPECT_EQ(r.progress.timeMs, kScenes * 10) << r.learner;
  }
}

TEST(ProgressStore, AFolderThatCannotBeWrittenGivesNoStore) {
  TempData t;
  // The data folder's place is taken by a file.
  std::ofstream(t.Path("zodidavudozi")) << "x";
  auto opened = ProgressStore::Open(t.Path("zodidavudozi/progress.sqlite"), 100, kNow);
  EXPECT_EQ(opened.status, OpenStatus::ReadOnly);
  EXPECT_FALSE(opened.store);
}

TEST(ProgressStore, AReadOnlyFolderKeepsItsDatabaseUntouched) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempData t;
  const std::string folder = t.Path("datos");
  const std::string path = folder + "/progress.sqlite";
  {
    auto store = ProgressStore::Open(path, 100, kNow).store;
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->LessonOpened(kKey, "Primera", 3, kNow));
  }
  chmod(folder.c_str(), 0555);
  chmod(path.c_str(), 0444);
  auto opened = ProgressStore::Open(path, 100, kNow);
  // Nothing can be recorded; what was recorded can still be read.
  if (opened.store) {
    EXPECT_FALSE(opened.store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Right), 1, false, kNow));
  }
  auto reading = ProgressStore::OpenForReading(path, 100);
  ASSERT_TRUE(reading);
  EXPECT_TRUE(reading->Lesson(kKey));
  chmod(folder.c_str(), 0755);
  chmod(path.c_str(), 0644);
}

const char* StatusName(OpenStatus status) {
  switch (status) {
    case OpenStatus::Ready: return "Ready";
    case OpenStatus::Recreated: return "Recreated";
    case OpenStatus::Busy: return "Busy";
    case OpenStatus::ReadOnly: return "ReadOnly";
    case OpenStatus::TooNew: return "TooNew";
    case OpenStatus::Full: return "Full";
    case OpenStatus::Failed: return "Failed";
  }
  return "?";
}

// The files of the database at `path` that are there, by name.
std::string FilesOf(const std::string& path) {
  std::string names;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    if (access((path + suffix).c_str(), F_OK) == 0) names += path.substr(path.rfind('/') + 1) + suffix + " ";
  return names;
}

// What a child process on a full disk saw, one fact a line.
std::string Lines(std::initializer_list<std::string> facts) {
  std::string text;
  for (const auto& f : facts) text += f + "\n";
  return text;
}
std::vector<std::string> Facts(const std::string& text) {
  std::vector<std::string> facts;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) facts.push_back(line);
  return facts;
}

struct FullDiskCase {
  test::FullDisk disk;
  OpenStatus status;  // of a database that cannot be made or migrated
  const char* cause;  // SQLite's text
};
const FullDiskCase kFullDisks[] = {
    {test::FullDisk::NoSpace, OpenStatus::Full, "database or disk is full"},
    {test::FullDisk::SizeLimit, OpenStatus::Failed, "disk I/O error"},
};

// The first start with the disk full: SQLite's own cause is given (not the
// complaint of a rollback after it) and no file is left behind.
TEST(ProgressStore, ANewDatabaseThatCannotBeMadeLeavesNoFileAndSaysWhy) {
  using ::testing::HasSubstr;
  using ::testing::Not;
  int ran = 0;
  for (const auto& c : kFullDisks) {
    SCOPED_TRACE(test::FullDiskName(c.disk));
    TempData t;
    const std::string folder = t.Path("datos");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/progress.sqlite";
    const auto seen = test::OnFullDisk(c.disk, folder, {}, [&] {
      const auto opened = ProgressStore::Open(path, 100, kNow);
      return Lines({StatusName(opened.status), opened.detail, opened.store ? "store" : "no store", FilesOf(path)});
    });
    if (!seen) continue;
    ++ran;
    const auto facts = Facts(*seen);
    ASSERT_EQ(facts.size(), 4u) << *seen;
    EXPECT_EQ(facts[0], StatusName(c.status));
    EXPECT_THAT(facts[1], HasSubstr(c.cause));
    EXPECT_THAT(facts[1], Not(HasSubstr("rollback")));
    EXPECT_EQ(facts[2], "no store");
    EXPECT_EQ(facts[3], "");
  }
  if (ran < static_cast<int>(std::size(kFullDisks))) GTEST_SKIP() << "no tmpfs can be mounted here";
}

// Files that were there before a full disk stay as they were: an empty one
// (as a start that failed before left it), one that needs migrating, and a
// current one that only fails to record. A learner's name
// too big for the memory cache fails in the middle of a statement rather than
// at the commit; its cause is said too.
TEST(ProgressStore, AFullDiskNeverRemovesADatabaseThatWasThere) {
  using ::testing::HasSubstr;
  using ::testing::Not;
  int ran = 0;
  for (const auto& c : kFullDisks) {
    SCOPED_TRACE(test::FullDiskName(c.disk));
    TempData t;
    const std::string folder = t.Path("datos");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string empty = folder + "/empty.sqlite";
    const std::string old = folder + "/old.sqlite";
    const std::string current = folder + "/progress.sqlite";
    const auto prepare = [&] {
      std::ofstream{empty};
      MakeVersionOne(old);
      auto store = ProgressStore::Open(current, 100, kNow).store;
      if (store) store->LessonOpened(kKey, "Primera", 3, kNow);
    };
    const auto seen = test::OnFullDisk(c.disk, folder, prepare, [&] {
      const std::string oldBefore = ReadAll(old), currentBefore = ReadAll(current);
      const auto begun = ProgressStore::Open(empty, 100, kNow);
      const auto migrated = ProgressStore::Open(old, 100, kNow);
      auto opened = ProgressStore::Open(current, 100, kNow);
      std::string recorded = "no store", big = "no store";
      if (opened.store) {
        LessonKey huge = kKey;
        huge.learner = std::string(3 << 20, 'a');
        big = opened.store->LessonOpened(huge, "Primera", 3, kNow) ? "recorded" : opened.store->LastError();
        recorded = opened.store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Right), 1, false, kNow)
                       ? "recorded"
                       : opened.store->LastError();
      }
      return Lines({StatusName(migrated.status), migrated.detail, ReadAll(old) == oldBefore ? "same" : "changed",
                    StatusName(opened.status), recorded, big, ReadAll(current) == currentBefore ? "same" : "changed",
                    StatusName(begun.status), FilesOf(empty) + FilesOf(old) + FilesOf(current)});
    });
    if (!seen) continue;
    ++ran;
    const auto facts = Facts(*seen);
    ASSERT_EQ(facts.size(), 9u) << *seen;
    EXPECT_EQ(facts[0], StatusName(c.status));
    EXPECT_THAT(facts[1], HasSubstr(c.cause));
    EXPECT_THAT(facts[1], Not(HasSubstr("rollback")));
    EXPECT_EQ(facts[2], "same");
    EXPECT_EQ(facts[3], "Ready");
    EXPECT_THAT(facts[4], HasSubstr(c.cause));
    EXPECT_THAT(facts[5], HasSubstr(c.cause));
    EXPECT_EQ(facts[6], "same");
    EXPECT_EQ(facts[7], StatusName(c.status));
    EXPECT_EQ(facts[8], "empty.sqlite old.sqlite progress.sqlite ");
  }
  if (ran < static_cast<int>(std::size(kFullDisks))) GTEST_SKIP() << "no tmpfs can be mounted here";
}

TEST(ProgressReport, JsonAndCsvGiveOneRowPerLearnerAndLesson) {
  TempData t;
  auto store = OpenReady(t.Path());
  LessonKey ben = kKey;
  ben.learner = "benito, \"el de tarde\"";
  ASSERT_TRUE(store->LessonOpened(kKey, "Primera", 3, "2027-03-10T09:00:00Z"));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(0, SceneOutcome::Right, 2, 0, 1400), 1, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(1, SceneOutcome::Solution, 3, 1, 2000), 2, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(kKey, Scene(2, SceneOutcome::Seen, 0, 0, 600), -1, true, kNow));
  ASSERT_TRUE(store->LessonOpened(ben, "Primera", 3, kNow));
  ASSERT_TRUE(store->RecordSceneChange(ben, std::nullopt, 0, false, kNow));
  ASSERT_TRUE(store->RecordSceneChange(ben, Scene(0, SceneOutcome::Skipped, 0, 0, 300), 1, false, kNow));
  // Another course on the same machine is not part of the report.
  LessonKey elsewhere = kKey;
  elsewhere.courseTitle = "Otro curso";
  ASSERT_TRUE(store->LessonOpened(elsewhere, "Otra", 2, kNow));

  const auto rows = store->Report(kKey.courseId, kKey.courseTitle);
  EXPECT_EQ(ReportJson(kKey.courseId, kKey.courseTitle, rows).Dump(),
            "[{\"courseId\":\"CURSO-1\",\"course\":\"Curso de prueba\",\"learner\":\"ana\",\"lesson\":\"leccion1.zip\","
            "\"title\":\"Primera\",\"scenes\":3,\"state\":\"completed\",\"firstOpened\":\"2027-03-10T09:00:00Z\","
            "\"lastOpened\":\"2027-03-10T09:00:00Z\",\"furthestScene\":2,\"resumeScene\":2,"
            "\"completed\":\"2027-03-12T10:15:00Z\",\"timeSeconds\":4,\"right\":1,\"solution\":1,\"skipped\":0,"
            "\"seen\":1,\"wrongAttempts\":5,\"limits\":1,\"sceneDetails\":["
            "{\"scene\":0,\"outcome\":\"right\",\"wrongAttempts\":2,\"limits\":0,\"timeSeconds\":1},"
            "{\"scene\":1,\"outcome\":\"solution\",\"wrongAttempts\":3,\"limits\":1,\"timeSeconds\":2},"
            "{\"scene\":2,\"outcome\":\"seen\",\"wrongAttempts\":0,\"limits\":0,\"timeSeconds\":1}]},"
            "{\"courseId\":\"CURSO-1\",\"course\":\"Curso de prueba\",\"learner\":\"benito, \\\"el de tarde\\\"\","
            "\"lesson\":\"leccion1.zip\",\"title\":\"Primera\",\"scenes\":3,\"state\":\"in-progress\","
            "\"firstOpened\":\"2027-03-12T10:15:00Z\",\"lastOpened\":\"2027-03-12T10:15:00Z\",\"furthestScene\":1,"
            "\"resumeScene\":1,\"completed\":null,\"timeSeconds\":0,\"right\":0,\"solution\":0,\"skipped\":1,"
            "\"seen\":0,\"wrongAttempts\":0,\"limits\":0,\"sceneDetails\":["
            "{\"scene\":0,\"outcome\":\"skipped\",\"wrongAttempts\":0,\"limits\":0,\"timeSeconds\":0}]}]");
  EXPECT_EQ(ReportCsv(kKey.courseId, kKey.courseTitle, rows),
            "courseId,course,learner,lesson,title,scenes,state,firstOpened,lastOpened,furthestScene,resumeScene,"
            "completed,timeSeconds,right,solution,skipped,seen,wrongAttempts,limits\r\n"
            "CURSO-1,Curso de prueba,ana,leccion1.zip,Primera,3,completed,2027-03-10T09:00:00Z,2027-03-10T09:00:00Z,"
            "2,2,2027-03-12T10:15:00Z,4,1,1,0,1,5,1\r\n"
            "CURSO-1,Curso de prueba,\"benito, \"\"el de tarde\"\"\",leccion1.zip,Primera,3,in-progress,"
            "2027-03-12T10:15:00Z,2027-03-12T10:15:00Z,1,1,,0,0,0,1,0,0,0\r\n");
}

}  // namespace
}  // namespace zodi::progress
