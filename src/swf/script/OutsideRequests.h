// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What would reach outside the movie: XML, LoadVars, LocalConnection, XMLSocket, SharedObject, fscommand.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

// XML, LoadVars, LocalConnection, XMLSocket, SharedObject and fscommand on
// _global: present, inert, each reported once when used.
void InstallOutsideRequests(avm1::Vm& vm);

}  // namespace zodi::swf
