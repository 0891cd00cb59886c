// SPDX-License-Identifier: GPL-3.0-or-later
// Boolean's constructor, toString and valueOf.
#include "swf/avm1/classes/Boolean.h"

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// Converts values to booleans: the constructor stores the result as the primitive of a newly made
// object, or returns it bare when called as a function, and toString and valueOf read that
// primitive back, converting `this` itself when it is no Boolean object.
Value BooleanCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const bool b = n > 0 && vm.ToBoolean(a[0]);
  // A new object is still of the plain kind with this prototype. Once its kind is Boolean the test
  // fails, so a later call cannot overwrite its value.
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.booleanProto) {
    self.o->kind = ObjectKind::Boolean;
    self.o->primitive = Value(b);
    return self;
  }
  if (n == 0) return {};  // Boolean() called as a function with nothing to convert
  return Value(b);
}
Value BooleanToString(Vm& vm, const Value& self, Args, int, Object*) {
  const Value v = self.IsObject() && self.o->kind == ObjectKind::Boolean ? self.o->primitive : self;
  return vm.Str(vm.ToBoolean(v) ? "true" : "false");
}
Value BooleanValueOf(Vm& vm, const Value& self, Args, int, Object*) {
  const Value v = self.IsObject() && self.o->kind == ObjectKind::Boolean ? self.o->primitive : self;
  return Value(vm.ToBoolean(v));
}

}  // namespace

void InstallBoolean(Vm& vm) {
  vm.booleanProto = vm.NewObject();
  vm.DefineClass(vm.global, "Boolean", BooleanCtor, vm.booleanProto);
  vm.Method(vm.booleanProto, "toString", BooleanToString);
  vm.Method(vm.booleanProto, "valueOf", BooleanValueOf);
}

}  // namespace zodi::swf::avm1
