// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.geom.Transform for scripts (a clip's matrix, colour transform, the
// concatenated ones and its pixel bounds) and MovieClip.transform.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// flash.geom.Transform in `geom`, and the transform property of `clipProto`.
void InstallGeomTransform(avm1::Vm& vm, avm1::Object* geom, avm1::Object* clipProto);

}  // namespace zodi::swf
