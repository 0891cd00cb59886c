// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson player's private messages. They are always posted to the player
// window, never sent, and handled one at a time in arrival order; each keeps
// its number above QEvent::User.
#include <QEvent>

namespace zodi {

enum TViewerMessage : int {
  WM_LV_SHOWSCENE = 0x0401,
  WM_LV_STARTMEDIA = 0x0402,
  WM_LV_NEXTSCENE = 0x0403,
  WM_LV_RESERVED = 0x0404,
  WM_LV_CORRECT = 0x0405,
  WM_LV_LIMITREACHED = 0x0406,
  WM_LV_CLOSEMESSAGE = 0x0407,
  WM_LV_INCORRECT = 0x0408,
};

inline QEvent::Type ViewerEventType(int message) { return static_cast<QEvent::Type>(QEvent::User + message); }

class TViewerEvent : public QEvent {
 public:
  TViewerEvent(int message, int wParam = 0, int lParam = 0)
      : QEvent(ViewerEventType(message)), message(message), wParam(wParam), lParam(lParam) {}
  int message;
  int wParam;
  int lParam;
};

inline bool IsViewerEvent(const QEvent* e) {
  const int t = static_cast<int>(e->type()) - QEvent::User;
  return t >= WM_LV_SHOWSCENE && t <= WM_LV_INCORRECT && dynamic_cast<const TViewerEvent*>(e);
}

}  // namespace zodi
