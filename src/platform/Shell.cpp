// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zodi {

namespace {

class DesktopShell : public IShell {
 public:
  bool Open(const QString& target, ShowMode) override {
    if (target.isEmpty()) return false;
    // A path that exists is a local file or folder; anything else is taken
    // as an address as the user wrote it.
    const QFileInfo info(target);
    QUrl url;
    if (info.exists())
      url = QUrl::fromLocalFile(info.absoluteFilePath());
    else
      url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
  }
};

IShell* g_shell = nullptr;

}  // namespace

IShell& Shell() {
  static DesktopShell desktop;
  return g_shell ? *g_shell : desktop;
}

void SetShell(IShell* shell) { g_shell = shell; }

}  // namespace zodi
