#include "interactivity/ui/CrossMarker.h"

#include <QPainter>

namespace zodi {

TCrossMarker::TCrossMarker(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void TCrossMarker::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return;
  QPainter p(this);
  p.setPen(QPen(colour_, 1));
  p.drawLine(0, (h - 1) / 2, w - 1, (h - 1) / 2);
  p.drawLine((w - 1) / 2, 0, (w - 1) / 2, h - 1);
}

}  // namespace zodi
