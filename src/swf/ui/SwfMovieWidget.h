// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie control: reads a movie file, shows its frames scaled to the
// control (exact fit when told, otherwise evenly and centred on the
// movie's background), plays at the movie's frame rate on the program's
// clock, runs frame actions and plays its sounds. Frames set from outside
// (GotoFrame) are silent.
//
// The movie's work (ticks, the learner's input, seeks) runs on a thread of
// the control's own, one piece at a time, and the control waits a little
// for each. A piece that takes longer (a slow or endless script) leaves the
// control busy: the event loop goes on, the last frame painted stays, ticks
// are skipped and input waits its turn until the piece ends. Stop, Load and
// the destructor interrupt such a piece; its movie runs no script again.
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Movie.h"

namespace zodi {

namespace swf {
class MoviePlayer;
struct Movie;
}  // namespace swf
class SwfRenderer;
class SwfSoundOutput;
class SwfMovieWorker;

class SwfMovieWidget : public QWidget, public IMovie {
 public:
  explicit SwfMovieWidget(QWidget* host);
  ~SwfMovieWidget() override;

  bool Load(const QString& file) override;
  void Play() override;
  void Stop() override;
  bool Playing() const override;
  void GotoFrame(int frame) override;
  int CurrentFrame() const override;
  int FrameCount() const override;
  QSize MovieSize() const override;
  void SetExactFit(bool on) override;
  QWidget* Widget() override { return this; }

  // Reads a movie from memory (Load reads the file and calls it).
  bool LoadBytes(const QByteArray& bytes);
  // Milliseconds between frames at the movie's rate.
  int FrameInterval() const;
  // The message of a damaged movie (what was read is shown), empty otherwise.
  QString LoadError() const override { return error_; }
  // A piece of the movie's work has not finished within the time the
  // control waits for it.
  bool Busy() const { return busy_; }
  // Where the movie's trace lines go (tests read them).
  void TraceHandlerForTests(std::function<void(const std::string&)> f);
  // The interpreter's action budgets (Vm::SetBudgets) of the movie loaded.
  void SetScriptBudgetsForTests(std::int64_t frame, std::int64_t handler);
  // Waits up to `ms` for the piece under way and goes on as the event loop
  // would once it ends; true when the control is no longer busy.
  bool WaitForTests(int ms);

 protected:
  void paintEvent(QPaintEvent*) override;
  // The learner's pointer and keys reach the movie (in its coordinates).
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Tab and Shift+Tab belong to the movie (its input fields), not to the
  // widgets around it.
  bool focusNextPrevChild(bool) override { return !player_; }
  void keyReleaseEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a piece of work leaves for the control (sounds, the pointer's
  // look, the frame), read on the worker once the work is done.
  struct Outcome;
  // What follows a piece besides painting.
  enum Follow : unsigned { kSounds = 1, kPointer = 2 };
  using Work = std::function<void(swf::MoviePlayer&, Outcome&)>;
  // A pointer move or a seek waiting its turn is replaced by the next one.
  enum class Kind { Other, Move, Seek };
  struct Piece {
    Work work;
    unsigned follow = 0;
    bool underMouse = false;
    Kind kind = Kind::Other;
  };

  void Schedule();
  void OnTick();
  // Runs the work on the worker (queued while busy), then what follows it.
  void Hand(Work work, unsigned follow, Kind kind = Kind::Other);
  void Start(Piece piece);
  // The piece left running has ended (from the event loop).
  void Finished();
  void RunWaiting();
  void Apply(const Outcome& o, unsigned follow);
  // Trace lines and problems of the work, in order, on this thread.
  void Deliver();
  // The piece under way, if any, is stopped; what it left is dropped.
  void Interrupt();
  // The player goes (freed on the worker, where its text measure works).
  void DropPlayer();
  void SyncStream();
  // Event sounds of the frames entered, then those scripts and buttons asked for.
  void PlaySounds(const Outcome& o);
  std::optional<QPointF> ToMovie(const QPointF& at) const;
  // The left button pressed (down) or let go over the movie.
  void PointerButton(QMouseEvent* e, bool down);
  void FollowPointerShape(bool hidden, bool hand);

  std::shared_ptr<const swf::Movie> movie_;
  std::unique_ptr<swf::MoviePlayer> player_;  // touched only while no piece runs
  std::string fileName_;  // of the file Load reads, for the player
  std::unique_ptr<SwfRenderer> renderer_;
  std::unique_ptr<SwfMovieWorker> worker_;
  SwfSoundOutput* sound_ = nullptr;
  std::unique_ptr<IOneShot> timer_;
  bool running_ = false;  // Play was called and Stop not since
  bool exactFit_ = false;
  qint64 nextDue_ = 0;
  QString error_;
  // The player's state as the last piece left it.
  int frame_ = 0;
  bool playing_ = false;
  bool busy_ = false;
  std::shared_ptr<Outcome> lateOutcome_;  // of the piece under way while busy
  unsigned lateFollow_ = 0;
  std::deque<Piece> waiting_;  // input and seeks that came while busy, in order
  QImage lastFrame_;           // what was painted last: shown while busy
  // Filled by the player's handlers while it works, emptied by Deliver.
  std::vector<std::pair<bool, std::string>> messages_;  // (trace line, text)
  std::function<void(const std::string&)> traceForTests_;
};

}  // namespace zodi
