#pragma once
// The timeline-control actions (stop, play, go to a frame or a label, next
// and previous frame) as plain records: our writer turns them into
// DoAction code. The engine runs every action through its interpreter
// (swf/avm1).
#include <cstdint>
#include <string>

namespace zodi::swf {

struct FrameAction {
  enum class Kind : std::uint8_t { Stop, Play, GotoFrame, GotoLabel, NextFrame, PreviousFrame } kind = Kind::Stop;
  int frame = 0;       // GotoFrame, 0-based
  std::string label;   // GotoLabel
};

}  // namespace zodi::swf
