// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LearnerProgress.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "app/MessageBoxes.h"
#include "base/Settings.h"
#include "course/CourseIndex.h"
#include "course/CourseRecords.h"
#include "lesson/LessonDocument.h"
#include "platform/Clock.h"
#include "player/EventLog.h"

namespace zodi {

namespace {

using progress::LessonKey;
using progress::OpenStatus;
using progress::ProgressStore;
using progress::SceneOutcome;
using progress::SceneRecord;

const char* const kDamagedMessage =
    "El registro del progreso estaba dañado o no era de este programa. Se ha guardado aparte como "
    "«%1» y se ha empezado uno nuevo.";
const char* const kBusyMessage =
    "El registro del progreso está en uso por otro programa. Las lecciones se reproducen sin anotar el "
    "progreso.";
const char* const kNotWritableMessage =
    "No se puede escribir el registro del progreso en %1. Las lecciones se reproducen sin anotar el "
    "progreso.";
const char* const kTooNewMessage =
    "El registro del progreso es de una versión más reciente del programa. Las lecciones se reproducen sin "
    "anotar el progreso.";
const char* const kFullMessage =
    "No queda espacio en el disco para el registro del progreso en %1. Las lecciones se reproducen sin "
    "anotar el progreso.";
const char* const kNotCreatedMessage =
    "No se puede crear el registro del progreso en %1. Las lecciones se reproducen sin anotar el progreso.";
const char* const kFailedMessage =
    "No se puede abrir el registro del progreso. Las lecciones se reproducen sin anotar el progreso.";

struct State {
  bool enabled = false;
  std::string path;
  int busyTimeoutMs = kProgressBusyTimeoutMs;
  std::string courseId, courseTitle, learner;
  std::unique_ptr<ProgressStore> store;
  bool unusable = false;  // given up for this run (not for a lock)
  bool told = false;      // the one message has been given
  QString pending;        // a message waiting for the player to close
  std::function<bool(int)> ask;
};

State& S() {
  static State s;
  return s;
}

std::string NowUtc() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// The one message of a run: written to standard error and to the event log
// at once, shown in a box now or once the player has closed.
void Tell(const QString& text, const std::string& detail, bool later) {
  if (!detail.empty()) std::cerr << "zodidavudozi: progreso: " << detail << "\n";
  if (S().told) return;
  S().told = true;
  Json f = Json::MakeObject();
  f.Set("text", EventLog::Text(text));
  EventLog::Write("progress-message", f);
  if (later)
    S().pending = text;
  else
    ShowInfoBox(text);
}

// `created`: the store had just made the file (and has removed it again).
void TellStatus(OpenStatus status, const std::string& keptAside, const std::string& detail, bool later,
                bool created = false) {
  const QString folder = QFileInfo(QString::fromStdString(S().path)).absolutePath();
  switch (status) {
    case OpenStatus::Recreated:
      // Said even after another message: the learner's old record moved.
      S().told = false;
      Tell(QString::fromUtf8(kDamagedMessage).arg(QString::fromStdString(keptAside)), detail, later);
      break;
    case OpenStatus::Busy: Tell(QString::fromUtf8(kBusyMessage), detail, later); break;
    case OpenStatus::ReadOnly: Tell(QString::fromUtf8(kNotWritableMessage).arg(folder), detail, later); break;
    case OpenStatus::TooNew: Tell(QString::fromUtf8(kTooNewMessage), detail, later); break;
    case OpenStatus::Full: Tell(QString::fromUtf8(kFullMessage).arg(folder), detail, later); break;
    case OpenStatus::Failed:
      Tell(created ? QString::fromUtf8(kNotCreatedMessage).arg(folder) : QString::fromUtf8(kFailedMessage), detail,
           later);
      break;
    case OpenStatus::Ready: break;
  }
}

LessonKey KeyOf(const QString& lessonFile) {
  return LessonKey{S().courseId, S().courseTitle, S().learner, lessonFile.toStdString()};
}

// A failed write: a lock ends recording for this play, anything else for the
// run.
void WriteFailed(ProgressStore& store, bool later) {
  const bool busy = store.LastErrorWasBusy();
  const OpenStatus status = busy                       ? OpenStatus::Busy
                            : store.LastErrorWasFull() ? OpenStatus::Full
                                                       : OpenStatus::ReadOnly;
  TellStatus(status, {}, store.LastError(), later);
  if (!busy) {
    S().unusable = true;
    S().store.reset();
  }
}

// The observer of one play: each scene change is one transaction.
class ProgressRecorder : public IPlayerObserver {
 public:
  ProgressRecorder(LessonKey key, int sceneCount) : key_(std::move(key)), sceneCount_(sceneCount) {}

  void SceneShown(int index, int sceneCount, bool hasTask) override {
    sceneCount_ = sceneCount;
    Write(Finish(), index, false);
    current_ = Current{index, hasTask, Clock().NowMs()};
  }
  void Correct(int index) override {
    if (current_ && current_->index == index) current_->right = true;
  }
  void Wrong(int index) override {
    if (current_ && current_->index == index) ++current_->wrong;
  }
  void LimitReached(int index, bool) override {
    if (current_ && current_->index == index) ++current_->limits;
  }
  void SolutionShown(int index) override {
    if (current_ && current_->index == index) current_->solution = true;
  }
  void Closed(int index) override {
    const auto left = Finish();
    current_.reset();
    Write(left, -1, index >= sceneCount_ - 1);
  }

 private:
  struct Current {
    int index = 0;
    bool hasTask = false;
    qint64 startMs = 0;
    bool right = false, solution = false;
    int wrong = 0, limits = 0;
  };

  std::optional<SceneRecord> Finish() const {
    if (!current_) return std::nullopt;
    SceneRecord r;
    r.scene = current_->index;
    r.outcome = !current_->hasTask   ? SceneOutcome::Seen
                : current_->solution ? SceneOutcome::Solution
                : current_->right    ? SceneOutcome::Right
                                     : SceneOutcome::Skipped;
    r.wrongAttempts = current_->wrong;
    r.limits = current_->limits;
    r.timeMs = std::max<qint64>(Clock().NowMs() - current_->startMs, 0);
    return r;
  }

  void Write(const std::optional<SceneRecord>& left, int shown, bool completed) {
    if (stopped_) return;
    ProgressStore* store = S().store.get();
    if (!store) {
      stopped_ = true;
      return;
    }
    if (!store->RecordSceneChange(key_, left, shown, completed, NowUtc())) {
      stopped_ = true;
      WriteFailed(*store, true);
    }
  }

  LessonKey key_;
  int sceneCount_ = 0;
  std::optional<Current> current_;
  bool stopped_ = false;
};

}  // namespace

std::string DefaultProgressDatabasePath() { return UserDataFolder() + "/progress.sqlite"; }

void EnableProgress(const std::string& path, int busyTimeoutMs) {
  DisableProgress();
  S().enabled = true;
  S().path = path;
  S().busyTimeoutMs = busyTimeoutMs;
}

void DisableProgress() {
  State& s = S();
  s.enabled = false;
  s.store.reset();
  s.unusable = false;
  s.told = false;
  s.pending.clear();
}

bool ProgressEnabled() { return S().enabled; }

void SetProgressCourse(const std::string& courseId, const std::string& courseTitle) {
  S().courseId = courseId;
  S().courseTitle = courseTitle;
}

void SetProgressCourse(const TCurso& course) {
  SetProgressCourse(Cp1252ToUtf8(course.CourseId), Cp1252ToUtf8(course.Title));
}

void SetProgressLearner(const std::string& learner) { S().learner = learner; }

std::string SystemLearnerName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return std::to_string(getuid());
}

bool ReadCourseIdentity(const std::string& folder, std::string& courseId, std::string& courseTitle) {
  const QString indexPath = QDir(QString::fromStdString(folder)).filePath(QString::fromLatin1(kCourseIndexFileName));
  if (!QFileInfo(indexPath).isFile()) return false;
  TCurso course;
  const CourseBuilder discard = [](std::unique_ptr<TCourseRecord>, std::uint8_t, CourseNode) -> CourseNode {
    return nullptr;
  };
  try {
    if (!ReadCourseIndex(indexPath.toStdString(), course, discard, ArchivePassword())) return false;
  } catch (const std::exception&) {
    return false;
  }
  courseId = Cp1252ToUtf8(course.CourseId);
  courseTitle = Cp1252ToUtf8(course.Title);
  return true;
}

progress::ProgressStore* ProgressDatabase() {
  State& s = S();
  if (!s.enabled || s.unusable) return nullptr;
  if (s.store) return s.store.get();
  auto opened = ProgressStore::Open(s.path, s.busyTimeoutMs, NowUtc());
  TellStatus(opened.status, opened.keptAside, opened.detail, false, opened.created);
  // A lock may be gone at the next lesson; anything else stays for the run.
  if (!opened.store && opened.status != OpenStatus::Busy) s.unusable = true;
  s.store = std::move(opened.store);
  return s.store.get();
}

std::optional<progress::LessonProgress> RecordedLesson(const QString& lessonFile) {
  ProgressStore* store = ProgressDatabase();
  if (!store) return std::nullopt;
  return store->Lesson(KeyOf(lessonFile));
}

std::map<std::string, progress::LessonProgress> RecordedLessons() {
  ProgressStore* store = ProgressDatabase();
  if (!store) return {};
  return store->LessonsOf(S().courseId, S().courseTitle, S().learner);
}

QString ResumeQuestionText(int sceneNumber) {
  return QString::fromUtf8("¿Desea continuar en la escena %1 o empezar desde el principio?").arg(sceneNumber);
}

void SetResumeQuestion(std::function<bool(int sceneNumber)> ask) { S().ask = std::move(ask); }

int RecordedStartScene(const QString& lessonFile, int sceneCount) {
  const auto recorded = RecordedLesson(lessonFile);
  return recorded ? recorded->ResumeSceneWithin(sceneCount) : 0;
}

int AskStartScene(const QString& lessonFile, int sceneCount) {
  const auto recorded = RecordedLesson(lessonFile);
  if (!recorded || recorded->IsCompleted()) return 0;
  const int scene = recorded->ResumeSceneWithin(sceneCount);
  if (scene <= 0) return 0;
  const QString text = ResumeQuestionText(scene + 1);
  Json q = Json::MakeObject();
  q.Set("text", EventLog::Text(text));
  q.Set("scene", scene);
  EventLog::Write("resume-question", q);
  bool resume = false;
  if (S().ask) {
    resume = S().ask(scene + 1);
  } else {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("Lección en curso"), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* go = box.addButton(QString::fromUtf8("Continuar en la escena %1").arg(scene + 1),
                                    QMessageBox::AcceptRole);
    QPushButton* restart = box.addButton(QString::fromUtf8("Empezar desde el principio"), QMessageBox::RejectRole);
    box.setDefaultButton(go);
    box.setEscapeButton(restart);
    box.exec();
    resume = box.clickedButton() == go;
  }
  Json a = Json::MakeObject();
  a.Set("resume", resume);
  EventLog::Write("resume-answer", a);
  return resume ? scene : 0;
}

LessonRecording::LessonRecording(const QString& lessonFile, const designer::TLeccion& lesson) {
  ProgressStore* store = ProgressDatabase();
  if (!store) return;
  const LessonKey key = KeyOf(lessonFile);
  if (!store->LessonOpened(key, Cp1252ToUtf8(lesson.Title), lesson.SceneCount(), NowUtc())) {
    WriteFailed(*store, false);
    return;
  }
  observer_ = std::make_unique<ProgressRecorder>(key, lesson.SceneCount());
  SetPlayerObserver(observer_.get());
}

LessonRecording::~LessonRecording() {
  if (observer_ && PlayerObserver() == observer_.get()) SetPlayerObserver(nullptr);
}

void ShowPendingProgressMessages() {
  if (S().pending.isEmpty()) return;
  const QString text = std::exchange(S().pending, QString());
  ShowInfoBox(text);
}

}  // namespace zodi
