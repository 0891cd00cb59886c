// SPDX-License-Identifier: GPL-3.0-or-later
// The movie control: plays at the movie's rate on the program's clock,
// stops, goes to frames from outside, scales exactly or evenly, and is what
// the movie factory makes once installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <zlib.h>
#include <QTest>

#include "SoundEncoding.h"
#include "platform/testing/FakeClock.h"
#include "swf/SwfTestMovies.h"
#include "swf/file/SwfFile.h"
#include "swf/ui/SwfMovieFactory.h"
#include "swf/ui/SwfMovieWidget.h"
#include "swf/ui/SwfSoundOutput.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

QByteArray ToQt(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

}  // namespace

TEST(SwfMovieWidget, PlaysAtTheMovieRateAndStops) {
  FakeClock clock;
  QWidget host;
  host.resize(100, 60);
  SwfMovieWidget movie(&host);
  ASSERT_TRUE(movie.LoadBytes(ToQt(MovingSquareMovie(20))));  // 10 frames a second
  EXPECT_EQ(movie.FrameCount(), 20);
  EXPECT_EQ(movie.MovieSize(), QSize(100, 60));
  EXPECT_EQ(movie.FrameInterval(), 100);
  EXPECT_FALSE(movie.Playing());
  movie.Play();
  EXPECT_TRUE(movie.Playing());
  clock.Advance(99);
  EXPECT_EQ(movie.CurrentFrame(), 0);
  clock.Advance(1);
  EXPECT_EQ(movie.CurrentFrame(), 1);
  clock.Advance(450);
  EXPECT_EQ(movie.CurrentFrame(), 5);
  movie.Stop();
  EXPECT_FALSE(movie.Playing());
  clock.Advance(1000);
  EXPECT_EQ(movie.CurrentFrame(), 5);
  EXPECT_EQ(clock.Pending(), 0);
  movie.GotoFrame(12);
  EXPECT_EQ(movie.CurrentFrame(), 12);
  movie.Play();
  clock.Advance(800);
  EXPECT_EQ(movie.CurrentFrame(), 0);  // played past the end: the first frame again
}

// The first frame's sounds start with Play, before any tick.
TEST(SwfMovieWidget, TheFirstFrameSoundsWithPlay) {
  FakeClock clock;
  SwfWriter w(40, 40, 10);
  swf::SoundShape shape;
  shape.format = swf::kSoundPcmLittle;
  shape.rate = 11025;
  const auto bell = w.DefineSound(shape, 2756, swfwriter::EncodePcm16(std::vector<std::int16_t>(2756, 1000)));
  w.Root().StartSound(bell);
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  QWidget host;
  SwfMovieWidget movie(&host);
  ASSERT_TRUE(movie.LoadBytes(ToQt(w.Finish())));
  movie.Play();
  auto* out = dynamic_cast<SwfSoundOutput*>(movie.findChild<QIODevice*>());
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(out->Mixer().Idle());
}

TEST(SwfMovieWidget, ShowsFramesScaledToTheControl) {
  QWidget host;
  host.resize(200, 60);
  SwfMovieWidget movie(&host);
  host.show();
  ASSERT_TRUE(movie.LoadBytes(ToQt(MovingSquareMovie(4))));
  EXPECT_EQ(movie.size(), QSize(200, 60));
  movie.GotoFrame(2);
  // Evenly: the 100 x 60 movie in the middle of the 200 x 60 control.
  QImage even = movie.grab().toImage();
  EXPECT_EQ(At(even, 50 + 4 + 1, 25), qRgb(255, 0, 0));
  EXPECT_EQ(At(even, 50 + 3, 25), qRgb(255, 255, 255));
  movie.SetExactFit(true);
  QImage exact = movie.grab().toImage();
  EXPECT_EQ(At(exact, 8, 25), qRgb(255, 0, 0));
  EXPECT_EQ(At(exact, 27, 25), qRgb(255, 0, 0));
  EXPECT_EQ(At(exact, 28, 25), qRgb(255, 255, 255));
  host.resize(300, 120);
  EXPECT_EQ(movie.size(), QSize(300, 120));
  movie.resize(299, 119);  // a size of its own stays
  host.resize(310, 130);
  EXPECT_EQ(movie.size(), QSize(299, 119));
}

TEST(SwfMovieWidget, FilesThatAreNoMovieLeaveAnEmptyArea) {
  QTemporaryDir dir;
  QWidget host;
  SwfMovieWidget movie(&host);
  EXPECT_FALSE(movie.Load(dir.filePath("falta.swf")));
  QFile junk(dir.filePath("junk.swf"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no es una pelicula");
  junk.close();
  EXPECT_FALSE(movie.Load(junk.fileName()));
  EXPECT_EQ(movie.FrameCount(), 0);
  EXPECT_EQ(movie.MovieSize(), QSize());
  movie.Play();
  movie.GotoFrame(3);
  EXPECT_EQ(movie.CurrentFrame(), 0);
  EXPECT_FALSE(movie.Playing());
  movie.grab();
}

TEST(SwfMovieWidget, TheFactoryMakesOurMoviesOnceInstalled) {
  QTemporaryDir dir;
  const QString file = dir.filePath("peli.swf");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ToQt(MovingSquareMovie(3)));
  f.close();
  InstallSwfMovies();
  QWidget host;
  host.resize(50, 30);
  IMovie* movie = MovieFactory().CreateMovie(&host);
  ASSERT_NE(dynamic_cast<SwfMovieWidget*>(movie), nullptr);
  EXPECT_EQ(movie->Widget()->parentWidget(), &host);
  ASSERT_TRUE(movie->Load(file));
  EXPECT_EQ(movie->FrameCount(), 3);
  SetMovieFactory(nullptr);
}

// A movie read only in part still loads and plays what was read, and says
// why: a packed body cut short, or one that inflates past the engine's cap
// while its header claims a small movie.
TEST(SwfMovieWidget, AMovieReadInPartLoadsAndSaysWhy) {
  QTemporaryDir dir;
  const Bytes whole = MovingSquareMovie(10, swf::Compression::Zlib);
  const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 4));

  // Header and body of a plain movie, then zeros (end tags) past the cap,
  // all packed; the stored length claims only the header and body.
  Bytes plain = MovingSquareMovie(2);
  Bytes body(plain.begin() + 8, plain.end());
  body.resize(swf::kMaxMovieBytes + 4096, 0);
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  Bytes overflowing(8 + packedSize);
  ASSERT_EQ(compress2(overflowing.data() + 8, &packedSize, body.data(), static_cast<uLong>(body.size()), 1), Z_OK);
  overflowing.resize(8 + packedSize);
  std::copy(plain.begin(), plain.begin() + 8, overflowing.begin());
  overflowing[0] = 'C';

  for (const Bytes* bytes : std::initializer_list<const Bytes*>{&cut, &overflowing}) {
    QFile f(dir.filePath("peli.swf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ToQt(*bytes));
    f.close();
    QWidget host;
    SwfMovieWidget movie(&host);
    EXPECT_TRUE(movie.Load(f.fileName()));
    EXPECT_GT(movie.FrameCount(), 0);
    EXPECT_EQ(movie.LoadError(),
              QString::fromUtf8("La película Flash comprimida está dañada; se muestra lo que se pudo leer."));
  }
  // Read whole: nothing to say.
  QFile f(dir.filePath("entera.swf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ToQt(whole));
  f.close();
  QWidget host;
  SwfMovieWidget movie(&host);
  EXPECT_TRUE(movie.Load(f.fileName()));
  EXPECT_TRUE(movie.LoadError().isEmpty());
}

TEST(SwfMovieWidget, PointerAndKeysReachTheMovieInItsCoordinates) {
  using swf::avm1::Op;
  using swfwriter::ActionAssembler;
  using swfwriter::Str;
  // A 10 x 10 box at (40, 20) of a 100 x 50 movie: onRelease traces, a key
  // listener traces the code, Mouse.hide on press.
  SwfWriter w(100, 50, 10, 8);
  const auto red = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter box;
  box.Place(1, {red});
  box.ShowFrame();
  const auto boxId = w.DefineSprite(box);
  Placement pl{boxId, Translate(40, 20)};
  pl.name = "caja";
  w.Root().Place(1, pl);
  ActionAssembler release, press, key, a;
  release.Trace(Str("soltado"));
  press.Trace(Str("pulsado")).Push({0, Str("Mouse")}).Do(Op::GetVariable).Push({Str("hide")}).Do(Op::CallMethod).Do(Op::Pop);
  key.Push({Str("tecla ")}).Push({0, Str("Key")}).Do(Op::GetVariable).Push({Str("getCode")}).Do(Op::CallMethod)
      .Do(Op::Add2).Do(Op::Trace);
  a.GetVar("caja").Push({Str("onRelease")}).DefineFunction("", {}, release).Do(Op::SetMember);
  a.GetVar("caja").Push({Str("onPress")}).DefineFunction("", {}, press).Do(Op::SetMember);
  ActionAssembler ascii;
  ascii.Push({Str("ascii ")}).Push({0, Str("Key")}).Do(Op::GetVariable).Push({Str("getAscii")}).Do(Op::CallMethod)
      .Do(Op::Add2).Do(Op::Trace);
  a.Push({Str("caracteres"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("caracteres").Push({Str("onKeyDown")}).DefineFunction("", {}, ascii).Do(Op::SetMember);
  a.GetVar("caracteres").Push({1, Str("Key")}).Do(Op::GetVariable).Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Str("oyente"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("oyente").Push({Str("onKeyDown")}).DefineFunction("", {}, key).Do(Op::SetMember);
  a.GetVar("oyente").Push({1, Str("Key")}).Do(Op::GetVariable).Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  FakeClock clock;
  QWidget host;
  host.resize(200, 200);  // exact fit: two pixels across and four down per movie pixel
  SwfMovieWidget movie(&host);
  movie.SetExactFit(true);
  ASSERT_TRUE(movie.LoadBytes(ToQt(w.Finish())));
  std::vector<std::string> lines;
  movie.Play();
  clock.Advance(100);
  movie.TraceHandlerForTests([&](const std::string& s) { lines.push_back(s); });
  // Outside the box: nothing; on the box (movie 45, 25 = control 90, 100): press and release.
  QTest::mouseClick(&movie, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(lines.empty());
  QTest::mouseClick(&movie, Qt::LeftButton, {}, QPoint(90, 100));
  EXPECT_EQ(lines, (std::vector<std::string>{"pulsado", "soltado"}));
  EXPECT_EQ(movie.cursor().shape(), Qt::BlankCursor);  // Mouse.hide: over the movie only
  EXPECT_NE(host.cursor().shape(), Qt::BlankCursor);
  QTest::keyClick(&movie, Qt::Key_Right);
  EXPECT_EQ(lines.back(), "tecla 39");
  // A character beyond Latin-1 reaches the movie whole.
  lines.clear();
  QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)));
  QApplication::sendEvent(&movie, &euro);
  EXPECT_EQ(lines, (std::vector<std::string>{"ascii 8364", "tecla 0"}));
}
