// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the standard classes and global functions, each from its own file, in their order.
#include "swf/avm1/classes/StandardClasses.h"

#include "swf/avm1/classes/Array.h"
#include "swf/avm1/classes/AsBroadcaster.h"
#include "swf/avm1/classes/Boolean.h"
#include "swf/avm1/classes/Date.h"
#include "swf/avm1/classes/Error.h"
#include "swf/avm1/classes/Function.h"
#include "swf/avm1/classes/GlobalFunctions.h"
#include "swf/avm1/classes/Math.h"
#include "swf/avm1/classes/NativeTable.h"
#include "swf/avm1/classes/Number.h"
#include "swf/avm1/classes/Object.h"
#include "swf/avm1/classes/String.h"

namespace zodi::swf::avm1 {

// The order is the order of the properties on _global and on the
// prototypes, which for-in shows: keep it.
void InstallStandardClasses(Vm& vm) {
  InstallObject(vm);
  InstallFunction(vm);
  InstallArray(vm);
  InstallString(vm);
  InstallNumber(vm);
  InstallBoolean(vm);
  InstallMath(vm);
  InstallDate(vm);
  InstallError(vm);
  InstallGlobalFunctions(vm);
  InstallAsBroadcaster(vm);
  InstallNativeTable(vm);
}

}  // namespace zodi::swf::avm1
