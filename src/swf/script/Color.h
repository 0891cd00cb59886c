// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour and geometry for scripts: Color (setRGB, getRGB, setTransform,
// getTransform of a clip) here; the flash.geom classes (Matrix, Point,
// Rectangle, ColorTransform, Transform of a clip) and MovieClip.transform in
// the Geom files, which InstallColorClasses installs after Color, in that
// order. Setting a clip's matrix or colour transform makes it scripted: the
// timeline no longer changes them.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

void InstallColorClasses(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace zodi::swf
