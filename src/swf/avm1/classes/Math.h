// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Math: the functions and constants of the Math object.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

void InstallMath(Vm& vm);

}  // namespace zodi::swf::avm1
