// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A repeating timer that ticks on a thread of its own. The tick runs on that
// thread, so it must do nothing but hand work over to the user-interface
// thread (post an event). Starting, stopping and changing the interval are
// done from the owner's thread; each start counts a full interval again. An
// interval of 0 or less never ticks. Destroying the timer stops its thread
// and waits for it, so no tick runs after the destructor has returned.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zodi {

class TThreadTimer {
 public:
  explicit TThreadTimer(std::function<void()> tick);
  ~TThreadTimer();
  TThreadTimer(const TThreadTimer&) = delete;
  TThreadTimer& operator=(const TThreadTimer&) = delete;

  int Interval() const;
  // Keeps the running state; a running timer counts the new interval anew.
  void SetInterval(int ms);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // While suspended, every timer of the process counts but does not tick:
  // tests drive the ticks themselves.
  static void SetTicksSuspended(bool suspended);

 private:
  void Run();

  std::function<void()> tick_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int interval_ = 0;
  bool enabled_ = false;
  bool quit_ = false;
  unsigned generation_ = 0;  // bumped by every change, restarting the count
  std::thread thread_;        // started on the first enable
  static std::atomic<bool> suspended_;
};

}  // namespace zodi
