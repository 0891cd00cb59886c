// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// System: System.capabilities, what the movie learns of the player and the machine.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// System on _global with its capabilities.
void InstallSystem(avm1::Vm& vm);

// The screen the movie plays on, in pixels (System.capabilities'
// screenResolutionX and Y; 1024 × 768 until the player says).
void SetScreenSize(avm1::Vm& vm, int width, int height);

}  // namespace zodi::swf
