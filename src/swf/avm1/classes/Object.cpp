// SPDX-License-Identifier: GPL-3.0-or-later
// Object's constructor and prototype methods, and the global ASSetPropFlags.
#include "swf/avm1/classes/Object.h"

#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// `self` is the object `new` made for `callee`.
bool Constructed(Vm& vm, const Value& self, Object* callee) {
  Object* o = self.AsObject();
  if (!o) return false;
  // Only an own `__constructor__` counts, and it must be this very callee: a plain call whose
  // `this` is some other object is not taken for `new`.
  const Property* p = o->FindOwn(vm.Key("__constructor__"));
  return p && p->value.AsObject() == callee;
}

// Object(v) boxes v; called without one (or with undefined or null) it
// gives a bare object, with nothing inherited.
Value ObjectCtor(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  // A given value wins over construction, so even `new Object(5)` returns the boxed 5 and not
  // `self`.
  if (n > 0 && !a[0].IsNullish()) return Value(vm.ToObject(a[0]));
  if (Constructed(vm, self, callee)) return self;
  return Value(vm.NewObject(nullptr));
}
Value ObjectToString(Vm& vm, const Value& self, Args, int, Object*) {
  // Clips are tested before functions; every other receiver, arrays and primitives included, ends
  // at the fixed text.
  if (self.IsObject() && self.o->clip) return vm.Str(vm.ToString(self));
  if (self.IsObject() && self.o->kind == ObjectKind::Function) return vm.Str("[type Function]");
  return vm.Str("[object Object]");
}
Value ObjectValueOf(Vm&, const Value& self, Args, int, Object*) { return self; }
Value ObjectHasOwn(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return Value(false);
  return Value(vm.HasOwn(self.AsObject(), vm.ToString(Arg(a, n, 0))));
}
// addProperty(name, getter, setter) needs all three; the setter may be null.
Value ObjectAddProperty(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n < 3) return Value(false);
  Object* o = self.AsObject();
  const std::string name = vm.ToString(Arg(a, n, 0));
  Object* getter = Arg(a, n, 1).AsObject();
  Object* setter = Arg(a, n, 2).AsObject();
  // All refusals come before the object is touched, so a false result leaves it as it was.
  if (!o || name.empty() || !getter || getter->kind != ObjectKind::Function) return Value(false);
  // A dense array keeps its elements outside the property table. For a name such as "3" it must
  // turn sparse before the lookup below, so that the element is a property that can hold a getter.
  if (o->kind == ObjectKind::Array && ArrayIndex(name) >= 0) vm.MakeSparse(static_cast<ArrayObject*>(o));
  // A value the name held stays stored with the getter and setter.
  const std::string key = vm.Key(name);
  const Property* before = o->FindOwn(key);
  Property& p = o->Put(key, name, before ? before->value : Value());
  p.getter = getter;
  // A setter that is not a function is stored as null, and the call still returns true.
  p.setter = setter && setter->kind == ObjectKind::Function ? setter : nullptr;
  return Value(true);
}
Value ObjectWatch(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  Object* handler = Arg(a, n, 1).AsObject();
  if (!o || !handler || handler->kind != ObjectKind::Function) return Value(false);
  // The property need not exist yet: the watch is stored under the name's key, not on the property
  // itself.
  o->SetWatch(vm.Key(vm.ToString(Arg(a, n, 0))), handler, Arg(a, n, 2));
  return Value(true);
}
Value ObjectUnwatch(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  // Without an object the result is false and the name is not converted.
  return Value(o && o->RemoveWatch(vm.Key(vm.ToString(Arg(a, n, 0)))));
}
Value ObjectIsPrototypeOf(Vm&, const Value& self, Args a, int n, Object*) {
  Object* o = Arg(a, n, 0).AsObject();
  int depth = 0;
  // The walk starts at the prototype, so an object is not its own prototype by this test. The
  // depth limit ends it when the chain loops.
  for (Object* p = o ? o->proto : nullptr; p && depth < Vm::kMaxPrototypeDepth; p = p->proto, ++depth)
    if (p == self.AsObject()) return Value(true);
  return Value(false);
}
Value ObjectIsEnumerable(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return Value(false);
  const std::string name = vm.ToString(Arg(a, n, 0));
  // Elements of a dense array have no flags, so existing is enough to be enumerable. Once the
  // array is sparse, they go through the flag test below.
  if (auto* arr = dynamic_cast<ArrayObject*>(o); arr && !arr->sparse && ArrayIndex(name) >= 0)
    return Value(vm.ElementExists(arr, static_cast<std::size_t>(ArrayIndex(name))));
  Property* p = o->FindOwn(vm.Key(name));
  // Inherited names give false, since only own properties are looked up.
  return Value(p && !(p->flags & kDontEnum));
}
// registerClass(linkage name, constructor) needs both.
Value ObjectRegisterClass(Vm&, const Value&, Args, int n, Object*) { return Value(n >= 2); }

// ASSetPropFlags(object, names, set, clear)
Value AsSetPropFlags(Vm& vm, const Value&, Args a, int n, Object*) {
  Object* o = Arg(a, n, 0).AsObject();
  if (!o) return {};
  // The mask confines a script to the bits in kPropertyFlagBits. Clearing is done before setting,
  // so a bit in both ends up set: with masked values, flags 5, clear 7 and set 1 give 1.
  const auto set = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(Arg(a, n, 2))) & kPropertyFlagBits);
  const auto clear = static_cast<std::uint16_t>(n > 3 ? ToInt32(vm.ToNumber(a[3])) & kPropertyFlagBits : 0);
  std::vector<std::string> names;
  const Value list = Arg(a, n, 1);
  // Elements get properties of their own to carry flags.
  if (auto* arr = dynamic_cast<ArrayObject*>(o)) vm.MakeSparse(arr);
  // Only null selects every own property; undefined is converted to text and used as a name list.
  if (list.IsNull()) {
    o->ForEachOwn([&](Property& p) { p.flags = static_cast<std::uint16_t>((p.flags & ~clear) | set); });
    return {};
  }
  // Array items are used whole, commas included, while text is split at each comma.
  if (auto* arr = dynamic_cast<ArrayObject*>(list.AsObject())) {
    for (const auto& v : arr->items) names.push_back(vm.ToString(v));
  } else {
    const std::string s = vm.ToString(list);
    std::size_t i = 0;
    // Names are not trimmed: "a, b" gives "a" and " b". With `<=` the last piece is taken even
    // when empty, so "a," gives "a" and "", and the loop ends once i passes the size.
    while (i <= s.size()) {
      std::size_t j = s.find(',', i);
      if (j == std::string::npos) j = s.size();
      names.push_back(s.substr(i, j - i));
      i = j + 1;
    }
  }
  // Names the object does not have itself are skipped; none are created.
  for (const auto& name : names)
    if (Property* p = o->FindOwn(vm.Key(name))) p->flags = static_cast<std::uint16_t>((p->flags & ~clear) | set);
  return {};
}

}  // namespace

void InstallObject(Vm& vm) {
  Object* g = vm.global;
  // The prototype is not made here, so vm.objectProto must exist before this runs.
  Object* op = vm.objectProto;
  Function* object = vm.DefineClass(vm.global, "Object", ObjectCtor, op);
  vm.Method(op, "toString", ObjectToString);
  vm.Method(op, "toLocaleString", ObjectToString);
  vm.Method(op, "valueOf", ObjectValueOf);
  vm.Method(op, "hasOwnProperty", ObjectHasOwn);
  vm.Method(op, "addProperty", ObjectAddProperty);
  vm.Method(op, "watch", ObjectWatch);
  vm.Method(op, "unwatch", ObjectUnwatch);
  vm.Method(op, "isPrototypeOf", ObjectIsPrototypeOf);
  vm.Method(op, "isPropertyEnumerable", ObjectIsEnumerable);
  // This goes on the constructor itself, so instances do not inherit it.
  vm.Method(object, "registerClass", ObjectRegisterClass);
  vm.Method(g, "ASSetPropFlags", AsSetPropFlags);
}

}  // namespace zodi::swf::avm1
