// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timeline-control actions (stop, play, go to a frame or a label, next
// and previous frame) as plain records: our writer turns them into
// DoAction code. The engine runs every action through its interpreter
// (swf/avm1).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zodi::swf {

struct FrameAction {
  enum class Kind : std::uint8_t { Stop, Play, GotoFrame, GotoLabel, NextFrame, PreviousFrame } kind = Kind::Stop;
  int frame = 0;       // GotoFrame, 0-based
  std::string label;   // GotoLabel
};

}  // namespace zodi::swf

namespace zodi::swf::avm1 {

// The shared bytes of an action block (a DoAction body, a clip action...).
struct Code {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::uint32_t begin = 0, end = 0;
  const std::uint8_t* Data() const { return bytes->data(); }
};

}  // namespace zodi::swf::avm1
