// The movie engine: painting an 800 x 600 frame (a full-frame bitmap under
// 50 anti-aliased vector shapes) and seeking to random frames of a
// 600-frame movie, warm and from a freshly loaded movie.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "SwfWriter.h"
#include "swf/MoviePlayer.h"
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
  QImage canvas(kW, kH, QImage::Format_ARGB32_Premultiplied);
  const QTransform view = renderer.ViewTransform(QSizeF(kW, kH), false);
  for (auto _ : state) {
    QPainter p(&canvas);
    p.fillRect(canvas.rect(), renderer.Background());
    renderer.Paint(p, player.State(), view);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwfRenderFrame)->Unit(benchmark::kMillisecond);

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
