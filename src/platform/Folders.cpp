// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include <QDir>

namespace zodi {

namespace {
QString& Override() {
  static QString folder;
  return folder;
}
}  // namespace

QString LearnerDiskRoot() {
  if (!Override().isEmpty()) return Override();
  const QString home = QDir::homePath();
  return QDir(home).exists() ? home : QString();
}

void SetLearnerDiskRoot(const QString& folder) { Override() = folder; }

}  // namespace zodi
