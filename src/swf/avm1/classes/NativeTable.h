// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ASnative and ASSetNative: the built-in functions by Flash Player's
// numbers (class, index), e.g. ASnative(200, 0) is Math.abs.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// After the standard classes: the numbers refer to the functions installed.
void InstallNativeTable(Vm& vm);

}  // namespace zodi::swf::avm1
