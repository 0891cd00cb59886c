// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line modes --inspect-swf and --render-swf, run as the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "swf/SwfTestMovies.h"
#include "swf/ui/ProgramRun.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

// Runs the program with its command-line modes through Program and judges it by its exit status,
// its printed output and the PNG it leaves behind. Movies are built in memory, written by Write
// into a temporary directory that lives as long as the test, and passed by path. The statuses
// follow one scheme: 0 for success, 1 for a movie that is damaged or absent, 2 for a command line
// that cannot be accepted. Pictures are loaded back from the PNG, so the saving of the file is
// tested along with the painting.
QString Write(const QTemporaryDir& dir, const char* name, const Bytes& b) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  return path;
}

}  // namespace

TEST(SwfCommands, InspectPrintsTheMovie) {
  QTemporaryDir dir;
  const QString file = Write(dir, "a.swf", MovingSquareMovie(4));
  const ProgramRun r = Program({"--inspect-swf", file});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  for (const char* key : {"\"Version\": 10", "\"Compression\": \"none\"", "\"Width\": 100", "\"Height\": 60",
                          "\"FrameRate\": 10", "\"FrameCount\": 4", "\"Frames\": 4", "\"Background\": \"#FFFFFF\"",
                          "\"DefineSprite\": 1", "\"Labels\": []"})
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(key))) << key << "\n" << r.out.toStdString();
  const Bytes whole = MovingSquareMovie(4);
  // The first 60 bytes keep the start of the movie and lose the rest. The report is still printed,
  // now with an "Error" entry, and the status becomes 1.
  const QString cut = Write(dir, "b.swf", Bytes(whole.begin(), whole.begin() + 60));
  const ProgramRun damaged = Program({"--inspect-swf", cut});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_TRUE(damaged.out.contains("\"Error\"")) << damaged.out.toStdString();
  // A mode without its file is a usage error, not a bad movie, hence 2.
  EXPECT_EQ(Program({"--inspect-swf"}).status, 2);
}

TEST(SwfCommands, RenderPaintsAFrame) {
  QTemporaryDir dir;
  const QString file = Write(dir, "a.swf", MovingSquareMovie(4));
  const QString png = dir.filePath("f.png");
  // Frames count from 0, so 3 is the last of the four. Frame 4 is refused further down.
  ProgramRun r = Program({"--render-swf", file, "--frame", "3", "--out", png});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  QImage img(png);
  ASSERT_EQ(img.size(), QSize(100, 60));
  EXPECT_EQ(At(img, 6, 25), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 4, 25), qRgb(255, 255, 255));
  // Width and height are given as a pair that does not keep the stage's 100 x 60 proportions: half
  // as wide, twice as tall. The picture must have exactly the size asked for.
  r = Program({"--render-swf", file, "--frame", "0", "--out", png, "--width", "50", "--height", "120"});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  img = QImage(png);
  ASSERT_EQ(img.size(), QSize(50, 120));
  EXPECT_EQ(At(img, 2, 45), qRgb(255, 0, 0));
  const struct {
    QStringList args;
  } usage[] = {{{"--render-swf", file, "--frame", "4", "--out", png}},
               {{"--render-swf", file, "--out", png}},
               {{"--render-swf", file, "--frame", "0"}},
               {{"--render-swf", file, "--frame", "0", "--out", png, "--width", "10"}},
               {{"--render-swf", file, "--frame", "x", "--out", png}},
               {{"--render-swf", file, "--frame", "0", "--out", png, "--quality", "autohigh"}},
               {{"--render-swf", file, "--frame", "0", "--out", png, "--quality"}}};
  // In order: a frame past the end, no frame, no output, a width without a height, a frame that is
  // no number, an unknown quality name and a quality option without its value.
  for (const auto& u : usage) EXPECT_EQ(Program(u.args).status, 2) << u.args.join(' ').toStdString();
  // The command line is in order here, but the movie does not exist, so the status is 1 and not 2.
  EXPECT_EQ(Program({"--render-swf", dir.filePath("falta.swf"), "--frame", "0", "--out", png}).status, 1);
}

TEST(SwfCommands, RenderDrawsEditTextsInDeviceFaces) {
  SwfWriter w(100, 40, 12);
  swf::EditTextDef d;
  // In twips, 20 to the pixel: the field covers the whole 100 x 40 stage and its letters are 20
  // pixels high.
  d.bounds = {0, 2000, 0, 800};
  d.height = 400;
  d.color = swf::Rgba{0, 0, 0, 255};
  d.text = "Hola";
  w.Root().Place(1, {w.DefineEditText(d)});
  w.Root().ShowFrame();
  QTemporaryDir dir;
  const QString file = Write(dir, "t.swf", w.Finish());
  const QString png = dir.filePath("t.png");
  // Both modes that paint the stage.
  for (const QStringList& args : {QStringList{"--render-swf", file, "--frame", "0", "--out", png},
                                  QStringList{"--run-swf", file, "--frames", "1", "--out", png}}) {
    SCOPED_TRACE(args.first().toStdString());
    // Both modes write to the same path. Without the removal the second could pass on the picture
    // left by the first.
    QFile::remove(png);
    const ProgramRun r = Program(args);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage img(png);
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ink += At(img, x, y) != qRgb(255, 255, 255);
    // Glyph shapes depend on the face the machine offers, so the test asks for a fair amount of
    // ink instead of exact pixels.
    EXPECT_GT(ink, 40);
  }
}

TEST(SwfCommands, RenderQualityDecidesAntiAliasing) {
  // A square whose left edge runs through the middle of column 10.
  SwfWriter w(40, 20, 12);
  ShapeBuilder s;
  s.Rectangle(10.5, 0, 20, 20, s.AddFill(Fill::Solid({255, 0, 0, 255})));
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  QTemporaryDir dir;
  const QString file = Write(dir, "q.swf", w.Finish());
  const QString png = dir.filePath("q.png");
  for (const char* q : {"low", "medium", "high", "best", ""}) {
    SCOPED_TRACE(q);
    QStringList args = {"--render-swf", file, "--frame", "0", "--out", png};
    // A name with no characters leaves the option out, which tests the quality used by default: it
    // has to smooth the edge too.
    if (*q) args << "--quality" << q;
    const ProgramRun r = Program(args);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QRgb edge = At(QImage(png), 10, 10);
    // Half of the pixel is covered. Low quality must choose one of the two colours, while the
    // others mix red and white to about (255, 128, 128).
    if (std::string(q) == "low")
      EXPECT_TRUE(edge == qRgb(255, 0, 0) || edge == qRgb(255, 255, 255));
    else
      EXPECT_LE(Distance(edge, qRgb(255, 128, 128)), 10);
  }
}

TEST(SwfCommands, RunPlaysScriptsPrintsTracesAndPaintsTheStage) {
  using swf::avm1::Op;
  using swfwriter::ActionAssembler;
  using swfwriter::Str;
  SwfWriter w(40, 20, 10, 6);  // version 6: undefined counts as 0
  w.SetBackground({255, 255, 255, 255});
  const auto red = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter box;
  box.Place(1, {red});
  box.ShowFrame();
  const auto boxId = w.DefineSprite(box);
  // Each frame: n = n + 1; trace("frame " + n); caja._x = n * 10 (clip "caja").
  Placement pl{boxId};
  pl.name = "caja";
  w.Root().Place(1, pl);
  ActionAssembler a;
  // The first "n" stays at the bottom of the stack as the name that SetVariable needs once the new
  // value lies above it.
  a.Push({Str("n")}).Push({Str("n")}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
  a.Push({Str("frame ")}).Push({Str("n")}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
  a.Push({Str("caja")}).Do(Op::GetVariable).Push({Str("_x"), Str("n")}).Do(Op::GetVariable).Push({10.0}).Do(Op::Multiply).Do(Op::SetMember);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  w.Root().ShowFrame();  // frame 2 has no script: the root loops back and runs frame 1 again
  QTemporaryDir dir;
  const QString file = Write(dir, "s.swf", w.Finish());
  const QString png = dir.filePath("s.png");
  // Three frames run the script twice: n is 1, then the empty frame 2 passes, then the loop makes
  // n 2 and moves the clip to x = 20.
  const ProgramRun r = Program({"--run-swf", file, "--frames", "3", "--out", png, "--quality", "low"});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  // An exact match: the variable survives the loop, and nothing else may be printed.
  EXPECT_EQ(r.out, QStringLiteral("frame 1\nframe 2\n"));
  const QImage img(png);
  ASSERT_EQ(img.size(), QSize(40, 20));
  EXPECT_EQ(At(img, 25, 5), qRgb(255, 0, 0));  // the box at x = 20
  EXPECT_EQ(At(img, 15, 5), qRgb(255, 255, 255));
  EXPECT_EQ(Program({"--run-swf", file, "--frames", "0"}).status, 2);
  EXPECT_EQ(Program({"--run-swf", file}).status, 2);
  EXPECT_EQ(Program({"--run-swf", file, "--frames", "1", "--quality", "ultra"}).status, 2);
}
