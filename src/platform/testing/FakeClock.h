// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock for tests: time stands still until Advance moves it; due timers
// fire in order of their due time (then of their start), each followed by
// the events it posted. Pause advances at once.
#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/Clock.h"
#include "platform/testing/InstalledFake.h"

namespace zodi {

class FakeClock : public InstalledFake<IClock, SetClock> {
 public:
  qint64 NowMs() override { return now_; }
  std::unique_ptr<IOneShot> StartOneShot(int ms, std::function<void()> fire) override {
    const qint64 id = nextId_++;
    timers_[id] = Entry{now_ + std::max(ms, 0), std::move(fire)};
    return std::make_unique<Handle>(this, id);
  }
  void Pause(int ms) override {
    pauses_ += ms;
    Advance(ms);
  }

  // Moves time on by `ms`, firing every timer that falls due on the way.
  void Advance(qint64 ms) {
    const qint64 until = now_ + ms;
    QCoreApplication::sendPostedEvents();
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= until && (due == timers_.end() || it->second.due < due->second.due)) due = it;
      if (due == timers_.end()) break;
      now_ = std::max(now_, due->second.due);
      auto fire = std::move(due->second.fire);
      timers_.erase(due);
      if (fire) fire();
      QCoreApplication::sendPostedEvents();
    }
    now_ = until;
    QCoreApplication::sendPostedEvents();
  }
  // Timers started and not yet fired or stopped.
  int Pending() const { return static_cast<int>(timers_.size()); }
  // Delay of the next due timer, -1 when none.
  qint64 NextDue() const {
    qint64 best = -1;
    for (const auto& [id, e] : timers_)
      if (best < 0 || e.due - now_ < best) best = e.due - now_;
    return best;
  }
  qint64 PausedMs() const { return pauses_; }

 private:
  struct Entry {
    qint64 due = 0;
    std::function<void()> fire;
  };
  class Handle : public IOneShot {
   public:
    Handle(FakeClock* clock, qint64 id) : clock_(clock), id_(id) {}
    ~Handle() override { clock_->timers_.erase(id_); }

   private:
    FakeClock* clock_;
    qint64 id_;
  };

  qint64 now_ = 0;
  qint64 nextId_ = 1;
  qint64 pauses_ = 0;
  std::map<qint64, Entry> timers_;
};

}  // namespace zodi
