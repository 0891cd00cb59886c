// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Pointer.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace zodi {
namespace {

// Confinement: every pointer event of the application is looked at first; a
// move outside the rectangle puts the pointer back on its edge, and presses
// and releases outside it are dropped.
class ConfineFilter : public QObject {
 public:
  QRect rect;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->globalPosition().toPoint();
        if (rect.contains(p)) break;
        if (event->type() == QEvent::MouseMove) {
          QCursor::setPos(std::clamp(p.x(), rect.left(), rect.right()),
                          std::clamp(p.y(), rect.top(), rect.bottom()));
        }
        return true;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

class RealPointer : public IPointer {
 public:
  QPoint Pos() override { return QCursor::pos(); }
  void MoveTo(QPoint global) override { QCursor::setPos(global); }
  void Confine(const QRect& global) override {
    if (!qApp) return;
    if (!filter_) {
      filter_ = new ConfineFilter;
      qApp->installEventFilter(filter_);
    }
    filter_->rect = global.normalized();
    const QPoint p = QCursor::pos();
    if (!filter_->rect.contains(p) && !filter_->rect.isEmpty()) {
      QCursor::setPos(std::clamp(p.x(), filter_->rect.left(), filter_->rect.right()),
                      std::clamp(p.y(), filter_->rect.top(), filter_->rect.bottom()));
    }
  }
  void Release() override {
    if (!filter_) return;
    if (qApp) qApp->removeEventFilter(filter_);
    delete filter_;
    filter_ = nullptr;
  }
  void SetHidden(bool hidden) override {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden)
      QApplication::setOverrideCursor(Qt::BlankCursor);
    else
      QApplication::restoreOverrideCursor();
  }

 private:
  ConfineFilter* filter_ = nullptr;
  bool hidden_ = false;
};

IPointer* g_pointer = nullptr;

}  // namespace

IPointer& Pointer() {
  static RealPointer real;
  return g_pointer ? *g_pointer : real;
}

void SetPointer(IPointer* pointer) { g_pointer = pointer; }

}  // namespace zodi
