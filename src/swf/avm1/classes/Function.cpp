// Function's constructor and its prototype's call and apply.
#include "swf/avm1/classes/Function.h"

#include <algorithm>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

Value FunctionCall(Vm& vm, const Value& self, Args a, int n, Object*) {
  const Value thisArg = Arg(a, n, 0);
  return vm.Call(self, thisArg, n > 1 ? a + 1 : nullptr, std::max(0, n - 1));
}
Value FunctionApply(Vm& vm, const Value& self, Args a, int n, Object*) {
  std::vector<Value> args;
  if (auto* arr = dynamic_cast<ArrayObject*>(Arg(a, n, 1).AsObject())) args = arr->items;
  return vm.Call(self, Arg(a, n, 0), args);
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
