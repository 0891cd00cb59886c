// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Object: the constructor, Object.prototype's methods, registerClass and ASSetPropFlags.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// Object and Object.prototype, then ASSetPropFlags on _global.
void InstallObject(Vm& vm);

}  // namespace zodi::swf::avm1
