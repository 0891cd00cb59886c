// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileTypes.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace zodi {

namespace {
QIcon GenericFileIcon() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    return app->style()->standardIcon(QStyle::SP_FileIcon);
  return {};
}

QMimeType TypeOf(const QString& extension) {
  const QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
  if (ext.isEmpty()) return {};
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + ext);
  return types.isEmpty() ? QMimeType() : types.first();
}
}  // namespace

bool TShellExt::IsRegistered(const QString& extension) {
  const QMimeType type = TypeOf(extension);
  return type.isValid() && !type.isDefault();
}

bool TShellExt::LookupFileType() {
  if (!IsRegistered(Extension)) {
    SmallIcon = GenericFileIcon();
    return false;
  }
  const QMimeType type = TypeOf(Extension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull()) icon = GenericFileIcon();
  SmallIcon = icon;
  return true;
}

}  // namespace zodi
