// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number: the constructor, toString, valueOf, its constants, and the global NaN and Infinity.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

// Number and Number.prototype (vm.numberProto, made here), then NaN and
// Infinity on _global.
void InstallNumber(Vm& vm);

}  // namespace zodi::swf::avm1
