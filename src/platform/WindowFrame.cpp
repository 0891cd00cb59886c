// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowFrame.h"
#include "platform/XConnection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#ifdef ZODI_HAVE_XRANDR
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace zodi {

#ifdef ZODI_HAVE_XRANDR
namespace {

// The Motif window manager hints, as window managers read them.
constexpr unsigned long kHintsFunctions = 1, kHintsDecorations = 2;
constexpr unsigned long kFuncMove = 4, kFuncClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;

}  // namespace
#endif

namespace {

class TMinimiseGuard : public QObject {
 public:
  explicit TMinimiseGuard(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        (window_->windowState() & Qt::WindowMinimized))
      QTimer::singleShot(0, this, [this] { Restore(); });
    return false;
  }

 private:
  void Restore() {
    if (!window_ || !window_->isVisible()) return;
    // The windows it belongs to first, so that it comes back above them.
    std::vector<QWidget*> chain;
    for (QWidget* w = window_->parentWidget(); w; w = w->parentWidget())
      if (w->isWindow()) chain.insert(chain.begin(), w);
    chain.push_back(window_);
    for (QWidget* w : chain) {
      if (!(w->windowState() & Qt::WindowMinimized)) continue;
      w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
      w->show();
    }
    window_->raise();
    window_->activateWindow();
  }

  QPointer<QWidget> window_;
};

}  // namespace

void KeepFromMinimising(QWidget* window) {
  if (!window) return;
  window->installEventFilter(new TMinimiseGuard(window));
}

void RestrictFrameButtons(QWidget* window, FrameButtons buttons) {
#ifdef ZODI_HAVE_XRANDR
  if (!window || !window->isWindow()) return;
  ::Display* dpy = ProgramXConnection();
  if (!dpy) return;
  const auto id = static_cast<::Window>(window->winId());
  const bool menu = buttons == FrameButtons::SystemMenu;
  const unsigned long hints[5] = {kHintsFunctions | kHintsDecorations, kFuncMove | (menu ? kFuncClose : 0),
                                  kDecorBorder | kDecorTitle | (menu ? kDecorMenu : 0), 0, 0};
  const Atom atom = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  XChangeProperty(dpy, id, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
  // Some window managers (openbox) draw and allow minimise whatever the
  // hints above say, except on utility windows; a manager that does not know
  // that type takes the dialog type after it.
  const Atom types[2] = {XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_UTILITY", False),
                         XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False)};
  XChangeProperty(dpy, id, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types), 2);
  XFlush(dpy);
#else
  (void)window;
  (void)buttons;
#endif
}

}  // namespace zodi
