// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/ThreadTimer.h"

#include <chrono>

namespace zodi {

std::atomic<bool> TThreadTimer::suspended_{false};

TThreadTimer::TThreadTimer(std::function<void()> tick) : tick_(std::move(tick)) {}

TThreadTimer::~TThreadTimer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int TThreadTimer::Interval() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interval_;
}

void TThreadTimer::SetInterval(int ms) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    interval_ = ms;
    ++generation_;
  }
  changed_.notify_all();
}

bool TThreadTimer::Enabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return enabled_;
}

void TThreadTimer::SetEnabled(bool enabled) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = enabled;
    ++generation_;
    if (enabled && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

void TThreadTimer::SetTicksSuspended(bool suspended) { suspended_ = suspended; }

void TThreadTimer::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!enabled_ || interval_ <= 0) {
      changed_.wait(lock);
      continue;
    }
    const unsigned generation = generation_;
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_);
    const bool interrupted =
        changed_.wait_until(lock, due, [&] { return quit_ || generation_ != generation; });
    if (interrupted || suspended_) continue;
    lock.unlock();
    tick_();
    lock.lock();
  }
}

}  // namespace zodi
