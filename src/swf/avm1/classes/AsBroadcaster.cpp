// SPDX-License-Identifier: GPL-3.0-or-later
// AsBroadcaster and the listener methods it gives the objects it initializes.
#include "swf/avm1/classes/AsBroadcaster.h"

#include <string>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// Listeners may be any value; a primitive one is the same listener as an
// equal primitive, an object only as itself.
bool SameListener(const Value& a, const Value& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case Type::Object: return a.o == b.o;
    case Type::String: return a.s->text == b.s->text;
    case Type::Number: return a.n == b.n;
    case Type::Boolean: return a.b == b.b;
    default: return true;
  }
}
ArrayObject* Listeners(Vm& vm, Object* o) { return dynamic_cast<ArrayObject*>(vm.Get(o, "_listeners").AsObject()); }
Value BroadcasterRemoveListener(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* list = Listeners(vm, self.AsObject());
  if (!list) return Value(false);
  const Value l = Arg(a, n, 0);
  for (auto it = list->items.begin(); it != list->items.end(); ++it)
    if (SameListener(*it, l)) {
      list->items.erase(it);
      return Value(true);
    }
  return Value(false);
}
// Adding a listener again moves it to the end of the list.
Value BroadcasterAddListener(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return Value(false);
  ArrayObject* list = Listeners(vm, o);
  if (!list) {
    list = vm.NewArray();
    vm.Hidden(o, "_listeners", Value(static_cast<Object*>(list)));
  }
  BroadcasterRemoveListener(vm, self, a, n, nullptr);
  if (list->items.size() >= Vm::kMaxArrayLength) throw ScriptAbort{};
  list->items.push_back(Arg(a, n, 0));
  return Value(true);
}
Value BroadcasterBroadcast(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return {};
  std::vector<Value> rest(a + 1, a + n);
  vm.Broadcast(self.AsObject(), vm.ToString(a[0]), rest);
  return Value(true);
}
// The three methods AsBroadcaster gives: the same function objects for
// every object it initializes, kept by its initialize function.
ArrayObject* SharedMethods(Object* initialize) {
  return initialize ? dynamic_cast<ArrayObject*>(initialize->primitive.AsObject()) : nullptr;
}
void GiveMethods(Vm& vm, Object* o, ArrayObject* methods) {
  const char* names[] = {"addListener", "removeListener", "broadcastMessage"};
  for (int i = 0; i < 3; ++i) vm.Hidden(o, names[i], methods->items[static_cast<std::size_t>(i)]);
  vm.Hidden(o, "_listeners", Value(static_cast<Object*>(vm.NewArray())));
}
Value BroadcasterInitialize(Vm& vm, const Value&, Args a, int n, Object* f) {
  Object* o = Arg(a, n, 0).AsObject();
  ArrayObject* methods = SharedMethods(f);
  if (o && methods) GiveMethods(vm, o, methods);
  return {};
}
// AsBroadcaster is a function that does nothing itself.
Value BroadcasterCtor(Vm&, const Value&, Args, int, Object*) { return {}; }

}  // namespace

void InstallAsBroadcaster(Vm& vm) {
  Function* broadcaster = vm.DefineClass(vm.global, "AsBroadcaster", BroadcasterCtor, vm.NewObject());
  Function* initialize = vm.Method(broadcaster, "initialize", BroadcasterInitialize);
  ArrayObject* methods = vm.NewArray();
  methods->items = {Value(static_cast<Object*>(vm.Method(broadcaster, "addListener", BroadcasterAddListener))),
                    Value(static_cast<Object*>(vm.Method(broadcaster, "removeListener", BroadcasterRemoveListener))),
                    Value(static_cast<Object*>(vm.Method(broadcaster, "broadcastMessage", BroadcasterBroadcast)))};
  initialize->primitive = Value(static_cast<Object*>(methods));
}

Object* NewGlobalBroadcaster(Vm& vm, const char* name) {
  Object* g = vm.global;
  Object* o = vm.NewObject();
  vm.Hidden(g, name, Value(o));
  Object* broadcaster = vm.Get(g, "AsBroadcaster").AsObject();
  if (ArrayObject* methods = SharedMethods(broadcaster ? vm.Get(broadcaster, "initialize").AsObject() : nullptr))
    GiveMethods(vm, o, methods);
  return o;
}

}  // namespace zodi::swf::avm1
