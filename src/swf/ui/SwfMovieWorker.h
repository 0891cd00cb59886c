// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thread on which a movie control runs its movie's work (ticks, input,
// seeks), so that the event loop goes on while a slow script runs. One
// piece at a time, in the order handed over; the control waits a little for
// each. Hand-over and finish go through one mutex, so whoever sees a piece
// finished also sees everything it did.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zodi {

class SwfMovieWorker {
 public:
  // `late` is called on the worker's thread when a piece that nobody waited
  // for any longer has finished.
  explicit SwfMovieWorker(std::function<void()> late);
  // Waits for the piece under way; then the thread ends.
  ~SwfMovieWorker();
  SwfMovieWorker(const SwfMovieWorker&) = delete;
  SwfMovieWorker& operator=(const SwfMovieWorker&) = delete;

  // Hands `work` over (none may be under way) and waits up to `waitMs`
  // milliseconds for it (< 0: as long as it takes); true when it finished.
  bool Run(std::function<void()> work, int waitMs);
  // Waits for the piece under way as Run does; true once there is none.
  bool Wait(int waitMs);
  bool Busy() const;

 private:
  void Loop();
  bool Finish(std::unique_lock<std::mutex>& lock, int waitMs);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> work_;  // handed over, not yet taken
  bool busy_ = false;           // handed over and not finished
  bool late_ = false;           // nobody waits for it any longer
  bool quit_ = false;
  std::function<void()> onLate_;
  std::thread thread_;  // last: it starts once the rest is set
};

}  // namespace zodi
