// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shape control (rectangle, square, rounded rectangle, rounded square,
// ellipse, circle) drawn with a pen and a brush. Placed on a texture panel it
// can cast a shape shadow.
#include <QBrush>
#include <QPen>
#include <QWidget>

namespace zodi {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public QWidget {
  Q_OBJECT

 public:
  explicit TShape(QWidget* parent = nullptr);

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType v);
  const QPen& Pen() const { return pen_; }
  void SetPen(const QPen& v);
  const QBrush& Brush() const { return brush_; }
  void SetBrush(const QBrush& v);

  // Draws a shape of the given kind centred in box with the painter's pen and
  // brush: rectangle and ellipse fill the box; square and circle take
  // min(width, height); corners are min(width, height) div 4 for the rounded
  // rectangle and 10 for the rounded square.
  static void PaintShape(QPainter& painter, TShapeType type, const QRect& box);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TShapeType shape_ = TShapeType::stRectangle;
  QPen pen_{Qt::black, 1};
  QBrush brush_{Qt::white, Qt::SolidPattern};
};

}  // namespace zodi
