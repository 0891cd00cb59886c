// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Display.h"
#include "platform/XConnection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#ifdef ZODI_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace zodi {

namespace {

#ifdef ZODI_HAVE_XRANDR
// A connection of our own, so that restoring does not depend on Qt's state.
::Display* XDisplayConnection() { return ProgramXConnection(); }

bool XSetSize(int width, int height) {
  ::Display* dpy = XDisplayConnection();
  if (!dpy) return false;
  int eventBase, errorBase;
  if (!XRRQueryExtension(dpy, &eventBase, &errorBase)) return false;
  const Window root = DefaultRootWindow(dpy);
  XRRScreenConfiguration* conf = XRRGetScreenInfo(dpy, root);
  if (!conf) return false;
  int count = 0;
  XRRScreenSize* sizes = XRRConfigSizes(conf, &count);
  bool done = false;
  for (int i = 0; i < count; ++i) {
    if (sizes[i].width != width || sizes[i].height != height) continue;
    Rotation rotation;
    XRRConfigCurrentConfiguration(conf, &rotation);
    done = XRRSetScreenConfig(dpy, conf, root, static_cast<SizeID>(i), rotation, CurrentTime) == 0;
    break;
  }
  XRRFreeScreenConfigInfo(conf);
  XSync(dpy, False);
  return done;
}

QSize XCurrentSize() {
  ::Display* dpy = XDisplayConnection();
  if (!dpy) return {};
  const int screen = DefaultScreen(dpy);
  return QSize(DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
}
#endif

QSize g_original;
bool g_changed = false;
DisplayMode g_mode = DisplayMode::Switch;

class RealDisplay : public IDisplay {
 public:
  QSize CurrentSize() override {
#ifdef ZODI_HAVE_XRANDR
    const QSize x = XCurrentSize();
    if (x.isValid()) return x;
#endif
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
    return {};
  }
  void SetResolution(int width, int height) override {
    if (g_mode != DisplayMode::Switch) return;
#ifdef ZODI_HAVE_XRANDR
    const QSize before = CurrentSize();
    if (XSetSize(width, height) && !g_changed && before != QSize(width, height)) {
      g_original = before;
      g_changed = true;
    }
#else
    (void)width;
    (void)height;
#endif
  }
};

IDisplay* g_display = nullptr;
int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_endingSignal = 0;

void OnSignal(int signal) {
  g_endingSignal = signal;
  const char c = 1;
  if (g_signalPipe[1] >= 0) (void)!write(g_signalPipe[1], &c, 1);
}

}  // namespace

IDisplay& Display() {
  static RealDisplay real;
  return g_display ? *g_display : real;
}

void SetDisplay(IDisplay* display) { g_display = display; }

void SetDisplayMode(DisplayMode mode) { g_mode = mode; }

DisplayMode CurrentDisplayMode() { return g_mode; }

void KeepDisplay() { SetDisplayMode(DisplayMode::Centre); }

void RestoreDisplay() {
  if (!g_changed) return;
  g_changed = false;
#ifdef ZODI_HAVE_XRANDR
  XSetSize(g_original.width(), g_original.height());
#endif
}

void InstallDisplayRestore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RestoreDisplay);
  // Signals reach the event loop through a socket pair; the loop then quits
  // normally and the display is restored on the way out.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0 && QCoreApplication::instance()) {
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char c;
      (void)!read(g_signalPipe[0], &c, 1);
      RestoreDisplay();
      QCoreApplication::exit(130);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);  // the terminal went away: end the same way
  }
}

int EndingSignal() { return g_endingSignal; }

}  // namespace zodi
