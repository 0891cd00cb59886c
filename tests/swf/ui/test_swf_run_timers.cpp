// SPDX-License-Identifier: GPL-3.0-or-later
// --run-swf gives the last frame its whole interval: timers due by its end run.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

// Builds a movie that sets two timers and stops, runs the program on it for one and for two
// frames, and compares the traces on its standard output. Stop holds the playhead, not the time,
// so the second frame's interval still lets a timer come due.
TEST(SwfRunTimers, TimeoutsDueByTheEndOfTheLastFrameRun) {
  // 10 frames a second: a frame lasts 100 ms.
  SwfWriter w(40, 20, 10, 8);
  ActionAssembler late, later, a;
  late.Trace(Str("90 ms"));
  later.Trace(Str("150 ms"));
  // Arguments go on the stack last first: delay, function, then the count 2 and the name; Pop
  // drops the timer's id.
  a.Push({90.0}).DefineFunction("", {}, late).Push({2, Str("setTimeout")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({150.0}).DefineFunction("", {}, later).Push({2, Str("setTimeout")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("t.swf"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const Bytes b = w.Finish();
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  }
  struct Case {
    const char* frames;
    QString out;
  };
  // One frame ends at 100 ms, past 90 but short of 150; two end at 200 ms, past both.
  for (const Case& c : {Case{"1", QStringLiteral("90 ms\n")}, Case{"2", QStringLiteral("90 ms\n150 ms\n")}}) {
    QProcess p;
    p.start(QStringLiteral(ZODI_BINARY_DIR "/zodidavudozi"),
            {QStringLiteral("--run-swf"), file, QStringLiteral("--frames"), QString::fromLatin1(c.frames)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), c.out) << c.frames << " frames";
  }
}
