// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time as the player sees it: one-shot timers and pauses that keep the
// window alive. The real clock uses Qt timers and a local event loop; tests
// install a fake clock that moves only when told, so a 30-second limit or a
// 5-second step runs at once and in a known order.
#include <QtGlobal>
#include <functional>
#include <memory>

namespace zodi {

// A started one-shot timer; destroying it stops it.
class IOneShot {
 public:
  virtual ~IOneShot() = default;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since some fixed start.
  virtual qint64 NowMs() = 0;
  // Calls `fire` once, `ms` milliseconds from now, from the event loop.
  virtual std::unique_ptr<IOneShot> StartOneShot(int ms, std::function<void()> fire) = 0;
  // Waits `ms` milliseconds while pending events are handled.
  virtual void Pause(int ms) = 0;
};

// The installed clock, or the real one when none is.
IClock& Clock();
// Installs a clock (nullptr: the real one again). Not owned.
void SetClock(IClock* clock);

}  // namespace zodi
