// SPDX-License-Identifier: GPL-3.0-or-later
// System.capabilities: the player and the machine as the movie sees them.
#include "swf/script/System.h"

namespace zodi::swf {

using avm1::Object;
using avm1::Value;
using avm1::Vm;

void InstallSystem(Vm& vm) {
  Object* g = vm.global;
  // System.capabilities: a plausible Flash Player 8 on Linux.
  Object* system = vm.NewObject();
  vm.Hidden(g, "System", Value(system));
  Object* caps = vm.NewObject();
  vm.Hidden(system, "capabilities", Value(caps));
  vm.Set(caps, "version", vm.Str("LNX 8,0,24,0"));
  vm.Set(caps, "os", vm.Str("Linux"));
  vm.Set(caps, "manufacturer", vm.Str("Macromedia Linux"));
  vm.Set(caps, "playerType", vm.Str("StandAlone"));
  vm.Set(caps, "language", vm.Str("es"));
  vm.Set(caps, "screenResolutionX", Value(1024));
  vm.Set(caps, "screenResolutionY", Value(768));
  vm.Set(caps, "screenDPI", Value(72));
  vm.Set(caps, "screenColor", vm.Str("color"));
  vm.Set(caps, "hasAudio", Value(true));
  vm.Set(caps, "hasMP3", Value(true));
  vm.Set(caps, "hasVideoEncoder", Value(false));
  vm.Set(caps, "isDebugger", Value(false));
  vm.Set(caps, "localFileReadDisable", Value(true));
  vm.Set(caps, "pixelAspectRatio", Value(1));
  // System.security: a movie played from a local file that may use the network.
  Object* security = vm.NewObject();
  vm.Hidden(system, "security", Value(security));
  vm.Set(security, "sandboxType", vm.Str("localWithNetwork"));
  for (const char* name : {"allowDomain", "allowInsecureDomain", "loadPolicyFile"})
    vm.Method(security, name, [](Vm&, const Value&, const Value*, int, Object*) { return Value(); });
}

void SetScreenSize(Vm& vm, int width, int height) {
  Object* system = vm.Get(vm.global, "System").AsObject();
  Object* caps = system ? vm.Get(system, "capabilities").AsObject() : nullptr;
  if (!caps) return;
  vm.Set(caps, "screenResolutionX", Value(width));
  vm.Set(caps, "screenResolutionY", Value(height));
}

}  // namespace zodi::swf
