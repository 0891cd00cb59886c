// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AsBroadcaster, and objects made broadcasters with its listener methods.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

void InstallAsBroadcaster(Vm& vm);

// A new object put on _global as `name` and made a broadcaster as
// AsBroadcaster.initialize makes one (Key, Mouse and Stage are).
Object* NewGlobalBroadcaster(Vm& vm, const char* name);

}  // namespace zodi::swf::avm1
