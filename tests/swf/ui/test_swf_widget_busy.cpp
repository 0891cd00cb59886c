// SPDX-License-Identifier: GPL-3.0-or-later
// The movie control while a script runs on and on: its tick comes back to
// the event loop at once, the last frame painted stays, input waits its
// turn, the script's trace lines and problems come on the control's thread
// once it ends, and going away (the control freed, Stop, Load) stops the
// script within a second.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <chrono>
#include <limits>

#include "platform/testing/FakeClock.h"
#include "swf/SwfTestMovies.h"
#include "swf/ui/SwfMovieWidget.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

QByteArray ToQt(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

// A red square at (10, 10) of a white 100 x 60 stage and a key listener
// that traces "tecla"; on the second frame the square moves to (50, 10) and
// the script stops the movie, traces "vuelta" and loops: while (true) {}.
Bytes LoopingMovie() {
  SwfWriter w(100, 60, 10);
  w.SetBackground({255, 255, 255, 255});
  const auto red = SolidRect(w, 0, 0, 30, 30, {255, 0, 0, 255});
  w.Root().Place(1, {red, Translate(10, 10)});
  ActionAssembler key, listen;
  key.Trace(Str("tecla"));
  listen.Push({Str("oyente"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  listen.GetVar("oyente").Push({Str("onKeyDown")}).DefineFunction("", {}, key).Do(Op::SetMember);
  listen.GetVar("oyente").Push({1, Str("Key")}).Do(Op::GetVariable).Push({Str("addListener")}).Do(Op::CallMethod)
      .Do(Op::Pop);
  w.Root().DoAction(listen);
  w.Root().ShowFrame();
  w.Root().Move(1, Translate(50, 10));
  ActionAssembler loop;
  loop.Do(Op::Stop).Trace(Str("vuelta")).Label("otra").Jump("otra");
  w.Root().DoAction(loop);
  w.Root().ShowFrame();
  return w.Finish();
}

constexpr std::int64_t kEndless = std::numeric_limits<std::int64_t>::max();

}  // namespace

TEST(SwfMovieWidgetBusy, GoingAwayStopsTheScriptAtOnce) {
  enum class Way { Freed, Stopped, Loaded };
  for (const Way way : {Way::Freed, Way::Stopped, Way::Loaded}) {
    SCOPED_TRACE(static_cast<int>(way));
    FakeClock clock;
    QWidget host;
    host.resize(100, 60);
    auto movie = std::make_unique<SwfMovieWidget>(&host);
    host.show();
    ASSERT_TRUE(movie->LoadBytes(ToQt(LoopingMovie())));
    movie->SetScriptBudgetsForTests(kEndless, kEndless);
    movie->Play();
    EXPECT_FALSE(movie->Busy());
    EXPECT_EQ(At(movie->grab().toImage(), 15, 15), qRgb(255, 0, 0));
    clock.Advance(100);  // the second frame: its script never ends
    ASSERT_TRUE(movie->Busy());
    clock.Advance(1000);  // the ticks meanwhile are skipped
    EXPECT_TRUE(movie->Busy());
    EXPECT_EQ(movie->CurrentFrame(), 0);
    // The frame painted last, not the display list the script works on.
    const QImage shown = movie->grab().toImage();
    EXPECT_EQ(At(shown, 15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(At(shown, 75, 15), qRgb(255, 255, 255));

    const auto start = std::chrono::steady_clock::now();
    bool loaded = false;
    if (way == Way::Freed) movie.reset();
    if (way == Way::Stopped) movie->Stop();
    if (way == Way::Loaded) loaded = movie->LoadBytes(ToQt(MovingSquareMovie(3)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    if (!movie) continue;
    EXPECT_FALSE(movie->Busy());
    EXPECT_FALSE(movie->Playing());
    if (way == Way::Stopped) {
      // Played again, the movie runs no script: the loop does not come back.
      movie->Play();
      clock.Advance(300);
      EXPECT_FALSE(movie->Busy());
    }
    if (way == Way::Loaded) {
      ASSERT_TRUE(loaded);
      // The next movie plays as any other.
      movie->Play();
      clock.Advance(100);
      EXPECT_EQ(movie->CurrentFrame(), 1);
    }
  }
}

TEST(SwfMovieWidgetBusy, InputWaitsForTheScriptAndItsWordsComeAfterOnThisThread) {
  FakeClock clock;
  QWidget host;
  SwfMovieWidget movie(&host);
  ASSERT_TRUE(movie.LoadBytes(ToQt(LoopingMovie())));
  // Long enough to outlast the control's wait, then stopped by its budget.
  movie.SetScriptBudgetsForTests(50'000'000, 50'000'000);
  std::vector<std::string> lines;
  std::vector<QString> problems;
  bool onThisThread = true;
  movie.TraceHandlerForTests([&](const std::string& line) {
    lines.push_back(line);
    onThisThread = onThisThread && QThread::currentThread() == host.thread();
  });
  movie.OnError = [&](const QString& message) {
    problems.push_back(message);
    onThisThread = onThisThread && QThread::currentThread() == host.thread();
  };
  movie.Play();
  clock.Advance(100);
  ASSERT_TRUE(movie.Busy());
  QTest::keyClick(&movie, Qt::Key_A);
  EXPECT_TRUE(lines.empty());
  ASSERT_TRUE(movie.WaitForTests(60000));
  EXPECT_EQ(lines, (std::vector<std::string>{"vuelta", "tecla"}));
  EXPECT_EQ(problems, (std::vector<QString>{QString::fromUtf8("Un guion de la película tardaba demasiado y se detuvo.")}));
  EXPECT_TRUE(onThisThread);
  EXPECT_EQ(movie.CurrentFrame(), 1);
  EXPECT_FALSE(movie.Playing());  // stopped by its script
}
