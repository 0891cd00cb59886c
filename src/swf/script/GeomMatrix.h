// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.geom.Matrix for scripts: a plain object with a, b, c, d, tx and ty
// (pixels) and its methods; and a script matrix read into a matrix and made
// from one, for the other flash.geom classes.
#include "swf/file/SwfTypes.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// A script matrix (pixels) and back.
Matrix ReadMatrix(avm1::Vm& vm, avm1::Object* o);
avm1::Object* NewMatrix(avm1::Vm& vm, const Matrix& m);

void InstallGeomMatrix(avm1::Vm& vm, avm1::Object* geom);

}  // namespace zodi::swf
