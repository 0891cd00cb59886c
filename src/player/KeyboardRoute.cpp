// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/KeyboardRoute.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <tuple>

#include "interactivity/DragDropVideo.h"
#include "interactivity/ui/DragDropView.h"
#include "interactivity/ui/QuestionsPanel.h"
#include "lesson/LessonDocument.h"
#include "platform/Clock.h"
#include "player/ClickBoxes.h"
#include "player/EventLog.h"
#include "player/LessonViewer.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtRect.h"
#include "screen/ui/InteractiveScreen.h"

namespace zodi {

namespace {

bool g_enabled = false;

// The frame stands a little outside its target, so that the target itself
// stays in sight.
constexpr int kFrameMargin = 3;
constexpr int kFrameWidth = 2;
// The frame around the position of a drag under way (the pointer is hidden).
constexpr int kDragMarkSize = 20;

bool ReadingOrderLess(const TKeyTarget& a, const TKeyTarget& b) {
  return std::make_tuple(a.rect.top(), a.rect.left(), a.name) < std::make_tuple(b.rect.top(), b.rect.left(), b.name);
}

bool SameTarget(const TKeyTarget& a, const TKeyTarget& b) {
  return a.owner == b.owner && a.rect == b.rect && a.name == b.name;
}

QString ZoneName(const TEPZona& zone, int index) {
  if (!zone.Hint.empty()) return AnsiToQ(zone.Hint);
  if (!zone.OptionName.empty()) return AnsiToQ(zone.OptionName);
  if (zone.IsMenu() && static_cast<const TEPZonaMenu&>(zone).ContextMenu) return QStringLiteral("Menú contextual");
  return QStringLiteral("Zona %1").arg(index + 1);
}

// The middle of a target, as the judging rules take a box's centre.
QPoint Centre(const QRect& r) { return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2); }

void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

void SetKeyboardRouteEnabled(bool on) { g_enabled = on; }
bool KeyboardRouteEnabled() { return g_enabled; }

TKeyboardRoute::TKeyboardRoute(TfrmLessonViewer& viewer) : viewer_(viewer) {}

TKeyboardRoute::~TKeyboardRoute() { delete frame_.data(); }

bool TKeyboardRoute::RouteActive() const {
  const auto* scene = viewer_.CurrentScene();
  const TInteractivity* interactivity = scene ? scene->Interactivity.get() : nullptr;
  if (!interactivity) return false;
  switch (interactivity->Kind()) {
    case kControlInteractivity:
    case kClicInteractivity:
    case kTwoClicInteractivity:
    case kQuestionsInteractivity:
    case kDragAndDropVideoInteractivity:
      return true;
    default:
      return false;
  }
}

std::vector<TKeyTarget> TKeyboardRoute::Targets() const {
  std::vector<TKeyTarget> all;
  QWidget* course = viewer_.pnlCurso;
  if (!course || !RouteActive()) return all;
  // The scene's classes carry no meta-object of their own: they are told
  // apart by their C++ type.
  const QList<QWidget*> widgets = course->findChildren<QWidget*>();
  // Zones of the interactive screens and the items of their open menus.
  for (QWidget* w : widgets) {
    auto* form = dynamic_cast<TInteractiveForm*>(w);
    if (!form || !form->isVisibleTo(course)) continue;
    for (int i = 0; i < form->ZoneCount(); ++i) {
      const TEPZona* zone = form->GetZone(i);
      if (!zone) continue;
      const QRect r = ClampedRect(zone->Left, zone->Top, zone->Width(), zone->Height());
      all.push_back({r.translated(form->mapTo(course, QPoint(0, 0))), ZoneName(*zone, i), form});
    }
  }
  for (QWidget* w : widgets) {
    auto* popup = dynamic_cast<TLumDrawingPopup*>(w);
    if (!popup || !popup->isVisibleTo(course)) continue;
    for (int i = 0; i < popup->ItemCount(); ++i) {
      TLumDrawingPopupItem* item = popup->GetItem(i);
      if (!item || item->IsSeparator || item->OptionName.empty()) continue;
      all.push_back({item->geometry().translated(popup->mapTo(course, QPoint(0, 0))), AnsiToQ(item->OptionName), popup});
    }
  }
  // The click boxes of the click kinds.
  for (int i = 0; i < viewer_.InteractivityControlCount(); ++i) {
    auto* box = dynamic_cast<TClickLayer*>(static_cast<QWidget*>(viewer_.GetInteractivityControl(i)));
    if (!box || !box->isVisibleTo(course)) continue;
    all.push_back({QRect(box->mapTo(course, QPoint(0, 0)), box->size()), QStringLiteral("Cuadro %1").arg(i + 1), box});
  }
  // The start of a drag.
  if (auto* drag = dynamic_cast<TDragDropVideoView*>(viewer_.KindView());
      drag && drag->CapturePanel() && !drag->Finished() && !drag->Dragging()) {
    const auto* data = dynamic_cast<const TDragAndDropVideoInteractivity*>(viewer_.CurrentScene()->Interactivity.get());
    if (data) {
      const TBox& b = data->StartArea;
      all.push_back({ClampedRect(b.Left, b.Top, b.Width(), b.Height()), QStringLiteral("Inicio del arrastre"),
                     drag->CapturePanel()});
    }
  }
  // The answers of a question set.
  for (QWidget* w : widgets) {
    auto* answer = dynamic_cast<TAnswerButton*>(w);
    if (!answer || !answer->isVisibleTo(course) || !answer->isEnabled()) continue;
    all.push_back({QRect(answer->mapTo(course, QPoint(0, 0)), answer->size()), answer->Caption(), answer});
  }
  // Only what a pointer at the centre would reach: a target under a menu,
  // under a click layer or scrolled out of sight is left out.
  std::vector<TKeyTarget> reachable;
  for (TKeyTarget& t : all) {
    if (!t.owner || t.rect.isEmpty()) continue;
    QWidget* hit = course->childAt(Centre(t.rect));
    if (hit && (hit == t.owner || t.owner->isAncestorOf(hit))) reachable.push_back(std::move(t));
  }
  std::stable_sort(reachable.begin(), reachable.end(), ReadingOrderLess);
  return reachable;
}

bool TKeyboardRoute::FindCurrent(TKeyTarget& out) const {
  if (!hasCurrent_) return false;
  for (const TKeyTarget& t : Targets())
    if (SameTarget(t, current_)) {
      out = t;
      return true;
    }
  return false;
}

bool TKeyboardRoute::Key(const QKeyEvent& e) {
  const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = e.key();
  if (dragging_) {
    // A drag under way takes the arrows, Enter and Space; other keys go on.
    if (!dragReceiver_ || !RouteActive()) {
      dragging_ = false;
      return false;
    }
    const int step = mods & Qt::ShiftModifier ? 1 : kDragStep;
    switch (key) {
      case Qt::Key_Left: DragMove(-step, 0); return true;
      case Qt::Key_Right: DragMove(step, 0); return true;
      case Qt::Key_Up: DragMove(0, -step); return true;
      case Qt::Key_Down: DragMove(0, step); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space: DragRelease(); return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return true;  // the drag keeps its place
      default: return false;
    }
  }
  if (!RouteActive()) return false;
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    MoveFocus(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && mods == Qt::NoModifier) {
    Act(Qt::LeftButton);
    return true;
  }
  if ((key == Qt::Key_F10 && mods == Qt::ShiftModifier) || (key == Qt::Key_Menu && mods == Qt::NoModifier)) {
    Act(Qt::RightButton);
    return true;
  }
  return false;
}

void TKeyboardRoute::MoveFocus(bool forward) {
  const std::vector<TKeyTarget> targets = Targets();
  if (targets.empty()) {
    hasCurrent_ = false;
    HideFrame();
    return;
  }
  const TKeyTarget* next = nullptr;
  if (hasCurrent_) {
    // The next target after the framed one in reading order (also when the
    // framed one has gone: a menu closed, a box was hidden), round the end.
    if (forward) {
      for (const TKeyTarget& t : targets)
        if (ReadingOrderLess(current_, t)) {
          next = &t;
          break;
        }
    } else {
      for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (ReadingOrderLess(*it, current_)) {
          next = &*it;
          break;
        }
    }
  }
  if (!next) next = forward ? &targets.front() : &targets.back();
  current_ = *next;
  hasCurrent_ = true;
  lastClickPending_ = false;
  ShowFrame(current_.rect.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
  if (frame_) {
    // Assistive technology hears the name of the framed target.
    frame_->setAccessibleName(current_.name);
    QAccessibleEvent named(frame_.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  }
  Json f = Json::MakeObject();
  f.Set("index", viewer_.SceneIndex);
  f.Set("input", "keyboard");
  f.Set("target", EventLog::Text(current_.name));
  f.Set("rect", EventLog::Rect(current_.rect));
  EventLog::Write("focus", f);
}

void TKeyboardRoute::ShowFrame(const QRect& r) {
  QWidget* course = viewer_.pnlCurso;
  if (!course) return;
  if (!frame_) {
    frame_ = new QFrame(course);
    frame_->setObjectName(QStringLiteral("keyboardFocusFrame"));
    frame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame_->setLineWidth(kFrameWidth);
    QPalette pal = frame_->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0x8C, 0x00));
    frame_->setPalette(pal);
    frame_->setAutoFillBackground(false);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->setAttribute(Qt::WA_NoSystemBackground);
    frame_->setFocusPolicy(Qt::NoFocus);
    frame_->setAccessibleDescription(
        QStringLiteral("Tab: siguiente; Intro o Espacio: clic; dos veces Intro: doble clic; Mayús+F10: clic secundario"));
  }
  frame_->setGeometry(r);
  frame_->show();
  frame_->raise();
}

void TKeyboardRoute::HideFrame() {
  if (frame_) frame_->hide();
}

void TKeyboardRoute::LogAction(const char* action, QPoint at, const QString& target) {
  actedLast_ = true;
  Json f = Json::MakeObject();
  f.Set("index", viewer_.SceneIndex);
  f.Set("input", "keyboard");
  f.Set("action", action);
  f.Set("target", EventLog::Text(target));
  f.Set("x", at.x());
  f.Set("y", at.y());
  EventLog::Write("action", f);
}

void TKeyboardRoute::Act(Qt::MouseButton button) {
  TKeyTarget target;
  QWidget* course = viewer_.pnlCurso;
  if (!course || !FindCurrent(target)) {
    // Nothing framed (or the framed target has gone): the key does nothing.
    if (hasCurrent_) HideFrame();
    return;
  }
  const QPoint at = Centre(target.rect);
  auto hitAt = [course](QPoint p) {
    QWidget* w = course->childAt(p);
    return w ? w : course;
  };
  const bool drag = dynamic_cast<TDragDropVideoView*>(viewer_.KindView()) != nullptr;
  // The pointer first comes over the target, as a mouse would.
  QPointer<QWidget> w = hitAt(at);
  SendMouse(w, QEvent::MouseMove, w->mapFrom(course, at), Qt::NoButton, Qt::NoButton);
  w = hitAt(at);
  const qint64 now = Clock().NowMs();
  const bool second = button == Qt::LeftButton && !drag && lastClickPending_ && lastClickWidget_ == w &&
                      lastClickAt_ == at && now - lastClickMs_ <= QApplication::doubleClickInterval();
  lastClickPending_ = false;
  LogAction(drag ? "press" : second ? "double-click" : button == Qt::RightButton ? "right-click" : "click", at,
            target.name);
  SendMouse(w, second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, w->mapFrom(course, at), button, button);
  if (drag) {
    auto* view = dynamic_cast<TDragDropVideoView*>(viewer_.KindView());
    if (view && view->Dragging() && w) {
      dragging_ = true;
      dragReceiver_ = w;
      dragButton_ = button;
      dragAt_ = at;
      ShowFrame(QRect(at - QPoint(kDragMarkSize / 2, kDragMarkSize / 2), QSize(kDragMarkSize, kDragMarkSize)));
      return;
    }
    // A press that starts no drag is released at once, as a click.
  }
  if (w) SendMouse(w, QEvent::MouseButtonRelease, w->mapFrom(course, at), button, Qt::NoButton);
  if (!second && button == Qt::LeftButton && w) {
    lastClickPending_ = true;
    lastClickWidget_ = w;
    lastClickAt_ = at;
    lastClickMs_ = now;
  }
  // The scene may have changed under the frame (a menu closed, a box hidden).
  TKeyTarget still;
  if (!FindCurrent(still)) HideFrame();
}

void TKeyboardRoute::DragMove(int dx, int dy) {
  QWidget* course = viewer_.pnlCurso;
  if (!course || !dragReceiver_) {
    dragging_ = false;
    return;
  }
  dragAt_ += QPoint(dx, dy);
  dragAt_.setX(std::clamp(dragAt_.x(), 0, std::max(course->width() - 1, 0)));
  dragAt_.setY(std::clamp(dragAt_.y(), 0, std::max(course->height() - 1, 0)));
  LogAction("move", dragAt_, QStringLiteral("Arrastre"));
  QPointer<QWidget> w = dragReceiver_;
  SendMouse(w, QEvent::MouseMove, w->mapFrom(course, dragAt_), Qt::NoButton, dragButton_);
  auto* view = dynamic_cast<TDragDropVideoView*>(viewer_.KindView());
  if (!w || !view || !view->Dragging()) {
    // The drag left its path and ended there; the button is let go.
    if (w) SendMouse(w, QEvent::MouseButtonRelease, w->mapFrom(course, dragAt_), dragButton_, Qt::NoButton);
    dragging_ = false;
    hasCurrent_ = false;
    HideFrame();
    return;
  }
  ShowFrame(QRect(dragAt_ - QPoint(kDragMarkSize / 2, kDragMarkSize / 2), QSize(kDragMarkSize, kDragMarkSize)));
}

void TKeyboardRoute::DragRelease() {
  QWidget* course = viewer_.pnlCurso;
  dragging_ = false;
  hasCurrent_ = false;
  HideFrame();
  if (!course || !dragReceiver_) return;
  LogAction("release", dragAt_, QStringLiteral("Arrastre"));
  QPointer<QWidget> w = dragReceiver_;
  SendMouse(w, QEvent::MouseButtonRelease, w->mapFrom(course, dragAt_), dragButton_, Qt::NoButton);
}

void TKeyboardRoute::SceneEnded() {
  hasCurrent_ = false;
  actedLast_ = false;
  lastClickPending_ = false;
  dragging_ = false;
  dragReceiver_ = nullptr;
  // The frame belongs to the course area; a new scene shows it afresh.
  HideFrame();
}

}  // namespace zodi
