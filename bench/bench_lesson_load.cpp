// Loading a large lesson archive (hundreds of scenes, a few hundred
// resources, tens of MB of media) into the lesson document, beside the time
// that `unzip -p -P` takes to extract the same entries. The counter
// "vs_unzip" is the ratio of the two (load time / extraction time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
