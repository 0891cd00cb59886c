#pragma once
// Stage: a broadcaster with the movie's width, height and scaleMode to read.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// Stage on _global (vm.stageObject): a broadcaster with width, height and
// scaleMode to read.
void InstallStage(avm1::Vm& vm);

}  // namespace zodi::swf
