// AsBroadcaster and the listener methods it gives the objects it initializes.
#include "swf/avm1/classes/AsBroadcaster.h"

#include <string>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

Value BroadcasterAddListener(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return Value(false);
  auto* list = dynamic_cast<ArrayObject*>(vm.Get(o, "_listeners").AsObject());
  if (!list) {
    list = vm.NewArray();
    vm.Hidden(o, "_listeners", Value(static_cast<Object*>(list)));
  }
  const Value l = Arg(a, n, 0);
  for (const auto& v : list->items)
    if (v.IsObject() && v.o == l.AsObject()) return Value(true);
  if (l.IsObject()) list->items.push_back(l);
  return Value(true);
}
Value BroadcasterRemoveListener(Vm& vm, const Value& self, Args a, int n, Object*) {
  auto* list = dynamic_cast<ArrayObject*>(vm.Get(self.AsObject(), "_listeners").AsObject());
  if (!list) return Value(false);
  const Object* l = Arg(a, n, 0).AsObject();
  for (auto it = list->items.begin(); it != list->items.end(); ++it)
    if (it->AsObject() == l) {
      list->items.erase(it);
      return Value(true);
    }
  return Value(false);
}
Value BroadcasterBroadcast(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return {};
  std::vector<Value> rest(a + 1, a + n);
  vm.Broadcast(self.AsObject(), vm.ToString(a[0]), rest);
  return Value(true);
}
Value BroadcasterInitialize(Vm& vm, const Value&, Args a, int n, Object*) {
  Object* o = Arg(a, n, 0).AsObject();
  if (!o) return {};
  vm.Method(o, "addListener", BroadcasterAddListener);
  vm.Method(o, "removeListener", BroadcasterRemoveListener);
  vm.Method(o, "broadcastMessage", BroadcasterBroadcast);
  vm.Hidden(o, "_listeners", Value(static_cast<Object*>(vm.NewArray())));
  return {};
}

}  // namespace

void InstallAsBroadcaster(Vm& vm) {
  Object* g = vm.global;
  Object* broadcaster = vm.NewObject();
  vm.Hidden(g, "AsBroadcaster", Value(broadcaster));
  vm.Method(broadcaster, "initialize", BroadcasterInitialize);
  vm.Method(broadcaster, "addListener", BroadcasterAddListener);
  vm.Method(broadcaster, "removeListener", BroadcasterRemoveListener);
  vm.Method(broadcaster, "broadcastMessage", BroadcasterBroadcast);
}

Object* NewGlobalBroadcaster(Vm& vm, const char* name) {
  Object* g = vm.global;
  Object* o = vm.NewObject();
  vm.Hidden(g, name, Value(o));
  const Value args[1] = {Value(o)};
  BroadcasterInitialize(vm, Value(), args, 1, nullptr);
  return o;
}

}  // namespace zodi::swf::avm1
