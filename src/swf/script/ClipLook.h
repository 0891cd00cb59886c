// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MovieClip.blendMode and MovieClip.cacheAsBitmap: how a clip is composed
// onto what is below it, as scripts read and set it.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

void InstallClipLook(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace zodi::swf
