// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learners' progress: one SQLite database per user, keyed by course (its
// id and title from the index), learner and lesson (the archive's file name).
// Per lesson it keeps the first and last opening, the furthest scene shown,
// the scene to resume at, the completion and the time spent; per scene how
// it ended (done right, by the solution, skipped, or seen when the scene asks
// nothing), the wrong attempts, the limits reached and the time spent. Every
// change is one transaction. The schema carries its version (user_version)
// and is migrated forward when the store opens.
//
// A file that is no database or not ours is renamed aside with the date and a
// new one started; a file of a newer schema is left alone and not used. A new
// file that cannot be made into a database (the disk is full) is removed
// again; a file that was there before never is. A
// database locked by another program is waited for a short while
// (busyTimeoutMs); after that the operation fails and the caller plays on
// without recording. Texts are UTF-8; times are UTC, "YYYY-MM-DDTHH:MM:SSZ".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace zodi::progress {

// How a scene ended; the better outcome is kept when a scene is played again.
enum class SceneOutcome { None = 0, Skipped = 1, Seen = 2, Solution = 3, Right = 4 };
const char* OutcomeName(SceneOutcome outcome);  // "skipped", "seen", "solution", "right"; "" for None
SceneOutcome OutcomeFromName(const std::string& name);

struct SceneRecord {
  int scene = 0;
  SceneOutcome outcome = SceneOutcome::None;
  int wrongAttempts = 0;
  int limits = 0;
  std::int64_t timeMs = 0;
};

// Which lesson of which course for which learner.
struct LessonKey {
  std::string courseId;
  std::string courseTitle;
  std::string learner;
  std::string lesson;  // the archive's file name
};

struct LessonProgress {
  std::string lessonTitle;
  int sceneCount = 0;
  std::string firstOpened;
  std::string lastOpened;
  int furthestScene = -1;  // -1: no scene shown yet
  int resumeScene = 0;     // the scene being played or left last
  std::string completed;   // when the last scene was first left; empty while not
  std::int64_t timeMs = 0;
  std::vector<SceneRecord> scenes;  // by scene number, only scenes that were left

  bool IsCompleted() const { return !completed.empty(); }
  // The scene to continue at, kept inside a lesson of `sceneCount` scenes.
  int ResumeSceneWithin(int sceneCount) const;
};

struct ReportRow {
  std::string learner;
  std::string lesson;
  LessonProgress progress;
};

enum class OpenStatus {
  Ready,      // usable
  Recreated,  // the old file was damaged or foreign: kept aside, a new one started
  Busy,       // another program holds the database: not usable now
  ReadOnly,   // the file or its folder cannot be written: not usable for recording
  TooNew,     // written by a newer program: left alone, not used
  Full,       // the disk takes no more: not usable for recording
  Failed,     // anything else (detail says what)
};

class ProgressStore {
 public:
  static constexpr int kSchemaVersion = 2;
  static constexpr int kApplicationId = 0x5A4F4450;  // "ZODP"

  struct Opened {
    std::unique_ptr<ProgressStore> store;  // set for Ready and Recreated
    OpenStatus status = OpenStatus::Failed;
    std::string keptAside;  // Recreated: where the old file went
    std::string detail;     // SQLite's own text of the first failure, for standard error
    bool created = false;   // the file was made here (and removed again when it failed)
  };
  // Opens (creating the file and its folder when missing) and migrates the
  // schema forward. `now` names the file kept aside ("...-YYYYMMDD-HHMMSS").
  static Opened Open(const std::string& path, int busyTimeoutMs, const std::string& now);
  // Opens an existing database for reading only: never creates, moves or
  // migrates anything. nullptr when there is none or it cannot be read.
  static std::unique_ptr<ProgressStore> OpenForReading(const std::string& path, int busyTimeoutMs,
                                                       std::string* detail = nullptr);
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  // The lesson was opened: its course, learner and lesson rows exist, first
  // and last opening and its scene count are set. False when it could not be
  // written (LastError says why).
  bool LessonOpened(const LessonKey& key, const std::string& lessonTitle, int sceneCount, const std::string& now);
  // A scene change: `left` (when given) is merged into its scene row and the
  // lesson's time; `shown` (the scene now played, or -1 when the lesson
  // closes) becomes the resume scene and moves the furthest scene; when
  // `completedNow`, the lesson is completed (the first completion is kept).
  // One transaction.
  bool RecordSceneChange(const LessonKey& key, const std::optional<SceneRecord>& left, int shown, bool completedNow,
                         const std::string& now);

  std::optional<LessonProgress> Lesson(const LessonKey& key);
  // Every lesson of the learner in the course, by lesson file name.
  std::map<std::string, LessonProgress> LessonsOf(const std::string& courseId, const std::string& courseTitle,
                                                  const std::string& learner);
  // Every learner's lessons in the course, by learner then lesson.
  std::vector<ReportRow> Report(const std::string& courseId, const std::string& courseTitle);

  // SQLite's text of the last failure (the failure itself, not what undoing
  // it said), and whether it was a lock or a full disk.
  const std::string& LastError() const { return lastError_; }
  bool LastErrorWasBusy() const;
  bool LastErrorWasFull() const;

 private:
  explicit ProgressStore(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);
  // Keeps the connection's error, while the statement that failed still lives.
  void NoteError();
  // Ends the transaction, when one is still open, keeping the error noted.
  bool Abandon();
  bool Fail() {
    NoteError();
    return Abandon();
  }
  std::optional<std::int64_t> LessonRow(const LessonKey& key, bool create);
  LessonProgress ReadLesson(std::int64_t row);

  sqlite3* db_ = nullptr;
  std::string lastError_;
  int lastCode_ = 0;  // SQLite's extended result code
};

}  // namespace zodi::progress
