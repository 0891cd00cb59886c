// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Learner progress on the program's side: the process-wide switch, the
// course and learner that progress is kept for, the store opened once on
// first use, the question that resumes a lesson in progress and the recording
// of one play through the player's observer.
//
// Progress is off until EnableProgress: with it off nothing is read or
// written and the player runs without an observer. A store that cannot be
// used (damaged and restarted, locked by another program, in a folder that
// cannot be written, on a full disk, of a newer program) is said once, in
// Spanish, and the lessons play on without recording. Progress never stops a
// lesson.
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "player/PlayerObserver.h"
#include "progress/ProgressStore.h"

namespace zodi {

class TCurso;
namespace designer {
class TLeccion;
}

inline constexpr int kProgressBusyTimeoutMs = 1000;

// The database file: UserDataFolder()/progress.sqlite.
std::string DefaultProgressDatabasePath();

// Turns progress on with the database at `path` (a lock held by another
// program is waited for `busyTimeoutMs`), or off (the default).
void EnableProgress(const std::string& path, int busyTimeoutMs = kProgressBusyTimeoutMs);
void DisableProgress();
bool ProgressEnabled();

// The course and learner progress is kept for. The learner is the login name
// when the course asks for a login, otherwise the system user.
void SetProgressCourse(const std::string& courseId, const std::string& courseTitle);
void SetProgressCourse(const TCurso& course);
void SetProgressLearner(const std::string& learner);
std::string SystemLearnerName();
// Reads the course's id and title from the index of `folder` (for a lesson
// played on its own); false when the index cannot be read.
bool ReadCourseIdentity(const std::string& folder, std::string& courseId, std::string& courseTitle);

// The store, opened and migrated on first use; nullptr when progress is off
// or the store cannot be used now.
progress::ProgressStore* ProgressDatabase();

// The recorded progress of a lesson (its archive's file name) or of every
// lesson of the course, for the current learner.
std::optional<progress::LessonProgress> RecordedLesson(const QString& lessonFile);
std::map<std::string, progress::LessonProgress> RecordedLessons();

// The scene a lesson opened from the catalogue starts at: a lesson in
// progress past its first scene asks "¿Desea continuar en la escena N o
// empezar desde el principio?" (N counted from 1); a lesson whose scene count
// changed resumes at most at its last scene.
int AskStartScene(const QString& lessonFile, int sceneCount);
// The recorded scene to continue at (--resume), 0 when none.
int RecordedStartScene(const QString& lessonFile, int sceneCount);
// Replaces the question (tests): given the scene number (from 1), true to
// continue. An empty function puts the message box back.
void SetResumeQuestion(std::function<bool(int sceneNumber)> ask);
QString ResumeQuestionText(int sceneNumber);

// Records one play of a lesson while it lives: installed as the player's
// observer when progress is usable, nothing otherwise.
class LessonRecording {
 public:
  LessonRecording(const QString& lessonFile, const designer::TLeccion& lesson);
  ~LessonRecording();
  LessonRecording(const LessonRecording&) = delete;
  LessonRecording& operator=(const LessonRecording&) = delete;
  bool Active() const { return static_cast<bool>(observer_); }

 private:
  std::unique_ptr<IPlayerObserver> observer_;
};

// Problems met while a lesson played are shown once it has closed (a message
// box over the full-screen player would hide behind it).
void ShowPendingProgressMessages();

}  // namespace zodi
