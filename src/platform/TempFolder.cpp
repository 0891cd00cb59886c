#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace zodi {
namespace {

QString g_folder;

void RemoveAtExit() { RemovePrivateTempFolder(); }

}  // namespace

QString PrivateTempFolder() {
  if (!g_folder.isEmpty() && QDir(g_folder).exists()) return g_folder;
  // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
  std::string pattern = QFile::encodeName(QDir::tempPath() + "/zodidavudozi-XXXXXX").toStdString();
  if (!::mkdtemp(pattern.data())) return {};
  g_folder = QFile::decodeName(pattern.c_str()) + "/";
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RemoveAtExit);
  }
  return g_folder;
}

void RemovePrivateTempFolder() {
  if (g_folder.isEmpty()) return;
  QDir(g_folder).removeRecursively();
  g_folder.clear();
}

QString SafeFileExtension(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  const QString ext = fileName.mid(dot + 1);
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
  return plain.match(ext).hasMatch() ? QStringLiteral(".") + ext : QString();
}

}  // namespace zodi
