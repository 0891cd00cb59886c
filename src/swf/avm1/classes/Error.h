// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Error: the constructor, message, name and toString.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// Error and Error.prototype (vm.errorProto, made here).
void InstallError(Vm& vm);

}  // namespace zodi::swf::avm1
