// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pointer layer for tests: remembers where the player put the pointer and
// which rectangle confines it.
#include <optional>
#include <vector>

#include "platform/Pointer.h"
#include "platform/testing/InstalledFake.h"

namespace zodi {

class FakePointer : public InstalledFake<IPointer, SetPointer> {
 public:
  QPoint Pos() override { return pos; }
  void MoveTo(QPoint global) override {
    pos = global;
    moves.push_back(global);
  }
  void Confine(const QRect& global) override { confined = global; }
  void Release() override { confined.reset(); }
  void SetHidden(bool h) override { hidden = h; }

  QPoint pos;
  std::vector<QPoint> moves;
  std::optional<QRect> confined;
  bool hidden = false;
};

}  // namespace zodi
