// SPDX-License-Identifier: GPL-3.0-or-later
// Function's constructor and its prototype's call and apply.
#include "swf/avm1/classes/Function.h"

#include <algorithm>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// A call's this: undefined and null stand for the global object.
Value ThisOf(Vm& vm, const Value& v) { return v.IsNullish() ? Value(vm.global) : v; }

Value FunctionCall(Vm& vm, const Value& self, Args a, int n, Object*) {
  const Value thisArg = ThisOf(vm, Arg(a, n, 0));
  return vm.Call(self, thisArg, n > 1 ? a + 1 : nullptr, std::max(0, n - 1));
}
Value FunctionApply(Vm& vm, const Value& self, Args a, int n, Object*) {
  std::vector<Value> args;
  if (Object* list = Arg(a, n, 1).AsObject()) {
    if (auto* arr = dynamic_cast<ArrayObject*>(list)) {
      args = arr->items;
    } else {
      // Any object with a length gives its elements 0 to length - 1.
      const double length = vm.ToNumber(vm.Get(list, "length"));
      const std::size_t count =
          length > 0 ? static_cast<std::size_t>(std::min<double>(length, Vm::kMaxArrayLength)) : 0;
      vm.Spend(static_cast<std::int64_t>(count));
      args.reserve(count);
      for (std::size_t i = 0; i < count; ++i) args.push_back(vm.Get(list, std::to_string(i)));
    }
  }
  return vm.Call(self, ThisOf(vm, Arg(a, n, 0)), args);
}
// Function(x) gives x back; without one a bare object.
Value FunctionCtor(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  if (n > 0) return a[0];
  if (Object* o = self.AsObject()) {
    const Property* p = o->FindOwn(vm.Key("__constructor__"));
    if (p && p->value.AsObject() == callee) return self;
  }
  return Value(vm.NewObject(nullptr));
}

}  // namespace

void InstallFunction(Vm& vm) {
  Object* fp = vm.functionProto;
  vm.DefineClass(vm.global, "Function", FunctionCtor, fp);
  vm.Method(fp, "call", FunctionCall);
  vm.Method(fp, "apply", FunctionApply);
}

}  // namespace zodi::swf::avm1
