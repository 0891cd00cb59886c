// SPDX-License-Identifier: GPL-3.0-or-later
// Time from Play to the first video frame painted, for a 640 x 480 clip in
// the formats a course CD carries, through the program's real video player
// (FFmpeg check, Qt Multimedia with the FFmpeg backend, the painted surface).
// Loading happens before the clock starts, as the lesson player loads its
// media while it builds the scene and plays them when the scene starts.
// The clips are made with the ffmpeg program into a temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

#include "platform/MediaBackend.h"
#include "platform/QtMediaPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Format {
  const char* file;
  const char* codec;
};
const Format kFormats[] = {
    {"clip.wmv", "-c:v wmv2 -c:a wmav2"},
    {"clip.mpg", "-c:v mpeg1video -c:a mp2 -f mpeg"},
    {"clip.avi", "-c:v mjpeg -q:v 5 -an"},
    {"clip.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac"},
};

QString MakeClip(const QTemporaryDir& dir, const Format& format) {
  const QString path = dir.filePath(QString::fromLatin1(format.file));
  QStringList args = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      "testsrc=size=640x480:rate=25", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "3"};
  args << QString::fromLatin1(format.codec).split(' ') << path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", args);
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
  return path;
}

void BM_PlayToFirstFrame(benchmark::State& state) {
  const Format& format = kFormats[state.range(0)];
  state.SetLabel(format.file);
  QTemporaryDir dir;
  const QString clip = MakeClip(dir, format);
  if (clip.isEmpty()) {
    state.SkipWithError("ffmpeg could not make the clip");
    return;
  }
  for (auto _ : state) {
    QWidget host;
    host.resize(640, 480);
    host.show();
    auto* player = static_cast<zodi::QtMediaPlayer*>(zodi::QtMediaFactory().CreateVideoPlayer(&host));
    player->Load(clip);
    QApplication::processEvents();
    const auto start = Clock::now();
    player->Play();
    const auto deadline = start + std::chrono::seconds(5);
    while (player->Surface()->FirstFrameMs() < 0 && Clock::now() < deadline)
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    const auto end = Clock::now();
    if (player->Surface()->FirstFrameMs() < 0) {
      state.SkipWithError("no frame within 5 s");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_PlayToFirstFrame)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  zodi::SelectMediaBackend();
  QApplication app(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
