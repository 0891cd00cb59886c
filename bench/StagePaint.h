// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie benchmarks' painting loop: each iteration moves the movie on
// (`step`) and paints its stage at `size`, the movie fitted as the player
// fits it; frames per second go to the "fps" counter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"

namespace zodi::bench {

template <class Step>
void PaintFrames(benchmark::State& state, swf::MoviePlayer& player, SwfRenderer& renderer, QSize size, bool exactFit,
                 Step step) {
  QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
  const QTransform view = renderer.ViewTransform(QSizeF(size), exactFit);
  for (auto _ : state) {
    step();
    QPainter p(&canvas);
    p.fillRect(canvas.rect(), renderer.Background());
    renderer.Paint(p, player.State(), view);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace zodi::bench
