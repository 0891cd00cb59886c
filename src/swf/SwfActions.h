#pragma once
// Frame actions: the timeline control of DoAction code (stop, play, go to a
// frame or a label, next and previous frame). Every other action is passed
// over, so a movie's timeline plays on whatever its scripts would have done.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zodi::swf {

struct FrameAction {
  enum class Kind : std::uint8_t { Stop, Play, GotoFrame, GotoLabel, NextFrame, PreviousFrame } kind = Kind::Stop;
  int frame = 0;       // GotoFrame, 0-based
  std::string label;   // GotoLabel
};

// The action records of a DoAction tag, up to the end action or the end of
// the data; a record whose length runs past the data ends the list.
std::vector<FrameAction> ReadFrameActions(const std::uint8_t* data, std::size_t size);

}  // namespace zodi::swf
