// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mouse: the broadcaster the player feeds with the pointer's moves and presses, hide and show.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// Mouse on _global (vm.mouseObject): a broadcaster with hide and show.
void InstallMouse(avm1::Vm& vm);

}  // namespace zodi::swf
