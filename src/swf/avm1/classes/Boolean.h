// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Boolean: the constructor, toString and valueOf.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// Boolean and Boolean.prototype (vm.booleanProto, made here).
void InstallBoolean(Vm& vm);

}  // namespace zodi::swf::avm1
