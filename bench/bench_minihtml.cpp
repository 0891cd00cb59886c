// Renders of a long lesson text (a few KB with headings, lists, a table,
// links and emphasis) by the mini-HTML engine: parse, layout, paint and copy
// to a canvas. The counter renders_per_second is the figure to watch; the
// parse-only and repaint (copy) figures show where the time goes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "minihtml/HtmlParser.h"
#include "minihtml/MiniHtml.h"
#include "platform/Fonts.h"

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

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  zodi::RegisterApplicationFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
