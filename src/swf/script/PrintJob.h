// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PrintJob for scripts: the class and its members; the player has no
// printer, so a job never starts and nothing is printed.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

void InstallPrintJob(avm1::Vm& vm);

}  // namespace zodi::swf
