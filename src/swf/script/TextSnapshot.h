// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TextSnapshot: the characters of a clip's static texts (its own, in depth
// order), taken when the snapshot is made, to read, search and select;
// MovieClip.getTextSnapshot makes one.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// TextSnapshot on _global and getTextSnapshot on MovieClip's prototype.
void InstallTextSnapshot(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace zodi::swf
