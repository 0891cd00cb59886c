// SPDX-License-Identifier: GPL-3.0-or-later
// ContextMenu(onSelect): customItems (an array), builtInItems (the player's
// own entries, all shown), hideBuiltInItems() and copy();
// ContextMenuItem(caption, onSelect, separatorBefore, enabled, visible) and
// copy(). Flash Player keeps the values as given.
#include "swf/script/ContextMenu.h"

namespace zodi::swf {

namespace {

using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

constexpr const char* kBuiltIn[] = {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"};

Object* NewBuiltIns(Vm& vm, Object* from) {
  Object* b = vm.NewObject();
  for (const char* name : kBuiltIn) vm.Set(b, name, from ? vm.Get(from, name) : Value(true));
  return b;
}

Value MenuCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  vm.Set(o, "onSelect", Arg(a, n, 0));
  vm.Set(o, "customItems", Value(vm.NewArray()));
  vm.Set(o, "builtInItems", Value(NewBuiltIns(vm, nullptr)));
  return {};
}

Value MenuHideBuiltIns(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  Object* b = o ? vm.Get(o, "builtInItems").AsObject() : nullptr;
  if (!b) return {};
  for (const char* name : kBuiltIn) vm.Set(b, name, Value(false));
  return {};
}

// A copy: the same onSelect, the built-in entries as they stand, and a copy
// of each custom item (their own copy method).
Value MenuCopy(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  const Value onSelect = vm.Get(o, "onSelect");
  Object* copy = vm.Construct(vm.Get(vm.global, "ContextMenu"), &onSelect, 1).AsObject();
  if (!copy) return {};
  vm.Set(copy, "builtInItems", Value(NewBuiltIns(vm, vm.Get(o, "builtInItems").AsObject())));
  Object* items = vm.Get(o, "customItems").AsObject();
  Object* out = vm.Get(copy, "customItems").AsObject();
  if (items && out) {
    const double length = vm.ToNumber(vm.Get(items, "length"));
    for (int i = 0; i < length && i < 100000; ++i) {
      const Value item = vm.Get(items, std::to_string(i));
      Value copied = item;
      if (Object* it = item.AsObject()) {
        const Value method = vm.Get(it, "copy");
        if (method.IsObject()) copied = vm.Call(method, item, nullptr, 0);
      }
      vm.Call(vm.Get(out, "push"), Value(out), &copied, 1);
    }
  }
  return Value(copy);
}

Value ItemCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  // Set in this order, so that for..in lists visible first and caption last.
  vm.Set(o, "caption", Arg(a, n, 0));
  vm.Set(o, "onSelect", Arg(a, n, 1));
  vm.Set(o, "separatorBefore", n > 2 ? a[2] : Value(false));
  vm.Set(o, "enabled", n > 3 ? a[3] : Value(true));
  vm.Set(o, "visible", n > 4 ? a[4] : Value(true));
  return {};
}

Value ItemCopy(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  Value args[5];
  int i = 0;
  for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"}) args[i++] = vm.Get(o, name);
  return vm.Construct(vm.Get(vm.global, "ContextMenuItem"), args, 5);
}

}  // namespace

void InstallContextMenu(Vm& vm) {
  Object* menu = vm.NewObject();
  vm.DefineClass(vm.global, "ContextMenu", MenuCtor, menu);
  vm.Method(menu, "hideBuiltInItems", MenuHideBuiltIns);
  vm.Method(menu, "copy", MenuCopy);
  Object* item = vm.NewObject();
  vm.DefineClass(vm.global, "ContextMenuItem", ItemCtor, item);
  vm.Method(item, "copy", ItemCopy);
}

}  // namespace zodi::swf
