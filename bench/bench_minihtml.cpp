// SPDX-License-Identifier: GPL-3.0-or-later
// Renders of a long lesson text (a few KB with headings, lists, a table,
// links and emphasis) by the mini-HTML engine: parse, layout, paint and copy
// to a canvas. The counter renders_per_second is the figure to watch; the
// parse-only and repaint (copy) figures show where the time goes.
//
// A scene change has one 60 Hz frame. BM_RenderBesideTextDocument renders the
// same text, width and visible height with QTextDocument (parse, layout and
// paint into a 600 x 400 picture) in the same iterations, and reports the
// ratio of the two; BM_ShadowBlur blurs an 800 x 600 shadow mask with radius 3
// as the texture panel does. Both figures are printed together at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "minihtml/HtmlParser.h"
#include "minihtml/MiniHtml.h"
#include "platform/Fonts.h"
#include "texturepanel/TexturePixels.h"

namespace {

using zodi::html::TQzMiniHtml2;

std::string LessonText() {
  std::string s;
  s += "<p><font face=\"Tahoma\" size=14 color=#000080><b>Lecci\xF3n 3: Guardar documentos</b></font></p>\r\n";
  for (int part = 0; part < 6; ++part) {
    s += "<p>Para <b>guardar</b> un documento haga clic en el men\xFA <i>Archivo</i> y elija "
         "<a href=\"glosario:" + std::to_string(part) + "\">Guardar como</a>. El programa muestra "
         "el cuadro de di\xE1logo <u>Guardar</u>, donde se elige la carpeta y el nombre del archivo. "
         "Los nombres pueden tener hasta 255 caracteres &amp; espacios.</p>\r\n";
    s += "<ul><li>Escriba el nombre del archivo.</li><li>Elija la carpeta de destino.</li>"
         "<li>Pulse <b>Aceptar</b> para terminar.</li></ul>\r\n";
    s += "<ol><li>Primero</li><li>Segundo paso, algo m\xE1s largo, que ocupa varias palabras y "
         "seguramente se parte en dos l\xEDneas.</li><li>Tercero</li></ol>\r\n";
    s += "<blockquote>Nota: con <font color=#ff0000>Ctrl+G</font> se guarda sin abrir el cuadro.</blockquote>\r\n";
  }
  s += "<table width=90%><tr><td bgcolor=#ffffcc>Tecla</td><td>Acci\xF3n</td></tr>"
       "<tr><td>Ctrl+G</td><td>Guardar</td></tr><tr><td>F12</td><td>Guardar como</td></tr></table>\r\n";
  s += "<p align=centre>Fin de la lecci\xF3n</p>";
  return s;
}

void Prepare(TQzMiniHtml2& e, const std::string& text) {
  e.SetSourceText(text);
  e.SetAvailableWidth(600);
  e.SetVisibleHeight(400);
}

void BM_RenderLesson(benchmark::State& state) {
  const std::string text = LessonText();
  TQzMiniHtml2 e;
  Prepare(e, text);
  QImage canvas(600, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  e.SetCanvas(&p);
  for (auto _ : state) e.Render();
  e.SetCanvas(nullptr);
  state.counters["renders_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["items"] = static_cast<double>(e.Items().size());
}
BENCHMARK(BM_RenderLesson)->Unit(benchmark::kMillisecond);

void BM_ParseLesson(benchmark::State& state) {
  const std::string text = LessonText();
  for (auto _ : state) benchmark::DoNotOptimize(zodi::html::ParseMiniHtml(text));
  state.counters["parses_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseLesson)->Unit(benchmark::kMicrosecond);

void BM_RepaintLesson(benchmark::State& state) {
  TQzMiniHtml2 e;
  Prepare(e, LessonText());
  e.Render();
  QImage canvas(600, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  e.SetCanvas(&p);
  for (auto _ : state) e.PaintToCanvas();
  e.SetCanvas(nullptr);
  state.counters["copies_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RepaintLesson)->Unit(benchmark::kMicrosecond);

// CPU seconds of this thread: other programs may share the machine.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The figures of the last run of the two benchmarks below, for the summary.
double g_ratio = 0, g_miniMs = 0, g_documentMs = 0, g_blurMpx = 0;

// QTextDocument's parse, layout and paint of the same text into a picture of
// the visible size, in the engine's default face.
void RenderWithTextDocument(const QString& html, QImage& canvas) {
  QTextDocument doc;
  doc.setDefaultFont(zodi::MakeFont(QStringLiteral("MS Sans Serif"), zodi::PointsToPixels(8)));
  doc.setHtml(html);
  doc.setTextWidth(canvas.width());
  QPainter p(&canvas);
  doc.drawContents(&p, QRectF(0, 0, canvas.width(), canvas.height()));
}

void BM_RenderBesideTextDocument(benchmark::State& state) {
  const std::string text = LessonText();
  const QString html = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  TQzMiniHtml2 e;
  Prepare(e, text);
  QImage canvas(600, 400, QImage::Format_ARGB32_Premultiplied);
  QImage documentCanvas(600, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  e.SetCanvas(&p);
  double mini = 0, document = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    e.Render();
    const double t1 = ThreadSeconds();
    RenderWithTextDocument(html, documentCanvas);
    const double t2 = ThreadSeconds();
    mini += t1 - t0;
    document += t2 - t1;
  }
  e.SetCanvas(nullptr);
  const double n = static_cast<double>(state.iterations());
  g_miniMs = mini / n * 1000;
  g_documentMs = document / n * 1000;
  g_ratio = document > 0 ? mini / document : 0;
  state.counters["minihtml_ms"] = g_miniMs;
  state.counters["qtextdocument_ms"] = g_documentMs;
  state.counters["ratio"] = g_ratio;
}
BENCHMARK(BM_RenderBesideTextDocument)->Unit(benchmark::kMillisecond);

void BM_ShadowBlur(benchmark::State& state) {
  constexpr int kWidth = 800, kHeight = 600;
  zodi::Bitmap mask(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = mask.ScanLine(y);
    for (int x = 0; x < kWidth * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    zodi::GBlur(mask, 3);
    seconds += ThreadSeconds() - t0;
    benchmark::ClobberMemory();
  }
  g_blurMpx = seconds > 0 ? static_cast<double>(state.iterations()) * kWidth * kHeight / seconds / 1e6 : 0;
  state.counters["Mpx_per_second"] = g_blurMpx;
}
BENCHMARK(BM_ShadowBlur)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  zodi::RegisterApplicationFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ratio > 0)
    std::printf("mini-HTML %.2f ms / QTextDocument %.2f ms = ratio %.2f (goal <= 1.0)\n", g_miniMs, g_documentMs,
                g_ratio);
  if (g_blurMpx > 0) std::printf("GBlur 800x600 radius 3: %.0f Mpx/s on one core (goal >= 100)\n", g_blurMpx);
  return 0;
}
