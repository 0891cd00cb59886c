// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.geom.ColorTransform for scripts: a plain object with the eight
// multipliers and offsets, rgb, concat and toString; and a script colour
// transform read into a colour transform and made from one, for Transform.
#include "swf/file/SwfTypes.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

ColorTransform ReadCx(avm1::Vm& vm, avm1::Object* o);
avm1::Object* NewCx(avm1::Vm& vm, const ColorTransform& c);

void InstallGeomColorTransform(avm1::Vm& vm, avm1::Object* geom);

}  // namespace zodi::swf
