// SPDX-License-Identifier: GPL-3.0-or-later
// A scene change of the lesson player, offscreen: the old scene cleared, the
// new one built and its texts and media started. The scene is a typical one
// from the demo course: a simulated editor screen with menus, two texts on
// blended panels, a picture and a click box. "Paint" adds drawing the whole
// lesson area once, as the first frame after the change.
// Usage: bench_scene_change [DEMO_COURSE_DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "base/Settings.h"
#include "interactivity/PointerKinds.h"
#include "lesson/LessonDocument.h"
#include "platform/testing/FakeDisplay.h"
#include "platform/Fonts.h"
#include "player/LessonViewer.h"
#include "player/NavigationBar.h"

namespace {

using namespace zodi;
using namespace zodi::designer;

std::string g_course;
std::unique_ptr<TLeccion> g_lesson;

// Two copies of the typical scene, so that Next and Inicio swap between them.
bool MakeLesson() {
  auto source = std::make_unique<TLeccion>();
  const std::string archive = g_course + "/leccion1.zip";
  SetArchivePassword(FindArchivePassword(std::nullopt, g_course));
  try {
    source->LoadFromArchive(archive);
  } catch (const std::exception& e) {
    std::cerr << "bench_scene_change: " << e.what() << " (" << archive << ")\n";
    return false;
  }
  auto find = [&](int type) -> TRecurso* {
    for (auto& r : source->Resources)
      if (r->TypeCode() == type) return r.get();
    return nullptr;
  };
  TRecurso* screen = find(rtPantalla);
  TRecurso* image = find(rtImagen);
  std::vector<TRecurso*> texts;
  for (auto& r : source->Resources)
    if (r->TypeCode() == rtTextoLibre || r->TypeCode() == rtTextoSonido) texts.push_back(r.get());
  if (!screen || !image || texts.size() < 2) {
    std::cerr << "bench_scene_change: the demo lesson lacks a screen, a picture or two texts\n";
    return false;
  }
  g_lesson = std::move(source);
  g_lesson->Scenes.clear();
  for (int s = 0; s < 2; ++s) {
    TEscena& scene = g_lesson->AddScene();
    auto place = [&](TRecurso* r, int l, int t, int w, int h) {
      TRecursoEscena& p = scene.AddPlacement();
      p.Resource = r;
      p.Left = l;
      p.Top = t;
      p.Width = w;
      p.Height = h;
      p.Visible = 1;
    };
    place(image, 0, 0, 800, 550);
    place(screen, 80, 60, 640, 440);
    place(texts[0], 20, 20, 330, 120);
    place(texts[1], 420, 400, 360, 60);
    auto click = std::make_unique<TClicInteractivity>();
    click->Box = TBox{216, 107, 244, 135};
    scene.Interactivity = std::move(click);
    scene.TimeLimit = 0;
  }
  return true;
}

void Change(benchmark::State& state, bool paint) {
  FakeDisplay display;
  display.size = QSize(800, 600);
  {
    TfrmLessonViewer viewer;
    viewer.SetLesson(*g_lesson, 0);
    viewer.PrepareLayout();
    viewer.show();
    QCoreApplication::sendPostedEvents();
    int scene = 0;
    for (auto _ : state) {
      if (scene == 0)
        viewer.btSiguienteClick();
      else
        viewer.btInicioClick();
      scene = 1 - scene;
      QCoreApplication::sendPostedEvents();
      if (paint) benchmark::DoNotOptimize(viewer.LessonArea()->grab());
    }
    viewer.btSalir->setEnabled(true);
    viewer.close();
  }
}

void BM_SceneChange(benchmark::State& state) { Change(state, false); }
void BM_SceneChangeAndPaint(benchmark::State& state) { Change(state, true); }
BENCHMARK(BM_SceneChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneChangeAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  RegisterApplicationFonts();
  g_course = (argc > 1 && argv[1][0] != '-') ? argv[1]
                                             : QDir(QCoreApplication::applicationDirPath() + "/../demo-course")
                                                   .absolutePath()
                                                   .toStdString();
  if (!MakeLesson()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
