// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse: hide and show of the pointer over the movie.
#include "swf/script/Mouse.h"

#include "swf/avm1/classes/AsBroadcaster.h"

namespace zodi::swf {

namespace {

using avm1::Function;
using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

Value MouseShow(Vm& vm, const Value&, Args, int, Object* f) {
  vm.input.pointerHidden = static_cast<Function*>(f)->magic == 0;
  return Value(1);
}

}  // namespace

void InstallMouse(Vm& vm) {
  vm.mouseObject = avm1::NewGlobalBroadcaster(vm, "Mouse");
  vm.Method(vm.mouseObject, "hide", MouseShow, 0);
  vm.Method(vm.mouseObject, "show", MouseShow, 1);
}

}  // namespace zodi::swf
