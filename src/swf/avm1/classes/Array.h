// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Array: the constructor, Array.prototype's methods and the sort flags on Array.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// Array and Array.prototype (vm.arrayProto, made here).
void InstallArray(Vm& vm);

}  // namespace zodi::swf::avm1
