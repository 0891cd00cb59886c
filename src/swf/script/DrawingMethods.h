// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MovieClip's drawing methods (clear, lineStyle, lineGradientStyle,
// beginFill, beginGradientFill, moveTo, lineTo, curveTo, endFill), which draw into the
// clip's Drawing, and setMask, which links a masked clip and its mask.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

void InstallDrawingMethods(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace zodi::swf
