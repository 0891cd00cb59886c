// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's own globals that scripts see: Key, Mouse, Stage, System and
// the classes and functions that would reach outside the movie (present,
// inert, reported once).
#include "swf/avm1/Vm.h"

namespace zodi::swf {

void InstallPlayerGlobals(avm1::Vm& vm);

}  // namespace zodi::swf
