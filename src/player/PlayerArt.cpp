// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerArt.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The pictures live in the player library's resources, which a static
// library must register itself.
static void RegisterPlayerArt() { Q_INIT_RESOURCE(player); }

namespace zodi {
namespace {

void EnsureArt() {
  static const bool done = (RegisterPlayerArt(), true);
  (void)done;
}

QImage Render(const QString& file, QSize size) {
  EnsureArt();
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QSvgRenderer svg(QStringLiteral(":/player/art/%1.svg").arg(file));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  return img;
}

// The disabled look: grey and lighter.
QImage Greyed(QImage img) {
  img = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      const int g = (qGray(c) + 2 * 200) / 3;
      line[x] = qRgba(g, g, g, qAlpha(c));
    }
  }
  return img;
}

}  // namespace

QPixmap ButtonPicture(const QString& name, int picture, bool large) {
  const QSize size = large ? QSize(73, 64) : QSize(57, 50);
  if (picture == 0) return QPixmap::fromImage(Render(name, size));
  if (name == QLatin1String("audio") || name == QLatin1String("texto"))
    return QPixmap::fromImage(Render(name + QStringLiteral("_off"), size));
  return QPixmap::fromImage(Greyed(Render(name, size)));
}

QPixmap BuiltInLogo(bool large) {
  return QPixmap::fromImage(Render(QStringLiteral("logo"), large ? QSize(511, 64) : QSize(404, 50)));
}

QCursor SmallPointer() { return QCursor(QPixmap::fromImage(Render(QStringLiteral("pointer"), QSize(16, 16))), 1, 1); }

}  // namespace zodi
