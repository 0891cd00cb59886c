// SPDX-License-Identifier: GPL-3.0-or-later
#include "texturepanel/Shape.h"

#include <QPainter>
#include <algorithm>

namespace zodi {

TShape::TShape(QWidget* parent) : QWidget(parent) { resize(65, 65); }

void TShape::SetShape(TShapeType v) {
  shape_ = v;
  update();
}

void TShape::SetPen(const QPen& v) {
  pen_ = v;
  update();
}

void TShape::SetBrush(const QBrush& v) {
  brush_ = v;
  update();
}

void TShape::PaintShape(QPainter& painter, TShapeType type, const QRect& box) {
  // The outline stays inside the box: inset by half the pen width.
  const int pw = painter.pen().style() == Qt::NoPen ? 0 : std::max(1, painter.pen().width());
  const int inset = pw / 2;
  int w = box.width() - pw + 1;
  int h = box.height() - pw + 1;
  if (pw == 0) {
    ++w;
    ++h;
  }
  int x = box.x() + inset;
  int y = box.y() + inset;
  const bool squared = type == TShapeType::stSquare || type == TShapeType::stRoundSquare ||
                       type == TShapeType::stCircle;
  if (squared) {
    const int s = std::min(w, h);
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  if (w <= 0 || h <= 0) return;
  // Qt's rectangles include the bottom-right line of the pen: one pixel less.
  const QRect r(x, y, w - 1, h - 1);
  switch (type) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
      painter.drawRect(r);
      break;
    case TShapeType::stRoundRect: {
      const double c = std::min(w, h) / 4 / 2.0;
      painter.drawRoundedRect(r, c, c);
      break;
    }
    case TShapeType::stRoundSquare:
      painter.drawRoundedRect(r, 5, 5);
      break;
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
      painter.drawEllipse(r);
      break;
  }
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(pen_);
  p.setBrush(brush_);
  PaintShape(p, shape_, rect());
}

}  // namespace zodi
