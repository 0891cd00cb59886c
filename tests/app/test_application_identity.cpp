// SPDX-License-Identifier: GPL-3.0-or-later
// What ties the program's windows to its menu entry: the desktop entry id
// and the icon every window shows.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>

#include "app/ApplicationIdentity.h"

namespace zodi {
namespace {

TEST(ApplicationIdentity, DesktopEntryIdAndIcon) {
  SetApplicationIdentity();
  const QString entry = QStringLiteral(ZODI_SOURCE_DIR "/desktop/") + QGuiApplication::desktopFileName() +
                        QStringLiteral(".desktop");
  EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.actualSize(QSize(256, 256)), QSize(256, 256));
  const QImage small = icon.pixmap(QSize(16, 16)).toImage();
  int opaque = 0;
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) opaque += qAlpha(small.pixel(x, y)) > 0;
  EXPECT_GT(opaque, 16 * 16 / 4) << "the icon is drawn, not empty";
}

}  // namespace
}  // namespace zodi
