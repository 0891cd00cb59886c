// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Function: the constructor and Function.prototype's call and apply.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

void InstallFunction(Vm& vm);

}  // namespace zodi::swf::avm1
