// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/ui/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace zodi {

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPictureControl::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TPictureControl::SetStretch(bool v) {
  stretch_ = v;
  update();
}

void TPictureControl::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  if (stretch_)
    p.drawImage(rect(), picture_);
  else
    p.drawImage(QPoint(0, 0), picture_);
}

void TPictureControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) leftPressed_ = true;
  const QPoint pt = e->position().toPoint();
  if (OnMouseDown) OnMouseDown(e->button(), pt.x(), pt.y());
}

void TPictureControl::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  const Qt::MouseButton button = e->button();
  QPointer<TPictureControl> self(this);
  if (button == Qt::LeftButton) {
    const bool click = leftPressed_ && rect().contains(pt);
    leftPressed_ = false;
    if (click && OnClick) {
      const NotifyEvent handler = OnClick;  // the handler may replace itself or free the control
      handler();
      if (!self) return;
    }
  }
  if (OnMouseUp) {
    const MouseEvent handler = OnMouseUp;
    handler(button, pt.x(), pt.y());
  }
}

void TPictureControl::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (OnMouseMove) {
    const MoveEvent handler = OnMouseMove;
    handler(pt.x(), pt.y());
  }
}

TImageControl::TImageControl(QWidget* parent) : QWidget(parent), image_(new TPictureControl(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_->SetStretch(true);
  image_->setGeometry(rect());
}

void TImageControl::resizeEvent(QResizeEvent*) { image_->setGeometry(rect()); }

}  // namespace zodi
