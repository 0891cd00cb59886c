// SPDX-License-Identifier: GPL-3.0-or-later
// The texture panel's pixel work on a full 800 x 600 picture: the blur of the
// shadows, the blend of a tinted panel and a whole render of a default
// gradient panel. Each figure is set beside a plain copy of the same bytes
// (memcpy): the counter x_memcpy is the time of one operation divided by the
// time of copying the picture once, the memory-bandwidth floor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Bitmap.h"
#include "texturepanel/TexturePanel.h"
#include "texturepanel/TexturePixels.h"

namespace {

using zodi::Bitmap;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

Bitmap Picture() {
  Bitmap b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < kWidth * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  return b;
}

std::size_t Bytes(const Bitmap& b) { return b.Stride() * static_cast<std::size_t>(b.Height()); }

// Seconds for one plain copy of n bytes (best of a few runs).
double CopySeconds(std::size_t n) {
  std::vector<std::uint8_t> a(n, 1), b(n);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    constexpr int kCopies = 20;
    const auto t0 = Clock::now();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(b.data(), a.data(), n);
      benchmark::ClobberMemory();
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count() / kCopies;
    if (s < best) best = s;
  }
  benchmark::DoNotOptimize(b.data());
  return best;
}

// Runs op once per iteration and reports bytes per second and the ratio to a
// memcpy of the same bytes.
template <typename Op>
void Measure(benchmark::State& state, std::size_t bytes, Op op) {
  const double copy = CopySeconds(bytes);
  const auto t0 = Clock::now();
  for (auto _ : state) op();
  const double each =
      std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.counters["x_memcpy"] = each / copy;
}

void BM_Memcpy(benchmark::State& state) {
  const Bitmap src = Picture();
  Bitmap dst(kWidth, kHeight);
  Measure(state, Bytes(src), [&] {
    std::memcpy(dst.Bits(), src.Bits(), Bytes(src));
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_GBlur(benchmark::State& state) {
  Bitmap b = Picture();
  const double radius = static_cast<double>(state.range(0));
  Measure(state, Bytes(b), [&] {
    zodi::GBlur(b, radius);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_GBlur)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_AlphaBlend(benchmark::State& state) {
  const Bitmap captured = Picture();
  Bitmap panel(kWidth, kHeight);
  Measure(state, Bytes(panel), [&] {
    zodi::AlphaBlendBitmap(captured, panel, 255, 200);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_AlphaBlend)->Unit(benchmark::kMicrosecond);

void BM_RenderGradientPanel(benchmark::State& state) {
  zodi::TEZTexturePanel panel;
  panel.setObjectName(QStringLiteral("EZTexturePanel1"));
  panel.resize(kWidth, kHeight);
  panel.grab();  // the first paint: renders from now on
  Measure(state, Bytes(panel.PanelPicture()), [&] {
    panel.Render();
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_RenderGradientPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
