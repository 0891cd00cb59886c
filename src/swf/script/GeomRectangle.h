// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.geom.Rectangle for scripts: a plain object with x, y, width and
// height, its methods and its sides and corners as properties; and a new
// Rectangle, for the other flash.geom classes.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

avm1::Object* NewRectangle(avm1::Vm& vm, double x, double y, double w, double h);

void InstallGeomRectangle(avm1::Vm& vm, avm1::Object* geom);

}  // namespace zodi::swf
