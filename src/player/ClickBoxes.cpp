// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/ClickBoxes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "interactivity/ui/CrossMarker.h"

namespace zodi {

TClickLayer::TClickLayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void TClickLayer::SetShowCross(bool on) {
  showCross_ = on;
  update();
}

void TClickLayer::paintEvent(QPaintEvent*) {
  if (!showCross_) return;
  QPainter p(this);
  PaintCross(p, size(), Qt::red);
}

void TClickLayer::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) leftPressed_ = true;
  if (OnMouseDown) OnMouseDown(e->button());
}

void TClickLayer::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click: no click follows on its release.
  QPointer<TClickLayer> self(this);
  if (e->button() == Qt::LeftButton) {
    leftPressed_ = false;
    if (OnDblClick) OnDblClick();
  }
  if (self && OnMouseDown) OnMouseDown(e->button());
}

void TClickLayer::mouseReleaseEvent(QMouseEvent* e) {
  QPointer<TClickLayer> self(this);
  bool clicked = false;
  if (e->button() == Qt::LeftButton && leftPressed_) {
    leftPressed_ = false;
    if (rect().contains(e->position().toPoint())) {
      clicked = true;
      if (OnClick) OnClick();
    }
  }
  if (self && OnMouseUp) OnMouseUp(e->button(), clicked);
}

}  // namespace zodi
