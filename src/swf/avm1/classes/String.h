// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// String: the constructor, String.prototype's methods and String.fromCharCode.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// String and String.prototype (vm.stringProto, made here).
void InstallString(Vm& vm);

}  // namespace zodi::swf::avm1
