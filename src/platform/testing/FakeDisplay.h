// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A display for tests: keeps the size it was given and records every change.
#include <QSize>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/testing/InstalledFake.h"

namespace zodi {

class FakeDisplay : public InstalledFake<IDisplay, SetDisplay> {
 public:
  QSize CurrentSize() override { return size; }
  void SetResolution(int width, int height) override {
    calls.emplace_back(width, height);
    size = QSize(width, height);
  }
  QSize size{1280, 1024};
  std::vector<std::pair<int, int>> calls;
};

}  // namespace zodi
