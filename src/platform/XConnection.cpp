// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XConnection.h"

#include <QGuiApplication>

#ifdef ZODI_HAVE_XRANDR
#include <X11/Xlib.h>
#endif

namespace zodi {

_XDisplay* ProgramXConnection() {
#ifdef ZODI_HAVE_XRANDR
  static ::Display* dpy = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) dpy = XOpenDisplay(nullptr);
  }
  return dpy;
#else
  return nullptr;
#endif
}

}  // namespace zodi
