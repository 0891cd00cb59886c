// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfCommands.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "base/Json.h"
#include "qtglue/QtGuiApp.h"
#include "swf/file/SwfListing.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfClipDrawer.h"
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
                 ? U8("Uso: zodidavudozi --run-swf ARCHIVO --frames N [--out IMAGEN.png] [--width ANCHO --height ALTO] [--quality Q] "
                      "[--input EVENTOS.json] [--clock AAAA-MM-DDTHH:MM:SS]")
                 : U8("Uso: zodidavudozi --inspect-swf ARCHIVO"));
  return 2;
}

struct Options {
  QString file, out, input, clock;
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
    const bool runOnly = mode == Mode::Run && (a == QLatin1String("--input") || a == QLatin1String("--clock"));
    if (render && (number || runOnly || a == QLatin1String("--out") || a == QLatin1String("--quality"))) {
      if (i + 1 >= args.size()) return Usage(mode, U8("Falta el valor de %1.").arg(a));
      const QString value = args[++i];
      if (a == QLatin1String("--out")) {
        o.out = value;
        continue;
      }
      if (a == QLatin1String("--input") || a == QLatin1String("--clock")) {
        (a == QLatin1String("--input") ? o.input : o.clock) = value;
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


// One event of --input: applied to the player, or the end of what comes
// after the current frame.
struct InputEvent {
  bool wait = false;
  std::function<void(swf::MoviePlayer&)> apply;
};

struct KeyName {
  const char* name;
  int code, ascii;
};

constexpr KeyName kKeyNames[] = {
    {"Enter", 13, 13},     {"Tab", 9, 9},          {"Escape", 27, 27},      {"Space", 32, 32},
    {"Backspace", 8, 8},   {"Delete", 46, 127},    {"Insert", 45, 0},       {"Home", 36, 0},
    {"End", 35, 0},        {"PageUp", 33, 0},      {"PageDown", 34, 0},     {"ArrowLeft", 37, 0},
    {"ArrowRight", 39, 0}, {"ArrowUp", 38, 0},     {"ArrowDown", 40, 0},    {"LeftShift", 16, 0},
    {"RightShift", 16, 0}, {"LeftControl", 17, 0}, {"RightControl", 17, 0}, {"LeftAlt", 18, 0},
    {"CapsLock", 20, 0},   {"F1", 112, 0},         {"F2", 113, 0},          {"F3", 114, 0},
    {"F4", 115, 0},        {"F5", 116, 0},         {"F6", 117, 0},          {"F7", 118, 0},
    {"F8", 119, 0},        {"F9", 120, 0},
};

// The key code (the Windows virtual key) of the key that types `c` on a US keyboard.
int CodeOfCharacter(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a' + U'A');
  if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U' ') return static_cast<int>(c);
  static const std::pair<const char*, int> kPunctuation[] = {
      {";:", 186}, {"=+", 187}, {",<", 188}, {"-_", 189}, {".>", 190}, {"/?", 191}, {"`~", 192},
      {"[{", 219}, {"\\|", 220}, {"]}", 221}, {"'\"", 222}, {")", 48}, {"!", 49}, {"@", 50},
      {"#", 51}, {"$", 52}, {"%", 53}, {"^", 54}, {"&", 55}, {"*", 56}, {"(", 57}};
  for (const auto& [chars, code] : kPunctuation)
    for (const char* p = chars; *p; ++p)
      if (static_cast<char32_t>(*p) == c) return code;
  return 0;
}

// A key of an event: {"Char": "a"} or a name; false when it is not known.
bool ParseKey(const QJsonValue& v, int& code, int& ascii) {
  if (v.isObject()) {
    const QList<uint> chars = v.toObject().value(QLatin1String("Char")).toString().toUcs4();
    if (chars.size() != 1) return false;
    ascii = static_cast<int>(chars[0]);
    code = CodeOfCharacter(chars[0]);
    return true;
  }
  for (const KeyName& k : kKeyNames)
    if (v.toString() == QLatin1String(k.name)) {
      code = k.code;
      ascii = k.ascii;
      return true;
    }
  return false;
}

bool ParseTextCommand(const QString& name, swf::MoviePlayer::TextCommand& out) {
  using C = swf::MoviePlayer::TextCommand;
  static const std::pair<const char*, C> kCommands[] = {
      {"Backspace", C::Backspace}, {"Delete", C::Delete},         {"MoveLeft", C::Left},
      {"MoveRight", C::Right},     {"MoveLeftLine", C::LineStart}, {"MoveRightLine", C::LineEnd},
      {"MoveUp", C::Up},           {"MoveDown", C::Down},         {"Enter", C::Enter},
      {"SelectAll", C::SelectAll}, {"Copy", C::Copy},             {"Cut", C::Cut},
      {"Paste", C::Paste}};
  for (const auto& [n, c] : kCommands)
    if (name == QLatin1String(n)) {
      out = c;
      return true;
    }
  return false;
}

// The events of an --input file; a status (usage error) when it cannot be used.
// Positions are stage pixels from the frame's top left corner (`origin`, twips).
std::optional<int> ReadEvents(const QString& file, QPointF origin, std::vector<InputEvent>& out) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return Usage(Mode::Run, U8("No se puede leer el archivo: %1").arg(file));
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
  if (!doc.isArray()) return Usage(Mode::Run, U8("%1 no es una lista de eventos JSON.").arg(file));
  for (const QJsonValue& item : doc.array()) {
    const QJsonObject e = item.toObject();
    const QString type = e.value(QLatin1String("type")).toString();
    const QJsonArray pos = e.value(QLatin1String("pos")).toArray();
    const double x = origin.x() + (pos.size() == 2 ? pos[0].toDouble() * 20 : 0);
    const double y = origin.y() + (pos.size() == 2 ? pos[1].toDouble() * 20 : 0);
    InputEvent ev;
    if (type == QLatin1String("Wait")) {
      ev.wait = true;
    } else if (type == QLatin1String("MouseMove")) {
      ev.apply = [x, y](swf::MoviePlayer& p) { p.PointerMove(x, y); };
    } else if (type == QLatin1String("MouseDown") || type == QLatin1String("MouseUp")) {
      const QString button = e.value(QLatin1String("btn")).toString(QStringLiteral("Left"));
      if (button != QLatin1String("Left") && button != QLatin1String("Middle") && button != QLatin1String("Right"))
        return Usage(Mode::Run, U8("Botón desconocido en --input: %1").arg(button));
      const bool down = type == QLatin1String("MouseDown"), left = button == QLatin1String("Left");
      // Only the main button acts on the movie, as in the player.
      ev.apply = [x, y, down, left](swf::MoviePlayer& p) {
        if (!left) return;
        p.PointerMove(x, y);
        if (down)
          p.PointerDown();
        else
          p.PointerUp();
      };
    } else if (type == QLatin1String("MouseWheel")) {
      const int lines = e.value(QLatin1String("lines")).toInt();
      ev.apply = [lines](swf::MoviePlayer& p) { p.MouseWheel(lines); };
    } else if (type == QLatin1String("KeyDown") || type == QLatin1String("KeyUp")) {
      int code = 0, ascii = 0;
      if (!ParseKey(e.value(QLatin1String("key")), code, ascii))
        return Usage(Mode::Run, U8("Tecla desconocida en --input: %1")
                                    .arg(QString::fromUtf8(QJsonDocument(e).toJson(QJsonDocument::Compact))));
      if (type == QLatin1String("KeyDown"))
        ev.apply = [code, ascii](swf::MoviePlayer& p) { p.KeyDown(code, ascii, false); };
      else
        ev.apply = [code](swf::MoviePlayer& p) { p.KeyUp(code); };
    } else if (type == QLatin1String("TextInput")) {
      const QList<uint> chars = e.value(QLatin1String("codepoint")).toString().toUcs4();
      if (chars.size() != 1) return Usage(Mode::Run, U8("TextInput sin un carácter en --input."));
      const char32_t c = chars[0];
      ev.apply = [c](swf::MoviePlayer& p) { p.TextInput(c); };
    } else if (type == QLatin1String("TextControl")) {
      swf::MoviePlayer::TextCommand command{};
      const QString code = e.value(QLatin1String("code")).toString();
      if (!ParseTextCommand(code, command))
        return Usage(Mode::Run, U8("Orden de texto desconocida en --input: %1").arg(code));
      ev.apply = [command](swf::MoviePlayer& p) { p.TextEdit(command); };
    } else if (type == QLatin1String("SetClipboardText")) {
      const std::string text = e.value(QLatin1String("text")).toString().toStdString();
      ev.apply = [text](swf::MoviePlayer& p) { p.SetClipboard(text); };
    } else if (type == QLatin1String("FocusGained") || type == QLatin1String("FocusLost")) {
      const bool gained = type == QLatin1String("FocusGained");
      ev.apply = [gained](swf::MoviePlayer& p) { p.WindowFocus(gained); };
    } else {
      return Usage(Mode::Run, U8("Evento desconocido en --input: %1").arg(type.isEmpty() ? U8("(sin tipo)") : type));
    }
    out.push_back(std::move(ev));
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
               swf::Quality quality, bool showAll = false, std::optional<swf::Rect> focus = std::nullopt) {
  const QSize size = o.width ? QSize(*o.width, *o.height)
                             : QSize(std::clamp(movie->WidthPixels(), 1, kMaxSide),
                                     std::clamp(movie->HeightPixels(), 1, kMaxSide));
  EnsureGuiApplication();  // device fonts of edit texts need it
  SwfRenderer renderer(movie);
  renderer.SetQuality(quality);
  renderer.SetFocusRectangle(focus);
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
  UseRendererForClipDrawing();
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
  std::vector<InputEvent> events;
  if (!o.input.isEmpty())
    if (auto status = ReadEvents(o.input, QPointF(movie->header.frame.xmin, movie->header.frame.ymin), events))
      return *status;
  double clock = 0;
  if (!o.clock.isEmpty()) {
    const QDateTime at = QDateTime::fromString(o.clock, Qt::ISODate);
    if (!at.isValid()) return Usage(Mode::Run, U8("Valor inválido para --clock: %1").arg(o.clock));
    clock = static_cast<double>(at.toMSecsSinceEpoch());
  }
  UseRendererForClipDrawing();
  swf::MoviePlayer player(movie);
  player.SetFileName(QFileInfo(o.file).fileName().toStdString());
  // A window given is all the screen there is for the movie.
  if (o.width) {
    player.SetWindowSize(*o.width, *o.height);
    player.SetScreenSize(*o.width, *o.height);
  }
  if (!o.clock.isEmpty()) player.SetWallClock(clock);
  EnsureGuiApplication();  // scripts measure device text with its fonts
  player.SetTextMeasure(std::make_shared<EditTextMeasure>(movie));
  player.SetTraceHandler([](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  player.SetProblemHandler([](const std::string& message) { PrintError(QString::fromUtf8(message.c_str())); });
  // The quality asked for is where the movie starts; scripts may change it.
  player.SetQuality(QString::fromLatin1(swf::QualityName(o.quality)).toUpper().toStdString());
  player.SetPlaying(true);
  // The learner's input after each frame, up to the next Wait.
  std::size_t next = 0;
  auto deliver = [&] {
    while (next < events.size()) {
      const InputEvent& e = events[next++];
      if (e.wait) break;
      e.apply(player);
    }
  };
  player.Start();
  deliver();
  for (int i = 1; i < *o.frame; ++i) {
    player.Tick();
    deliver();
  }
  // The last frame lasts its whole interval too: the intervals and
  // timeouts that fall due by its end run.
  const double rate = movie->header.frameRate > 0 ? movie->header.frameRate : 12;
  player.Script().RunTimers(player.Timer() + 1000.0 / rate);
  std::fflush(stdout);
  // Painted at the quality the movie stands at after its scripts ran.
  if (!o.out.isEmpty() &&
      !SaveStage(movie, player.State(), o, swf::ParseQuality(player.Quality()).value_or(o.quality), true,
                 player.FocusRectangle()))
    return 1;
  if (!movie->error.empty()) {
    PrintError(QString::fromUtf8(movie->error.c_str()));
    return 1;
  }
  return 0;
}

}  // namespace zodi
