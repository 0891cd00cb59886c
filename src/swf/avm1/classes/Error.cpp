// SPDX-License-Identifier: GPL-3.0-or-later
// Error's constructor and its prototype's message, name and toString.
#include "swf/avm1/classes/Error.h"

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

Value ErrorCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  // An undefined message keeps the prototype's.
  if (o && n > 0 && !a[0].IsUndefined()) vm.Set(o, "message", a[0]);
  if (o) o->kind = ObjectKind::Error;
  return self;
}
Value ErrorToString(Vm& vm, const Value& self, Args, int, Object*) {
  return vm.Str(vm.ToString(vm.Get(self.AsObject(), "message")));
}

}  // namespace

void InstallError(Vm& vm) {
  vm.errorProto = vm.NewObject();
  vm.DefineClass(vm.global, "Error", ErrorCtor, vm.errorProto);
  vm.Hidden(vm.errorProto, "message", vm.Str("Error"));
  vm.Hidden(vm.errorProto, "name", vm.Str("Error"));
  vm.Method(vm.errorProto, "toString", ErrorToString);
}

}  // namespace zodi::swf::avm1
