// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound objects of scripts (new Sound(target)): a sound from the library
// attached by its linkage name, started with an offset and loop count,
// stopped, and the loudness of the target clip's sounds (volume, pan,
// transform). What they ask goes to the movie player as SoundCommands;
// the player keeps time for position and onSoundComplete.
#include <cstdint>
#include <string>

#include "swf/avm1/Vm.h"

namespace zodi::swf {

class PlayingMovie;

class SoundObject final : public avm1::Object {
 public:
  SoundObject(avm1::Object* proto, avm1::Object* target, int channel)
      : Object(proto, avm1::ObjectKind::Sound), target(target), channel(channel) {}

  avm1::Object* target;  // the clip whose sounds it controls; nullptr: the whole movie
  std::string path;      // the clip's target path when made: what it controls is found by it
  // A target given as text: a path found again at each call from the
  // timeline of the code that calls.
  bool byText = false;
  std::string text;
  int channel;           // the player's channel for that clip (0: the movie's)
  std::uint16_t sound = 0;  // the attached sound's character, 0 for none
  double startedMs = -1;    // movie time of the last start, -1 when not playing
  double offsetMs = 0;      // where in the sound that start began

  void Trace(std::vector<avm1::Cell*>& out) override {
    Object::Trace(out);
    if (target) out.push_back(target);
  }
};

// Sound and Sound.prototype, working through `player`.
void InstallSoundClass(avm1::Vm& vm, PlayingMovie& player);

}  // namespace zodi::swf
