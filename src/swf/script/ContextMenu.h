// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ContextMenu and ContextMenuItem for scripts: menus a movie builds for its
// clips and buttons (menu property). The player shows no menu of its own,
// so they are only kept.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

void InstallContextMenu(avm1::Vm& vm);

}  // namespace zodi::swf
