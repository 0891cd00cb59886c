// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.geom.Point for scripts: a plain object with x and y, its methods
// and its class's distance, interpolate and polar; and a new Point, for the
// other flash.geom classes.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

avm1::Object* NewPoint(avm1::Vm& vm, double x, double y);

void InstallGeomPoint(avm1::Vm& vm, avm1::Object* geom);

}  // namespace zodi::swf
