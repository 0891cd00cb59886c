// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard route of the pointer kinds (--keyboard, Keyboard=1): every
// scene that asks for a click, a menu, a drag or an answer can be played
// without a mouse. Tab and Shift+Tab move a visible frame over the scene's
// targets (zones of interactive screens, items of their open menus, click
// boxes, the start of a drag, the answers of a question set) in reading
// order: top to bottom, then left to right. Enter or Space is the primary
// click on the framed target, Shift+F10 (or the menu key) the secondary one,
// and a second Enter within the double-click time a double click. A click
// goes to the widget a pointer at the target's centre would reach, as the
// same press, release and double-click events a mouse sends (after a move
// there, so that hover effects happen first): the scene judges it exactly as
// it judges the pointer. Once a drag has started, the arrow keys move its
// position and Enter releases it.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

class QFrame;
class QKeyEvent;
class QWidget;

namespace zodi {

class TfrmLessonViewer;

// Whether the player offers the keyboard route (off unless switched on).
void SetKeyboardRouteEnabled(bool on);
bool KeyboardRouteEnabled();

// One target of the route: a course-area rectangle and the widget that a
// pointer at its centre reaches (or a parent of that widget).
struct TKeyTarget {
  QRect rect;
  QString name;
  QPointer<QWidget> owner;
};

class TKeyboardRoute {
 public:
  explicit TKeyboardRoute(TfrmLessonViewer& viewer);
  ~TKeyboardRoute();
  TKeyboardRoute(const TKeyboardRoute&) = delete;
  TKeyboardRoute& operator=(const TKeyboardRoute&) = delete;

  // A key that reached the player window: true when the route took it. Only
  // the route's keys in a scene of a pointer kind are taken.
  bool Key(const QKeyEvent& e);
  // The targets of the scene now, in reading order; only those a pointer at
  // their centre would reach.
  std::vector<TKeyTarget> Targets() const;
  // The framed target, if it is still there.
  const TKeyTarget* Current() const { return hasCurrent_ ? &current_ : nullptr; }
  // The frame around the framed target (nullptr before the first Tab).
  QFrame* Frame() const { return frame_; }
  bool Dragging() const { return dragging_; }
  QPoint DragPosition() const { return dragAt_; }

  // True while the learner's last action in the scene came through the route.
  bool ActedLast() const { return actedLast_; }
  // A real pointer button was pressed: later verdicts are the pointer's.
  void PointerUsed() { actedLast_ = false; }
  // The scene ends: nothing framed, no drag, no pending double click.
  void SceneEnded();

  // Course-area pixels an arrow key moves a drag (Shift: one pixel).
  static constexpr int kDragStep = 10;

 private:
  bool RouteActive() const;
  void MoveFocus(bool forward);
  void ShowFrame(const QRect& r);
  void HideFrame();
  void Act(Qt::MouseButton button);
  void DragMove(int dx, int dy);
  void DragRelease();
  void LogAction(const char* action, QPoint at, const QString& target);
  bool FindCurrent(TKeyTarget& out) const;

  TfrmLessonViewer& viewer_;
  QPointer<QFrame> frame_;
  TKeyTarget current_;
  bool hasCurrent_ = false;
  bool actedLast_ = false;
  // The last primary click, for a double click by a second Enter.
  QPointer<QWidget> lastClickWidget_;
  QPoint lastClickAt_;
  qint64 lastClickMs_ = 0;
  bool lastClickPending_ = false;
  // A drag under way: its receiver, button and position.
  bool dragging_ = false;
  QPointer<QWidget> dragReceiver_;
  Qt::MouseButton dragButton_ = Qt::LeftButton;
  QPoint dragAt_;
};

}  // namespace zodi
