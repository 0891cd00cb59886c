#include "swf/ui/SwfCommands.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/Json.h"
#include "qtglue/QtGuiApp.h"
#include "swf/file/SwfListing.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"
#include "swf/ui/SwfTextMeasure.h"

namespace zodi {

namespace {

constexpr int kMaxSide = 16384;

void PrintError(const QString& message) { std::fprintf(stderr, "%s\n", message.toUtf8().constData()); }

QString U8(const char* text) { return QString::fromUtf8(text); }

enum class Mode { Inspect, Render, Run };

int Usage(Mode mode, const QString& problem) {
  if (!problem.isEmpty()) PrintError(problem);
  PrintError(mode == Mode::Render
                 ? U8("Uso: zodidavudozi --render-swf ARCHIVO --frame N --out IMAGEN.png [--width ANCHO --height ALTO] [--quality Q]")
             : mode == Mode::Run
                 ? U8("Uso: zodidavudozi --run-swf ARCHIVO --frames N [--out IMAGEN.png] [--width ANCHO --height ALTO] [--quality Q]")
                 : U8("Uso: zodidavudozi --inspect-swf ARCHIVO"));
  return 2;
}

struct Options {
  QString file, out;
  std::optional<int> frame, width, height;
  swf::Quality quality = swf::Quality::High;
};

std::optional<int> ParseArgs(const QStringList& args, Mode mode, Options& o) {
  const bool render = mode != Mode::Inspect;
  const QString modeName = mode == Mode::Render ? QStringLiteral("--render-swf")
                           : mode == Mode::Run  ? QStringLiteral("--run-swf")
                                                : QStringLiteral("--inspect-swf");
  const QString frameName = mode == Mode::Run ? QStringLiteral("--frames") : QStringLiteral("--frame");
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == modeName) continue;
    const bool number = a == frameName || a == QLatin1String("--width") || a == QLatin1String("--height");
    if (render && (number || a == QLatin1String("--out") || a == QLatin1String("--quality"))) {
      if (i + 1 >= args.size()) return Usage(mode, U8("Falta el valor de %1.").arg(a));
      const QString value = args[++i];
      if (a == QLatin1String("--out")) {
        o.out = value;
        continue;
      }
      if (a == QLatin1String("--quality")) {
        const auto q = swf::ParseQuality(value.toStdString());
        if (!q) return Usage(mode, U8("Valor inválido para %1: %2").arg(a, value));
        o.quality = *q;
        continue;
      }
      bool ok = false;
      const int v = value.toInt(&ok);
      const bool frame = a == frameName;
      const int least = frame ? (mode == Mode::Run ? 1 : 0) : 1;
      if (!ok || v < least || (!frame && v > kMaxSide))
        return Usage(mode, U8("Valor inválido para %1: %2").arg(a, value));
      (frame ? o.frame : a == QLatin1String("--width") ? o.width : o.height) = v;
    } else if (a.startsWith(QLatin1String("--"))) {
      return Usage(mode, U8("Opción desconocida: %1").arg(a));
    } else if (o.file.isEmpty()) {
      o.file = a;
    } else {
      return Usage(mode, U8("Sobra el argumento: %1").arg(a));
    }
  }
  if (o.file.isEmpty()) return Usage(mode, U8("Falta el archivo."));
  if (render) {
    if (!o.frame) return Usage(mode, U8("Falta %1.").arg(frameName));
    if (mode == Mode::Render && o.out.isEmpty()) return Usage(mode, U8("Falta --out."));
    if (o.width.has_value() != o.height.has_value()) return Usage(mode, U8("--width y --height van juntos."));
  }
  return std::nullopt;
}


std::optional<QByteArray> ReadFile(const QString& name) {
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) {
    PrintError(U8("No se puede leer el archivo: %1").arg(name));
    return std::nullopt;
  }
  return f.readAll();
}

// The movie of a file; nullptr (the reason printed) when it cannot be read.
std::shared_ptr<const swf::Movie> LoadMovie(const QString& file) {
  const auto bytes = ReadFile(file);
  if (!bytes) return nullptr;
  try {
    return swf::ReadMovie(reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                          static_cast<std::size_t>(bytes->size()));
  } catch (const Exception& e) {
    PrintError(QString::fromUtf8(e.what()));
    return nullptr;
  }
}

// Paints the stage into the PNG file of --out, at the movie's size or at
// --width x --height (stretched to it, or when `showAll` scaled evenly and
// centred as Flash Player fits a movie to its window); false (printed) when
// the file cannot be written.
bool SaveStage(const std::shared_ptr<const swf::Movie>& movie, const swf::TimelineState& stage, const Options& o,
               swf::Quality quality, bool showAll = false) {
  const QSize size = o.width ? QSize(*o.width, *o.height)
                             : QSize(std::clamp(movie->WidthPixels(), 1, kMaxSide),
                                     std::clamp(movie->HeightPixels(), 1, kMaxSide));
  EnsureGuiApplication();  // device fonts of edit texts need it
  SwfRenderer renderer(movie);
  renderer.SetQuality(quality);
  const QImage image = renderer.Render(stage, size, !showAll);
  if (!image.convertToFormat(QImage::Format_RGB32).save(o.out, "PNG")) {
    PrintError(U8("No se puede escribir el archivo: %1").arg(o.out));
    return false;
  }
  return true;
}

}  // namespace

int RunInspectSwfCommand(const QStringList& args) {
  Options o;
  if (auto status = ParseArgs(args, Mode::Inspect, o)) return *status;
  const auto bytes = ReadFile(o.file);
  if (!bytes) return 1;
  Json out;
  const int status = swf::InspectSwf(reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                                     static_cast<std::size_t>(bytes->size()), out);
  const std::string text = out.Dump(2);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return status;
}

int RunRenderSwfCommand(const QStringList& args) {
  Options o;
  if (auto status = ParseArgs(args, Mode::Render, o)) return *status;
  const std::shared_ptr<const swf::Movie> movie = LoadMovie(o.file);
  if (!movie) return 1;
  if (*o.frame >= movie->FrameCount())
    return Usage(Mode::Render, U8("La película tiene %1 fotogramas; no existe el fotograma %2.")
                           .arg(movie->FrameCount())
                           .arg(*o.frame));
  swf::MoviePlayer player(movie);
  player.Seek(*o.frame);
  if (!SaveStage(movie, player.State(), o, o.quality)) return 1;
  if (!movie->error.empty()) {
    PrintError(QString::fromUtf8(movie->error.c_str()));
    return 1;
  }
  return 0;
}

int RunRunSwfCommand(const QStringList& args) {
  Options o;
  if (auto status = ParseArgs(args, Mode::Run, o)) return *status;
  const std::shared_ptr<const swf::Movie> movie = LoadMovie(o.file);
  if (!movie) return 1;
  swf::MoviePlayer player(movie);
  player.SetTextMeasure(std::make_shared<EditTextMeasure>(movie));
  player.SetTraceHandler([](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  player.SetProblemHandler([](const std::string& message) { PrintError(QString::fromUtf8(message.c_str())); });
  // The quality asked for is where the movie starts; scripts may change it.
  player.SetQuality(QString::fromLatin1(swf::QualityName(o.quality)).toUpper().toStdString());
  player.SetPlaying(true);
  player.Start();
  for (int i = 1; i < *o.frame; ++i) player.Tick();
  std::fflush(stdout);
  // Painted at the quality the movie stands at after its scripts ran.
  if (!o.out.isEmpty() &&
      !SaveStage(movie, player.State(), o, swf::ParseQuality(player.Quality()).value_or(o.quality), true))
    return 1;
  if (!movie->error.empty()) {
    PrintError(QString::fromUtf8(movie->error.c_str()));
    return 1;
  }
  return 0;
}

}  // namespace zodi
