// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a large lesson archive (hundreds of scenes, a few hundred
// resources, tens of MB of media) into the lesson document, beside the time
// that `unzip -p -P` takes to extract the same entries. The counter
// "vs_unzip" is the ratio of the two (load time / extraction time).
//
// BM_LoadBigPictureLesson loads a small archive whose 16 JPEG pictures each
// claim 8192 × 8192 pixels in their frame headers and then decodes the
// pictures of its first scene as the player does: time to the first scene
// and the peak memory of the process meanwhile ("peak_MB", VmHWM reset before
// each load).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "ClaimedJpeg.h"
#include "base/Errors.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "interactivity/Interactivity.h"
#include "lesson/LessonDocument.h"

using namespace zodi;
using namespace zodi::designer;

namespace {

const std::string kPassword = "Banco-de-pruebas-19";
constexpr int kScenes = 400;
constexpr int kResources = 300;

struct Fixture {
  std::filesystem::path dir;
  std::string archive;
  std::size_t mediaBytes = 0;
  double unzipSeconds = 0;

  Fixture() {
    dir = std::filesystem::temp_directory_path() /
          ("zodi-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    archive = (dir / "leccion.lesson").string();
    Build();
    unzipSeconds = TimeUnzip();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Build() {
    std::mt19937 rng(42);
    auto noise = [&](std::size_t n) {
      Bytes b(n);
      for (auto& x : b) x = static_cast<std::uint8_t>(rng());
      return b;
    };
    Bitmap photo(640, 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) photo.SetPixel(x, y, static_cast<std::uint32_t>(rng() & 0xFFFFFF));
    const Bytes jpeg = EncodeJpeg(photo, 80);

    TLeccion lesson;
    lesson.Title = "Banco de pruebas";
    LessonVersion = kLessonStreamVersion;
    for (int i = 1; i <= kResources; ++i) {
      const int type = i % 8 + 1;
      std::unique_ptr<TRecurso> r = CreateResource(type);
      r->Id = i;
      r->Name = "recurso " + std::to_string(i);
      if (auto* img = dynamic_cast<TRecursoImagen*>(r.get())) {
        img->Picture.LoadFromBytes(TGraphicKind::Jpeg, jpeg);
      } else if (auto* text = dynamic_cast<TRecursoVisualTexto*>(r.get())) {
        text->Text = std::string(1500, 't');
      } else if (dynamic_cast<TRecursoCuadroHint*>(r.get()) == nullptr) {
        r->Data = noise(type == rtPantalla ? 40 * 1024 : 400 * 1024);
      }
      mediaBytes += type == rtImagen ? jpeg.size() : r->Data.size();
      lesson.AddResource(std::move(r));
    }
    for (int s = 0; s < kScenes; ++s) {
      TEscena& scene = lesson.AddScene();
      scene.Name = "escena " + std::to_string(s);
      for (int p = 0; p < 4; ++p) {
        TRecursoEscena& placement = scene.AddPlacement();
        const int id = (s * 4 + p) % kResources + 1;
        placement.ResourceId = id;
        placement.ResourceType = static_cast<std::uint8_t>(id % 8 + 1);
        placement.Width = 200;
        placement.Height = 100;
      }
      scene.Interactivity = CreateInteractivity(s % 12 == 7 ? 0 : s % 12);
    }
    for (int g = 0; g < 200; ++g) lesson.Glossary.Add(g, "t\xE9rmino", std::string(400, 'd'));
    lesson.SaveToArchive(archive, kPassword);
  }

  double TimeUnzip() const {
    const std::string command = "unzip -p -P '" + kPassword + "' '" + archive + "' > /dev/null 2>&1";
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) return 0;
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_LoadLessonArchive(benchmark::State& state) {
  Fixture& f = Shared();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TLeccion lesson;
    lesson.LoadFromArchive(f.archive, kPassword);
    benchmark::DoNotOptimize(lesson.Resources.size());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.mediaBytes));
  state.counters["scenes"] = kScenes;
  state.counters["resources"] = kResources;
  state.counters["media_MB"] = static_cast<double>(f.mediaBytes) / (1024.0 * 1024.0);
  if (f.unzipSeconds > 0) {
    state.counters["unzip_ms"] = f.unzipSeconds * 1000;
    state.counters["vs_unzip"] = total / static_cast<double>(state.iterations()) / f.unzipSeconds;
  }
}
BENCHMARK(BM_LoadLessonArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);


// Peak resident memory of the process in MB; ResetPeak starts it afresh.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

struct BigPictureFixture {
  std::filesystem::path dir;
  std::string archive;
  std::size_t archiveBytes = 0;

  BigPictureFixture() {
    dir = std::filesystem::temp_directory_path() / ("zodi-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    archive = (dir / "imagenes.lesson").string();
    const Bytes jpeg = test::JpegClaimingSize(8192, 8192);
    TLeccion lesson;
    lesson.Title = "Imagenes enormes";
    LessonVersion = kLessonStreamVersion;
    TEscena& scene = lesson.AddScene();
    for (int i = 1; i <= 16; ++i) {
      auto img = std::make_unique<TRecursoImagen>();
      img->Id = i;
      img->StoredKind = 1;
      img->Data = jpeg;  // written as stored (kind 1: JPEG)
      lesson.AddResource(std::move(img));
      TRecursoEscena& placement = scene.AddPlacement();
      placement.ResourceId = i;
      placement.ResourceType = rtImagen;
      placement.Width = 800;
      placement.Height = 600;
    }
    lesson.SaveToArchive(archive, kPassword);
    archiveBytes = std::filesystem::file_size(archive);
  }
  ~BigPictureFixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_LoadBigPictureLesson(benchmark::State& state) {
  static BigPictureFixture f;
  double peak = 0;
  int refused = 0;
  for (auto _ : state) {
    ResetPeak();
    TLeccion lesson;
    lesson.LoadFromArchive(f.archive, kPassword);
    refused = 0;
    for (const auto& placement : lesson.GetScene(0)->Placements) {
      auto* img = dynamic_cast<TRecursoImagen*>(placement->Resource);
      if (!img) continue;
      try {
        Bitmap shown = img->Picture.Decoded();
        benchmark::DoNotOptimize(shown.Bits());
      } catch (const EImageError&) {
        ++refused;
      }
    }
    peak = std::max(peak, PeakMB());
  }
  state.counters["archive_KB"] = static_cast<double>(f.archiveBytes) / 1024.0;
  state.counters["peak_MB"] = peak;
  state.counters["refused"] = refused;
}
BENCHMARK(BM_LoadBigPictureLesson)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
