// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Date: the constructor, the getters and setters in local time, toString and Date.UTC.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// Date and Date.prototype (vm.dateProto, made here).
void InstallDate(Vm& vm);

}  // namespace zodi::swf::avm1
