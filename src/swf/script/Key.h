// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key: the broadcaster the player feeds with the learner's keys.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// Key on _global (vm.keyObject): a broadcaster with isDown, getCode,
// getAscii and the key codes.
void InstallKey(avm1::Vm& vm);

}  // namespace zodi::swf
