// SPDX-License-Identifier: GPL-3.0-or-later
// ResampleBilinear beside QImage::scaled(..., Qt::SmoothTransformation) on the
// same sizes: the background picture of the catalogue (to 800x600) and the
// login picture (to 470x305).
#include <benchmark/benchmark.h>

#include <QImage>

#include "base/Bitmap.h"
#include "qtglue/QtBitmap.h"

namespace {

zodi::Bitmap Source(int w, int h) {
  zodi::Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w * 3; ++x) row[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
  }
  return b;
}

void BM_ResampleBilinear(benchmark::State& state) {
  const zodi::Bitmap src = Source(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  zodi::Bitmap dst(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  for (auto _ : state) {
    zodi::ResampleBilinear(src, dst);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(2) * state.range(3));
}

void BM_QImageSmoothScaled(benchmark::State& state) {
  const zodi::Bitmap src = Source(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const QImage image = zodi::BitmapView(src);
  const int tw = static_cast<int>(state.range(2)), th = static_cast<int>(state.range(3));
  for (auto _ : state) {
    QImage scaled = image.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
  }
  state.SetItemsProcessed(state.iterations() * tw * th);
}

#define SIZES                       \
  Args({1024, 768, 800, 600})       \
      ->Args({640, 480, 800, 600})  \
      ->Args({1600, 1200, 800, 600}) \
      ->Args({600, 400, 470, 305})

BENCHMARK(BM_ResampleBilinear)->SIZES;
BENCHMARK(BM_QImageSmoothScaled)->SIZES;

}  // namespace

BENCHMARK_MAIN();
