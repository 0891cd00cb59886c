// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the player's own globals, each from its own file, in their order.
#include "swf/script/PlayerGlobals.h"

#include "swf/script/Key.h"
#include "swf/script/Mouse.h"
#include "swf/script/ContextMenu.h"
#include "swf/script/OutsideRequests.h"
#include "swf/script/PrintJob.h"
#include "swf/script/Stage.h"
#include "swf/script/System.h"

namespace zodi::swf {

// Right after the standard classes, so these come after them on _global,
// in this order.
void InstallPlayerGlobals(avm1::Vm& vm) {
  InstallKey(vm);
  InstallMouse(vm);
  InstallStage(vm);
  InstallSystem(vm);
  InstallOutsideRequests(vm);
  InstallPrintJob(vm);
  InstallContextMenu(vm);
}

}  // namespace zodi::swf
