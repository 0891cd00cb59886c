// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ApplicationIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

static void InitAppResources() { Q_INIT_RESOURCE(app); }

namespace zodi {

QIcon ProgramIcon() {
  InitAppResources();
  QSvgRenderer svg(QStringLiteral(":/app/zodidavudozi.svg"));
  QIcon icon;
  if (!svg.isValid()) return icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    svg.render(&painter);
    painter.end();
    icon.addPixmap(p);
  }
  return icon;
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("zodidavudozi"));
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // The desktop entry's id ties the windows to the menu entry (the Wayland
  // app id among others); every window shows the program's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.zodidavudozi.Zodidavudozi"));
  QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace zodi
