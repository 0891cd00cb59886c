// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shell for tests: records what it was asked to open and answers with
// `result`.
#include <QString>
#include <utility>
#include <vector>

#include "platform/Shell.h"
#include "platform/testing/InstalledFake.h"

namespace zodi {

class FakeShell : public InstalledFake<IShell, SetShell> {
 public:
  bool Open(const QString& target, ShowMode mode) override {
    calls.emplace_back(target, mode);
    return result;
  }
  std::vector<std::pair<QString, ShowMode>> calls;
  bool result = true;
};

}  // namespace zodi
