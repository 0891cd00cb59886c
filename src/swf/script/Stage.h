// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stage: a broadcaster with the movie's width, height and scaleMode to read,
// and the window the movie plays in.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// Stage on _global (vm.stageObject): a broadcaster with width, height and
// scaleMode to read.
void InstallStage(avm1::Vm& vm);

// The window the movie plays in, in pixels: what Stage.width and height
// report in the scale mode noScale (the movie's own size in the others);
// a change they see is broadcast as onResize.
void SetStageWindow(avm1::Vm& vm, int width, int height);

}  // namespace zodi::swf
