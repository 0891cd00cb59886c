// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/CrossMarker.h"

#include <QPainter>

namespace zodi {

void PaintCross(QPainter& painter, QSize size, const QColor& colour) {
  const int w = size.width();
  const int h = size.height();
  if (w <= 0 || h <= 0) return;
  painter.setPen(QPen(colour, 1));
  painter.drawLine(0, (h - 1) / 2, w - 1, (h - 1) / 2);
  painter.drawLine((w - 1) / 2, 0, (w - 1) / 2, h - 1);
}

TCrossMarker::TCrossMarker(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void TCrossMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintCross(p, size(), colour_);
}

}  // namespace zodi
