// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The global functions: parseInt, isNaN, escape, setInterval, getTimer, trace and the rest.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

void InstallGlobalFunctions(Vm& vm);

}  // namespace zodi::swf::avm1
