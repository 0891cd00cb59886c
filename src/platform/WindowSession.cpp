// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowSession.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "base/XdgFolders.h"

extern "C" {
#include <libavutil/log.h>
}

#ifdef ZODI_HAVE_XRANDR
#include <X11/Xlib.h>
#endif

namespace zodi {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An X server answers at `name`.
bool XServerAnswers(const std::string& name) {
#ifdef ZODI_HAVE_XRANDR
  ::Display* dpy = XOpenDisplay(name.c_str());
  if (!dpy) return false;
  XCloseDisplay(dpy);
  return true;
#else
  return !name.empty();  // cannot check: Qt will tell
#endif
}

// The Wayland compositor's socket exists.
bool WaylandAnswers(const std::string& name) {
  if (name.empty()) return false;
  const std::string runtime = XdgRuntimeDir();
  if (name[0] != '/' && runtime.empty()) return false;
  const std::string path = name[0] == '/' ? name : runtime + "/" + name;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

const char* const kNeedsGraphics = "; el programa necesita una sesión gráfica.";

std::string NoX(const std::string& display) {
  if (display.empty()) return "zodidavudozi: no hay pantalla: la variable DISPLAY está vacía" + std::string(kNeedsGraphics);
  return "zodidavudozi: no se puede abrir la pantalla «" + display + "» (DISPLAY)" + kNeedsGraphics;
}

std::string NoWayland(const std::string& display) {
  if (display.empty())
    return "zodidavudozi: no hay pantalla: la variable WAYLAND_DISPLAY está vacía" + std::string(kNeedsGraphics);
  return "zodidavudozi: no se puede abrir la pantalla Wayland «" + display + "» (WAYLAND_DISPLAY)" + kNeedsGraphics;
}

}  // namespace

std::string ChooseWindowPlatform() {
  const std::string x = Env("DISPLAY");
  const std::string wayland = Env("WAYLAND_DISPLAY");
  const std::string chosen = Env("QT_QPA_PLATFORM");
  if (!chosen.empty()) {
    // The user's choice (a list separated by ';' is tried in order by Qt).
    const std::string first = chosen.substr(0, chosen.find_first_of(";:"));
    if (first == "xcb" && chosen.find(';') == std::string::npos && !XServerAnswers(x)) return NoX(x);
    if (first.rfind("wayland", 0) == 0 && chosen.find(';') == std::string::npos && !WaylandAnswers(wayland))
      return NoWayland(wayland);
    return {};
  }
  const bool haveX = !x.empty() && XServerAnswers(x);
  if (haveX) {
    // Also in a Wayland session: through XWayland the pointer can be moved
    // and confined.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return {};
  }
  if (WaylandAnswers(wayland)) return {};
  if (x.empty() && wayland.empty())
    return "zodidavudozi: no hay pantalla: las variables DISPLAY y WAYLAND_DISPLAY están vacías" +
           std::string(kNeedsGraphics);
  return !x.empty() ? NoX(x) : NoWayland(wayland);
}

void QuietDiagnostics() {
  // Rules from QT_LOGGING_RULES (or a logging configuration file) come after
  // these and so override them.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false\n"));
  static QLoggingCategory ffmpeg("qt.multimedia.ffmpeg");
  av_log_set_level(ffmpeg.isWarningEnabled() ? AV_LOG_WARNING : AV_LOG_QUIET);
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      // Qt's own diagnostics ("qt.qpa.xcb: ...", "QStandardPaths: ...") are
      // not the program's messages, which go to standard error directly.
      (void)context;
      if (type != QtFatalMsg) return;
      if (previous) {
        previous(type, context, text);
      } else {
        const QString line = qFormatLogMessage(type, context, text) + QLatin1Char('\n');
        std::fputs(line.toLocal8Bit().constData(), stderr);
      }
    });
  }
}

namespace {

// Texts of Qt's own dialogs that Debian's Spanish catalogue leaves in
// English: the kinds of entries a file dialog lists.
class MissingSpanishTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (!context || !source || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const std::pair<const char*, const char*> kTexts[] = {
        {"Folder", "Carpeta"}, {"Drive", "Unidad"}, {"File", "Archivo"},
        {"Shortcut", "Acceso directo"}, {"Alias", "Alias"}, {"%1 File", "Archivo %1"},
    };
    for (const auto& [english, spanish] : kTexts)
      if (std::strcmp(source, english) == 0) return QString::fromUtf8(spanish);
    return {};
  }
};

}  // namespace

bool LoadQtTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  // Installed first, so that Qt's catalogue, installed after it, is asked
  // first and ours only fills its gaps.
  static bool gapsFilled = false;
  if (!gapsFilled) {
    QCoreApplication::installTranslator(new MissingSpanishTexts(QCoreApplication::instance()));
    gapsFilled = true;
  }
  auto* t = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!t->load(QStringLiteral("qt_es"), folder) && !t->load(QStringLiteral("qtbase_es"), folder)) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}

}  // namespace zodi
