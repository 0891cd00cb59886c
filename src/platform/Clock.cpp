// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zodi {
namespace {

class QtOneShot : public IOneShot {
 public:
  QtOneShot(int ms, std::function<void()> fire) : fire_(std::move(fire)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The handler may destroy this object: copy what it needs first.
      auto fire = fire_;
      if (fire) fire();
    });
    timer_.start(ms < 0 ? 0 : ms);
  }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

class RealClock : public IClock {
 public:
  RealClock() { started_.start(); }
  qint64 NowMs() override { return started_.elapsed(); }
  std::unique_ptr<IOneShot> StartOneShot(int ms, std::function<void()> fire) override {
    return std::make_unique<QtOneShot>(ms, std::move(fire));
  }
  void Pause(int ms) override {
    QEventLoop loop;
    QTimer::singleShot(ms < 0 ? 0 : ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

 private:
  QElapsedTimer started_;
};

IClock* g_clock = nullptr;

}  // namespace

IClock& Clock() {
  static RealClock real;
  return g_clock ? *g_clock : real;
}

void SetClock(IClock* clock) { g_clock = clock; }

}  // namespace zodi
