// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/ProgressStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace zodi::progress {

namespace {

// Each step takes the schema from the version before it to its own number.
// Version 1: courses, learners, lessons and scene outcomes. Version 2: the
// lesson's scene count and the time spent, per lesson and per scene.
const char* const kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE courses(id INTEGER PRIMARY KEY, course_id TEXT NOT NULL, title TEXT NOT NULL,"
    " UNIQUE(course_id, title));"
    "CREATE TABLE learners(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE lessons(id INTEGER PRIMARY KEY, course INTEGER NOT NULL REFERENCES courses(id),"
    " learner INTEGER NOT NULL REFERENCES learners(id), lesson TEXT NOT NULL, title TEXT NOT NULL DEFAULT '',"
    " first_opened TEXT, last_opened TEXT, furthest_scene INTEGER NOT NULL DEFAULT -1,"
    " resume_scene INTEGER NOT NULL DEFAULT 0, completed TEXT, UNIQUE(course, learner, lesson));"
    "CREATE TABLE scenes(lesson INTEGER NOT NULL REFERENCES lessons(id), scene INTEGER NOT NULL,"
    " outcome TEXT NOT NULL, wrong_attempts INTEGER NOT NULL DEFAULT 0, limits INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY(lesson, scene));",
    // 1 -> 2
    "ALTER TABLE lessons ADD COLUMN scene_count INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE lessons ADD COLUMN time_ms INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE scenes ADD COLUMN time_ms INTEGER NOT NULL DEFAULT 0;",
};
static_assert(std::size(kMigrations) == ProgressStore::kSchemaVersion);

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  bool ok() const { return rc_ == SQLITE_OK; }
  Statement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Statement& BindNull(int i) {
    sqlite3_bind_null(s_, i);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return s_ ? sqlite3_step(s_) : rc_; }
  std::int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
  std::string Text(int c) const {
    const auto* t = sqlite3_column_text(s_, c);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s_, c)))
             : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }
bool IsDamage(int rc) { return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT; }
bool IsFull(int rc) { return (rc & 0xFF) == SQLITE_FULL; }
bool IsReadOnly(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_AUTH;
}

std::string Folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
}

// Creates the folder and its missing parents; false when one cannot be made.
bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = Folder(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// "2027-03-12T10:15:00Z" -> "20270312-101500"
std::string Stamp(const std::string& now) {
  std::string s;
  for (char c : now) {
    if (c >= '0' && c <= '9') s += c;
    if (c == 'T') s += '-';
  }
  return s.empty() ? std::string("0") : s;
}

// The name beside `path` for a file kept aside: "progress-damaged-STAMP.sqlite"
// with a number added when that name is taken.
std::string AsideName(const std::string& path, const std::string& now) {
  std::string stem = path;
  std::string ext;
  const auto dot = path.find_last_of('.');
  if (dot != std::string::npos && dot > path.find_last_of('/') + 1) {
    stem = path.substr(0, dot);
    ext = path.substr(dot);
  }
  const std::string base = stem + "-damaged-" + Stamp(now);
  std::string name = base + ext;
  for (int n = 2; access(name.c_str(), F_OK) == 0 && n < 1000; ++n) name = base + "-" + std::to_string(n) + ext;
  return name;
}

// Removes a database file that this start made and that holds nothing (its
// first transaction failed and was undone), with what SQLite made beside it.
// A file with something in it is left: another player may have made it a
// database meanwhile.
void RemoveEmptyDatabase(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || st.st_size != 0) return;
  if (stat((path + "-wal").c_str(), &st) == 0 && st.st_size != 0) return;
  for (const char* beside : {"-journal", "-wal", "-shm"}) unlink((path + beside).c_str());
  unlink(path.c_str());
}

int Rank(SceneOutcome o) { return static_cast<int>(o); }

}  // namespace

const char* OutcomeName(SceneOutcome outcome) {
  switch (outcome) {
    case SceneOutcome::Skipped: return "skipped";
    case SceneOutcome::Seen: return "seen";
    case SceneOutcome::Solution: return "solution";
    case SceneOutcome::Right: return "right";
    default: return "";
  }
}

SceneOutcome OutcomeFromName(const std::string& name) {
  for (auto o : {SceneOutcome::Skipped, SceneOutcome::Seen, SceneOutcome::Solution, SceneOutcome::Right})
    if (name == OutcomeName(o)) return o;
  return SceneOutcome::None;
}

int LessonProgress::ResumeSceneWithin(int count) const {
  if (count <= 0) return 0;
  return std::clamp(resumeScene, 0, count - 1);
}

ProgressStore::~ProgressStore() { sqlite3_close(db_); }

ProgressStore::Opened ProgressStore::Open(const std::string& path, int busyTimeoutMs, const std::string& now) {
  Opened result;
  if (!MakeFolders(Folder(path))) {
    result.status = OpenStatus::ReadOnly;
    result.detail = "no se puede crear la carpeta " + Folder(path);
    return result;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The file is made here, when it is missing, so that a start that cannot
    // make it a database knows the file is its own to remove.
    result.created = false;
    if (const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644); fd >= 0) {
      close(fd);
      result.created = true;
    } else if (errno == ENOSPC || errno == EDQUOT) {
      result.status = OpenStatus::Full;
      result.detail = "no se puede crear " + path + ": " + std::strerror(errno);
      return result;
    }
    std::unique_ptr<ProgressStore> store;
    // Gives up on this start. The file it made goes again, unless another
    // program holds it now.
    const auto giveUp = [&](OpenStatus status, std::string detail) {
      store.reset();
      if (result.created && status != OpenStatus::Busy) RemoveEmptyDatabase(path);
      result.status = status;
      result.detail = std::move(detail);
      return std::move(result);
    };

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      // A file that exists but cannot be written is opened for reading only;
      // a folder that takes no new file gives nothing at all.
      return giveUp(IsReadOnly(rc) ? OpenStatus::ReadOnly : OpenStatus::Failed, std::move(detail));
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    store.reset(new ProgressStore(db));
    const bool readOnlyFile = sqlite3_db_readonly(db, "main") == 1;

    // What is the file? Reading its header fails on a file that is no
    // database.
    std::int64_t appId = 0, version = 0, tables = 0;
    int failure = SQLITE_OK;
    {
      Statement q(db, "SELECT (SELECT application_id FROM pragma_application_id),"
                      " (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)");
      const int step = q.ok() ? q.Step() : sqlite3_errcode(db);
      if (step == SQLITE_ROW) {
        appId = q.Int(0);
        version = q.Int(1);
        tables = q.Int(2);
      } else {
        failure = q.ok() ? step : sqlite3_errcode(db);
      }
    }
    bool damaged = false;
    if (failure != SQLITE_OK) {
      if (IsBusy(failure)) return giveUp(OpenStatus::Busy, sqlite3_errmsg(db));
      if (!IsDamage(failure))
        return giveUp(IsFull(failure) ? OpenStatus::Full : OpenStatus::Failed, sqlite3_errmsg(db));
      damaged = true;
    } else if (appId == kApplicationId) {
      if (version > kSchemaVersion) {
        result.status = OpenStatus::TooNew;
        return result;
      }
      Statement check(db, "PRAGMA quick_check");
      const int step = check.ok() ? check.Step() : sqlite3_errcode(db);
      if (step == SQLITE_ROW) {
        damaged = check.Text(0) != "ok";
      } else if (IsBusy(step)) {
        result.status = OpenStatus::Busy;
        result.detail = sqlite3_errmsg(db);
        return result;
      } else {
        damaged = true;
      }
    } else if (appId != 0 || tables != 0 || version != 0) {
      damaged = true;  // a database of some other program
    }
    if (damaged) {
      if (attempt > 0) break;
      store.reset();
      const std::string aside = AsideName(path, now);
      if (std::rename(path.c_str(), aside.c_str()) != 0) {
        result.status = OpenStatus::ReadOnly;
        result.detail = "no se puede apartar " + path;
        return result;
      }
      // A journal left beside the old file belongs to it.
      std::rename((path + "-journal").c_str(), (aside + "-journal").c_str());
      result.keptAside = aside;
      continue;
    }

    // Ours (or new): migrate forward, one transaction per step.
    for (std::int64_t v = version; v < kSchemaVersion; ++v) {
      if (readOnlyFile) return giveUp(OpenStatus::ReadOnly, {});
      std::string sql = "BEGIN IMMEDIATE;";
      sql += kMigrations[v];
      if (v == 0) sql += "PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
      sql += "PRAGMA user_version=" + std::to_string(v + 1) + ";COMMIT;";
      if (!store->Exec(sql.c_str())) {
        // SQLite may have undone the transaction already; what is said is
        // the failure, not what undoing it said.
        store->Abandon();
        const int code = store->lastCode_;
        return giveUp(IsBusy(code)       ? OpenStatus::Busy
                      : IsFull(code)     ? OpenStatus::Full
                      : IsReadOnly(code) ? OpenStatus::ReadOnly
                                         : OpenStatus::Failed,
                      store->LastError());
      }
    }
    store->Exec("PRAGMA foreign_keys=ON");
    result.store = std::move(store);
    result.status = result.keptAside.empty() ? OpenStatus::Ready : OpenStatus::Recreated;
    return result;
  }
  result.status = OpenStatus::Failed;
  result.detail = "el registro nuevo tampoco se puede leer";
  return result;
}

std::unique_ptr<ProgressStore> ProgressStore::OpenForReading(const std::string& path, int busyTimeoutMs,
                                                             std::string* detail) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) {
    if (detail) *detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  std::unique_ptr<ProgressStore> store(new ProgressStore(db));
  Statement q(db, "SELECT (SELECT application_id FROM pragma_application_id),"
                  " (SELECT user_version FROM pragma_user_version)");
  if (!q.ok() || q.Step() != SQLITE_ROW || q.Int(0) != kApplicationId || q.Int(1) != kSchemaVersion) {
    // Only the current schema is read here: reading never migrates.
    if (detail) *detail = sqlite3_errmsg(db);
    return nullptr;
  }
  return store;
}

bool ProgressStore::LastErrorWasBusy() const { return IsBusy(lastCode_); }
bool ProgressStore::LastErrorWasFull() const { return IsFull(lastCode_); }

bool ProgressStore::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  lastError_ = message ? message : sqlite3_errstr(rc);
  lastCode_ = sqlite3_extended_errcode(db_);
  sqlite3_free(message);
  return false;
}

void ProgressStore::NoteError() {
  lastError_ = sqlite3_errmsg(db_);
  lastCode_ = sqlite3_extended_errcode(db_);
}

bool ProgressStore::Abandon() {
  // Some failures (a full disk, an I/O error) undo the whole transaction
  // themselves; a ROLLBACK after them would only fail.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Creating, a failure is noted here: the statements that ran before the one
// that failed would clear the connection's error as they go.
std::optional<std::int64_t> ProgressStore::LessonRow(const LessonKey& key, bool create) {
  const auto failed = [&] {
    if (create) NoteError();
    return std::nullopt;
  };
  if (create) {
    Statement c(db_, "INSERT OR IGNORE INTO courses(course_id, title) VALUES(?1, ?2)");
    c.Bind(1, key.courseId).Bind(2, key.courseTitle);
    if (c.Step() != SQLITE_DONE) return failed();
    Statement l(db_, "INSERT OR IGNORE INTO learners(name) VALUES(?1)");
    l.Bind(1, key.learner);
    if (l.Step() != SQLITE_DONE) return failed();
    Statement s(db_,
                "INSERT OR IGNORE INTO lessons(course, learner, lesson)"
                " SELECT c.id, l.id, ?3 FROM courses c, learners l"
                " WHERE c.course_id = ?1 AND c.title = ?2 AND l.name = ?4");
    s.Bind(1, key.courseId).Bind(2, key.courseTitle).Bind(3, key.lesson).Bind(4, key.learner);
    if (s.Step() != SQLITE_DONE) return failed();
  }
  Statement q(db_,
              "SELECT s.id FROM lessons s JOIN courses c ON c.id = s.course JOIN learners l ON l.id = s.learner"
              " WHERE c.course_id = ?1 AND c.title = ?2 AND l.name = ?3 AND s.lesson = ?4");
  q.Bind(1, key.courseId).Bind(2, key.courseTitle).Bind(3, key.learner).Bind(4, key.lesson);
  if (q.Step() != SQLITE_ROW) return failed();
  return q.Int(0);
}

bool ProgressStore::LessonOpened(const LessonKey& key, const std::string& lessonTitle, int sceneCount,
                                 const std::string& now) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  const auto row = LessonRow(key, true);
  if (!row) return Abandon();
  Statement u(db_,
              "UPDATE lessons SET title = ?2, scene_count = ?3, first_opened = coalesce(first_opened, ?4),"
              " last_opened = ?4 WHERE id = ?1");
  u.Bind(1, *row).Bind(2, lessonTitle).Bind(3, std::int64_t{sceneCount}).Bind(4, now);
  if (u.Step() != SQLITE_DONE) return Fail();
  return Exec("COMMIT") || Abandon();
}

bool ProgressStore::RecordSceneChange(const LessonKey& key, const std::optional<SceneRecord>& left, int shown,
                                      bool completedNow, const std::string& now) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  const auto row = LessonRow(key, true);
  if (!row) return Abandon();
  if (left) {
    SceneOutcome outcome = left->outcome;
    Statement old(db_, "SELECT outcome FROM scenes WHERE lesson = ?1 AND scene = ?2");
    old.Bind(1, *row).Bind(2, std::int64_t{left->scene});
    const int step = old.Step();
    if (step == SQLITE_ROW) {
      const SceneOutcome before = OutcomeFromName(old.Text(0));
      if (Rank(before) > Rank(outcome)) outcome = before;
    } else if (step != SQLITE_DONE) {
      return Fail();
    }
    Statement s(db_,
                "INSERT INTO scenes(lesson, scene, outcome, wrong_attempts, limits, time_ms)"
                " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(lesson, scene) DO UPDATE SET outcome = ?3,"
                " wrong_attempts = wrong_attempts + ?4, limits = limits + ?5, time_ms = time_ms + ?6");
    s.Bind(1, *row)
        .Bind(2, std::int64_t{left->scene})
        .Bind(3, std::string(OutcomeName(outcome)))
        .Bind(4, std::int64_t{left->wrongAttempts})
        .Bind(5, std::int64_t{left->limits})
        .Bind(6, std::max<std::int64_t>(left->timeMs, 0));
    if (s.Step() != SQLITE_DONE) return Fail();
    Statement t(db_, "UPDATE lessons SET time_ms = time_ms + ?2 WHERE id = ?1");
    t.Bind(1, *row).Bind(2, std::max<std::int64_t>(left->timeMs, 0));
    if (t.Step() != SQLITE_DONE) return Fail();
  }
  if (shown >= 0) {
    Statement u(db_,
                "UPDATE lessons SET resume_scene = ?2, furthest_scene = max(furthest_scene, ?2),"
                " first_opened = coalesce(first_opened, ?3), last_opened = coalesce(last_opened, ?3) WHERE id = ?1");
    u.Bind(1, *row).Bind(2, std::int64_t{shown}).Bind(3, now);
    if (u.Step() != SQLITE_DONE) return Fail();
  } else if (left) {
    Statement u(db_, "UPDATE lessons SET resume_scene = ?2 WHERE id = ?1");
    u.Bind(1, *row).Bind(2, std::int64_t{left->scene});
    if (u.Step() != SQLITE_DONE) return Fail();
  }
  if (completedNow) {
    Statement c(db_, "UPDATE lessons SET completed = coalesce(completed, ?2) WHERE id = ?1");
    c.Bind(1, *row).Bind(2, now);
    if (c.Step() != SQLITE_DONE) return Fail();
  }
  return Exec("COMMIT") || Abandon();
}

LessonProgress ProgressStore::ReadLesson(std::int64_t row) {
  LessonProgress p;
  Statement q(db_,
              "SELECT title, scene_count, first_opened, last_opened, furthest_scene, resume_scene, completed, time_ms"
              " FROM lessons WHERE id = ?1");
  q.Bind(1, row);
  if (q.Step() == SQLITE_ROW) {
    p.lessonTitle = q.Text(0);
    p.sceneCount = static_cast<int>(q.Int(1));
    p.firstOpened = q.Text(2);
    p.lastOpened = q.Text(3);
    p.furthestScene = static_cast<int>(q.Int(4));
    p.resumeScene = static_cast<int>(q.Int(5));
    p.completed = q.Text(6);
    p.timeMs = q.Int(7);
  }
  Statement s(db_,
              "SELECT scene, outcome, wrong_attempts, limits, time_ms FROM scenes WHERE lesson = ?1 ORDER BY scene");
  s.Bind(1, row);
  while (s.Step() == SQLITE_ROW)
    p.scenes.push_back(SceneRecord{static_cast<int>(s.Int(0)), OutcomeFromName(s.Text(1)),
                                   static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3)), s.Int(4)});
  return p;
}

std::optional<LessonProgress> ProgressStore::Lesson(const LessonKey& key) {
  const auto row = LessonRow(key, false);
  if (!row) return std::nullopt;
  return ReadLesson(*row);
}

std::map<std::string, LessonProgress> ProgressStore::LessonsOf(const std::string& courseId,
                                                               const std::string& courseTitle,
                                                               const std::string& learner) {
  std::map<std::string, LessonProgress> out;
  for (auto& r : Report(courseId, courseTitle))
    if (r.learner == learner) out.emplace(r.lesson, std::move(r.progress));
  return out;
}

std::vector<ReportRow> ProgressStore::Report(const std::string& courseId, const std::string& courseTitle) {
  std::vector<std::pair<std::int64_t, ReportRow>> rows;
  {
    Statement q(db_,
                "SELECT s.id, l.name, s.lesson FROM lessons s JOIN courses c ON c.id = s.course"
                " JOIN learners l ON l.id = s.learner WHERE c.course_id = ?1 AND c.title = ?2"
                " ORDER BY l.name, s.lesson");
    q.Bind(1, courseId).Bind(2, courseTitle);
    while (q.Step() == SQLITE_ROW) {
      ReportRow r;
      r.learner = q.Text(1);
      r.lesson = q.Text(2);
      rows.emplace_back(q.Int(0), std::move(r));
    }
  }
  std::vector<ReportRow> out;
  for (auto& [id, r] : rows) {
    r.progress = ReadLesson(id);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace zodi::progress
