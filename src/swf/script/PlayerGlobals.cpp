#include "swf/script/PlayerGlobals.h"

namespace zodi::swf {

void InstallPlayerGlobals(avm1::Vm&) {}

}  // namespace zodi::swf
