// SPDX-License-Identifier: GPL-3.0-or-later
// The movie engine: painting an 800 x 600 frame (a full-frame bitmap under
// 50 anti-aliased vector shapes), the same bitmap under 20 moving objects
// with a drop shadow and a blur each, a 640 x 480 Screen Video stream
// played frame by frame (decoded and drawn), and seeking to random frames
// of a 600-frame movie, warm and from a freshly loaded movie.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <random>

#include "FlvPackets.h"
#include "StagePaint.h"
#include "SwfWriter.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"

namespace {

using namespace zodi;
using swfwriter::Fill;
using swfwriter::ShapeBuilder;
using swfwriter::SwfWriter;
using swfwriter::Translate;

constexpr int kW = 800, kH = 600;

// 50 shapes: ellipses and rectangles, solid or with gradients, some lined.
std::vector<std::uint16_t> DefineShapes(SwfWriter& w) {
  std::vector<std::uint16_t> ids;
  for (int i = 0; i < 50; ++i) {
    ShapeBuilder s;
    const swf::Rgba c{static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(255 - i * 4),
                      static_cast<std::uint8_t>(i * 37 % 256), 200};
    const int fill = i % 3 == 0 ? s.AddFill(Fill::Linear(0, 0, 80, 60, {{0, c}, {255, {255, 255, 255, 255}}}))
                     : i % 3 == 1 ? s.AddFill(Fill::Radial(0, 0, 80, 60, {{0, {255, 255, 255, 255}}, {255, c}}))
                                  : s.AddFill(Fill::Solid(c));
    const int line = i % 2 ? s.AddLine({2, {0, 0, 0, 255}}) : 0;
    if (i % 2)
      s.Ellipse(40, 30, 40, 30, fill, line);
    else
      s.Rectangle(0, 0, 80, 60, fill, line);
    ids.push_back(w.DefineShape(s));
  }
  return ids;
}

std::uint16_t DefineBackground(SwfWriter& w) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      pixels[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | static_cast<std::uint32_t>((x * 255 / kW) << 16 | (y * 255 / kH) << 8 | ((x ^ y) & 0xFF));
  const auto bitmap = w.DefineBitmap(kW, kH, pixels);
  ShapeBuilder s;
  s.Rectangle(0, 0, kW, kH, s.AddFill(Fill::Bitmap(bitmap, 0, 0)));
  return w.DefineShape(s);
}

// `frames` frames; the shapes move every frame.
std::shared_ptr<const swf::Movie> MakeMovie(int frames) {
  SwfWriter w(kW, kH, 30);
  const auto background = DefineBackground(w);
  const auto shapes = DefineShapes(w);
  auto& r = w.Root();
  for (int f = 0; f < frames; ++f) {
    if (f == 0) r.Place(1, {background});
    for (int i = 0; i < 50; ++i) {
      const double x = (i % 10) * 78 + 10 * std::sin((f + i) * 0.1), y = (i / 10) * 110 + 10 * std::cos((f + i) * 0.1);
      if (f == 0)
        r.Place(static_cast<std::uint16_t>(2 + i), {shapes[static_cast<std::size_t>(i)], Translate(x, y)});
      else
        r.Move(static_cast<std::uint16_t>(2 + i), Translate(x, y));
    }
    r.ShowFrame();
  }
  return swf::ReadMovie(w.Finish());
}

void BM_SwfRenderFrame(benchmark::State& state) {
  const auto movie = MakeMovie(2);
  swf::MoviePlayer player(movie);
  SwfRenderer renderer(movie);
  bench::PaintFrames(state, player, renderer, QSize(kW, kH), false, [] {});
}
BENCHMARK(BM_SwfRenderFrame)->Unit(benchmark::kMillisecond);

// 20 shapes with a drop shadow (blur 8, two passes) and a blur (4, two
// passes), moving every frame.
std::shared_ptr<const swf::Movie> MakeFilteredMovie(int frames) {
  SwfWriter w(kW, kH, 30);
  const auto background = DefineBackground(w);
  const auto shapes = DefineShapes(w);
  swf::Filter shadow;
  shadow.kind = swf::FilterKind::DropShadow;
  shadow.blurX = shadow.blurY = 8;
  shadow.distance = 5;
  shadow.angle = 0.785;
  shadow.color = {0, 0, 0, 160};
  shadow.passes = 2;
  swf::Filter blur;
  blur.blurX = blur.blurY = 4;
  blur.passes = 2;
  auto& r = w.Root();
  for (int f = 0; f < frames; ++f) {
    if (f == 0) r.Place(1, {background});
    for (int i = 0; i < 20; ++i) {
      const double x = (i % 5) * 150 + 20 + 10 * std::sin((f + i) * 0.1), y = (i / 5) * 140 + 20;
      swfwriter::Placement p{f == 0 ? shapes[static_cast<std::size_t>(i)] : std::uint16_t{0}, Translate(x, y, 1.5, 1.5)};
      p.filters = {shadow, blur};
      r.Place(static_cast<std::uint16_t>(2 + i), p);
    }
    r.ShowFrame();
  }
  return swf::ReadMovie(w.Finish());
}

void BM_SwfRenderFiltered(benchmark::State& state) {
  const auto movie = MakeFilteredMovie(2);
  swf::MoviePlayer player(movie);
  SwfRenderer renderer(movie);
  int frame = 0;
  bench::PaintFrames(state, player, renderer, QSize(kW, kH), false, [&] { player.Seek(frame++ % 2); });
}
BENCHMARK(BM_SwfRenderFiltered)->Unit(benchmark::kMillisecond);

// A 640 x 480 Screen Video stream of 150 frames (ffmpeg's test picture,
// a key frame every 50), one video frame per movie frame.
std::shared_ptr<const swf::Movie> MakeVideoMovie() {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                          "testsrc=size=640x480:rate=30", "-frames:v", "150", "-c:v", "flashsv",
                                          "-g", "50", "-f", "flv", "-"});
  ffmpeg.waitForFinished(120000);
  const QByteArray flv = ffmpeg.readAllStandardOutput();
  const auto packets = swfwriter::FlvVideoPackets(Bytes(flv.begin(), flv.end()));
  SwfWriter w(640, 480, 30);
  const auto stream = w.DefineVideoStream(static_cast<int>(packets.size()), 640, 480, swf::kVideoScreen);
  auto& r = w.Root();
  for (std::size_t i = 0; i < packets.size(); ++i) {
    r.VideoFrame(stream, static_cast<std::uint16_t>(i), packets[i].data);
    swfwriter::Placement p{i == 0 ? stream : std::uint16_t{0}};
    p.ratio = static_cast<std::uint16_t>(i);
    r.Place(1, p);
    r.ShowFrame();
  }
  return swf::ReadMovie(w.Finish());
}

void BM_SwfScreenVideoPlay(benchmark::State& state) {
  const auto movie = MakeVideoMovie();
  if (movie->FrameCount() < 2) {
    state.SkipWithError("ffmpeg made no Screen Video");
    return;
  }
  swf::MoviePlayer player(movie);
  player.SetPlaying(true);
  SwfRenderer renderer(movie);
  bench::PaintFrames(state, player, renderer, QSize(640, 480), false, [&] { player.Tick(); });
}
BENCHMARK(BM_SwfScreenVideoPlay)->Unit(benchmark::kMillisecond);

void BM_SwfSeekRandom(benchmark::State& state) {
  const auto movie = MakeMovie(600);
  swf::MoviePlayer player(movie);
  player.Seek(599);  // the kept states exist from here on
  std::mt19937 random(1);
  for (auto _ : state) {
    player.Seek(static_cast<int>(random() % 600));
    benchmark::DoNotOptimize(player.State().total);
  }
}
BENCHMARK(BM_SwfSeekRandom)->Unit(benchmark::kMicrosecond);

// The worst case: the last frame of a movie just loaded.
void BM_SwfSeekFirstTime(benchmark::State& state) {
  const auto movie = MakeMovie(600);
  for (auto _ : state) {
    swf::MoviePlayer player(movie);
    player.Seek(599);
    benchmark::DoNotOptimize(player.State().total);
  }
}
BENCHMARK(BM_SwfSeekFirstTime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
