#pragma once
// System: System.capabilities, what the movie learns of the player and the machine.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// System on _global with its capabilities.
void InstallSystem(avm1::Vm& vm);

}  // namespace zodi::swf
