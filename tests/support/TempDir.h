// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder for one test, removed with its contents at the end.
#include <QDir>
#include <QTemporaryDir>
#include <string>

namespace zodi::test {

class TempDir {
 public:
  TempDir() { dir_.setAutoRemove(true); }
  std::string Path() const { return dir_.path().toStdString(); }
  std::string File(const std::string& name) const { return Path() + "/" + name; }

 private:
  QTemporaryDir dir_;
};

}  // namespace zodi::test
