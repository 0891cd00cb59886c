// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TreeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zodi {

namespace {

// A 16 x 16 icon on a transparent ground, drawn antialiased by `draw` with
// the given outline and fill.
template <class Draw>
QIcon DrawIcon(const QPen& outline, const QBrush& fill, Draw draw) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(outline);
  p.setBrush(fill);
  draw(p);
  p.end();
  return QIcon(pm);
}

// A sheet of paper with a folded corner and a coloured band.
QIcon Page(const QColor& band, bool play) {
  return DrawIcon(QPen(QColor(80, 80, 80), 1), Qt::white, [&](QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.fillRect(QRectF(4, 9, 9, 4.5), band);
    if (play) {
      QPainterPath tri;
      tri.moveTo(6.5, 3.5);
      tri.lineTo(10.5, 6);
      tri.lineTo(6.5, 8.5);
      tri.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(band.darker(130));
      p.drawPath(tri);
    }
  });
}

QIcon Book(const QColor& cover) {
  return DrawIcon(QPen(cover.darker(160), 1), cover, [&](QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    p.fillRect(QRectF(4.5, 1.5, 1.2, 13), cover.darker(140));
    p.fillRect(QRectF(7, 4, 5, 2), Qt::white);
  });
}

QIcon Questionnaire() {
  return DrawIcon(QPen(QColor(0, 90, 0), 1), QColor(220, 255, 220), [](QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont f;
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
  });
}

QIcon Materials() {
  const QColor line(150, 110, 20);
  return DrawIcon(QPen(line, 1), QColor(250, 210, 90), [&](QPainter& p) {
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6, 3.5);
    folder.lineTo(7.5, 5);
    folder.lineTo(14.5, 5);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    p.drawPath(folder);
    p.fillRect(QRectF(4, 7, 8, 1.2), line);
    p.fillRect(QRectF(4, 9.5, 8, 1.2), line);
  });
}

QIcon Globe() {
  return DrawIcon(QPen(QColor(0, 60, 140), 1), QColor(150, 200, 255), [](QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  });
}

QIcon Dot(const QColor& c) {
  return DrawIcon(Qt::NoPen, c, [](QPainter& p) { p.drawEllipse(QRectF(4, 4, 8, 8)); });
}

}  // namespace

QList<QIcon> MakeTreeImageList() {
  QList<QIcon> list;
  for (int i = 0; i < 16; ++i) {
    switch (i) {
      case 1: list << Materials(); break;
      case 4: list << Questionnaire(); break;
      case 9: list << Book(QColor(40, 80, 170)); break;
      case 10: list << Page(QColor(70, 130, 220), true); break;
      case 11: list << Page(QColor(60, 170, 80), true); break;
      case 12: list << Page(QColor(230, 140, 30), true); break;
      case 13: list << Page(QColor(190, 60, 60), true); break;
      case 15: list << Globe(); break;
      default: list << Dot(QColor(160, 160, 160)); break;
    }
  }
  return list;
}

}  // namespace zodi
