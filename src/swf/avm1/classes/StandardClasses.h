// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language's standard classes and global functions (Object, Function,
// Array, String, Number, Boolean, Math, Date, Error, AsBroadcaster, parseInt,
// setInterval, trace...), installed into a new interpreter before anything
// runs in it.
#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

void InstallStandardClasses(Vm& vm);

}  // namespace zodi::swf::avm1
