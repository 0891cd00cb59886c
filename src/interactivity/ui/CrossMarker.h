// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A transparent, borderless box that marks an area with a cross through its
// middle: a horizontal line at height (H - 1) ÷ 2 from x 0 to W - 1 and a
// vertical line at x (W - 1) ÷ 2 from y 0 to H - 1. The pointer passes
// through it to whatever lies below.
#include <QColor>
#include <QSize>
#include <QWidget>

class QPainter;

namespace zodi {

// The cross of a box of `size`, one pixel wide, in `colour`.
void PaintCross(QPainter& painter, QSize size, const QColor& colour);

class TCrossMarker : public QWidget {
 public:
  TCrossMarker(const QColor& colour, QWidget* parent);
  const QColor& Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

}  // namespace zodi
