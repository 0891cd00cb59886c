// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfMovieWorker.h"

#include <chrono>
#include <utility>

namespace zodi {

// Runs callables one at a time on a thread of its own. Run stores the work and marks it busy, Loop
// takes it and runs it with mutex_ released, then clears busy_ and signals. When the wait in
// Finish runs out it sets late_, and Loop then calls onLate_ after the piece.
SwfMovieWorker::SwfMovieWorker(std::function<void()> late) : onLate_(std::move(late)), thread_([this] { Loop(); }) {}

SwfMovieWorker::~SwfMovieWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool SwfMovieWorker::Run(std::function<void()> work, int waitMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  work_ = std::move(work);
  busy_ = true;
  late_ = false;
  changed_.notify_all();
  return Finish(lock, waitMs);
}

bool SwfMovieWorker::Wait(int waitMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return Finish(lock, waitMs);
}

bool SwfMovieWorker::Finish(std::unique_lock<std::mutex>& lock, int waitMs) {
  const auto done = [this] { return !busy_; };
  if (waitMs < 0)
    changed_.wait(lock, done);
  else
    changed_.wait_for(lock, std::chrono::milliseconds(waitMs), done);
  // Set under the same lock in which Loop clears busy_, so a timeout and a finish cannot miss each
  // other: either busy_ is already false here, or Loop still finds late_ set.
  if (busy_) late_ = true;
  return !busy_;
}

bool SwfMovieWorker::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void SwfMovieWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The piece under way is finished before the thread ends.
    changed_.wait(lock, [this] { return work_ || quit_; });
    if (!work_) return;
    std::function<void()> work = std::exchange(work_, nullptr);
    lock.unlock();
    work();
    work = nullptr;  // what it holds goes here too
    lock.lock();
    busy_ = false;
    const bool late = std::exchange(late_, false);
    changed_.notify_all();
    if (late && onLate_) {
      lock.unlock();
      onLate_();
      lock.lock();
    }
  }
}

}  // namespace zodi
