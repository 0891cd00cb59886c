// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program run as a command (its --run-swf, --render-swf, --inspect-swf
// modes), for the tests of those commands: exit status and what it printed.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zodi::swftest {

struct ProgramRun {
  int status = -1;
  QString out, err;
};

inline ProgramRun Program(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ZODI_BINARY_DIR "/zodidavudozi"), args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace zodi::swftest
