// SPDX-License-Identifier: GPL-3.0-or-later
// The Selection object: which field, clip or button has the focus, moving
// it, and the selection in the focused field. It broadcasts onSetFocus to
// its listeners when the focus moves (TextFields::SetFocus).
#include "swf/script/Selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "swf/script/ScriptHelpers.h"
#include "swf/script/TextField.h"
#include "swf/script/TextFields.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

Value SelGetFocus(Vm& vm, const Value&, Args, int, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  if (!fields) return Value::Null();
  fields->CheckFocus();
  avm1::Object* o = fields->FocusObject();
  return o ? vm.Str(o->clip->TargetPath(false)) : Value::Null();
}

Value SelSetFocus(Vm& vm, const Value&, Args a, int n, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  if (!fields) return Value(false);
  const Value v = Arg(a, n, 0);
  if (v.IsNullish()) {
    fields->SetFocusObject(nullptr);
    return Value(true);
  }
  avm1::Object* o = v.AsObject();
  if (!o && v.IsString()) {
    avm1::Object* from = vm.CurrentTarget() ? vm.CurrentTarget() : fields->Player().RootObject();
    o = vm.ResolvePath(from, v.s->text);
  }
  // A field, a button, or a clip that may take the focus.
  if (!fields->Focusable(o)) return Value(false);
  fields->SetFocusObject(o);
  return Value(true);
}

Value SelGet(Vm& vm, const Value&, Args, int, avm1::Object* fn) {
  TextFields* fields = FieldsOf(vm);
  TextFieldObject* f = fields ? fields->Focus() : nullptr;
  if (!f) return Value(-1);
  const std::size_t b = std::min(f->selBegin, f->selEnd), e = std::max(f->selBegin, f->selEnd);
  switch (static_cast<avm1::Function*>(fn)->magic) {
    case 0: return Value(static_cast<double>(b));
    case 1: return Value(static_cast<double>(e));
    default: return Value(static_cast<double>(f->selEnd));
  }
}

Value SelSetSelection(Vm& vm, const Value&, Args a, int n, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  TextFieldObject* f = fields ? fields->Focus() : nullptr;
  if (!f) return {};
  const std::size_t length = f->text.Length();
  f->selBegin = IndexArg(vm, Arg(a, n, 0), length);
  f->selEnd = n > 1 ? IndexArg(vm, a[1], length) : f->selBegin;
  f->Changed();
  return {};
}

// tabIndex of fields, buttons and clips: kept as a 32-bit number (fields
// unsigned, NaN 0; buttons and clips signed, NaN and what does not fit the
// lowest value); undefined stays undefined.
enum TabIndexKind { kFieldIndex, kButtonIndex, kClipIndex };

// A field's tabIndex belongs to fields only: an object that merely inherits
// TextField.prototype has none.
avm1::Object* TabIndexOwner(const Value& self, avm1::Object* fn) {
  avm1::Object* o = self.AsObject();
  if (o && static_cast<avm1::Function*>(fn)->magic == kFieldIndex && o->kind != avm1::ObjectKind::TextField)
    return nullptr;
  return o;
}

Value TabIndexGet(Vm& vm, const Value& self, Args, int, avm1::Object* fn) {
  avm1::Object* o = TabIndexOwner(self, fn);
  return o ? vm.Get(o, "__tabIndex") : Value();
}

Value TabIndexSet(Vm& vm, const Value& self, Args a, int n, avm1::Object* fn) {
  avm1::Object* o = TabIndexOwner(self, fn);
  if (!o) return {};
  const Value v = Arg(a, n, 0);
  Value kept;
  if (!v.IsUndefined()) {
    const double d = vm.ToNumber(v);
    if (static_cast<avm1::Function*>(fn)->magic == kFieldIndex)
      kept = Value(std::isfinite(d) ? static_cast<double>(static_cast<std::uint32_t>(
                                          static_cast<std::int64_t>(std::fmod(std::trunc(d), 4294967296.0))))
                                    : 0.0);
    else
      kept = Value(d >= -2147483648.0 && d < 2147483648.0 ? std::trunc(d) : -2147483648.0);
  }
  vm.Hidden(o, "__tabIndex", kept);
  return {};
}

void TabIndexProperty(Vm& vm, avm1::Object* proto, int kind, bool enumerable) {
  if (!proto) return;
  avm1::Property& p = proto->Put(vm.Key("tabIndex"), "tabIndex", Value(), enumerable ? 0 : avm1::kDontEnum);
  p.getter = vm.NewNative(TabIndexGet, kind);
  p.setter = vm.NewNative(TabIndexSet, kind);
}

}  // namespace

void InstallSelection(Vm& vm, TextFields& fields) {
  TabIndexProperty(vm, vm.textFieldProto, kFieldIndex, true);
  TabIndexProperty(vm, vm.buttonProto, kButtonIndex, true);
  TabIndexProperty(vm, vm.clipProto, kClipIndex, false);
  avm1::Object* selection = vm.NewObject();
  fields.selection = selection;
  vm.Hidden(vm.global, "Selection", Value(selection));
  vm.Method(selection, "getFocus", SelGetFocus);
  vm.Method(selection, "setFocus", SelSetFocus);
  vm.Method(selection, "getBeginIndex", SelGet, 0);
  vm.Method(selection, "getEndIndex", SelGet, 1);
  vm.Method(selection, "getCaretIndex", SelGet, 2);
  vm.Method(selection, "setSelection", SelSetSelection);
  avm1::Object* broadcaster = vm.Get(vm.global, "AsBroadcaster").AsObject();
  if (broadcaster) {
    const Value init = vm.Get(broadcaster, "initialize");
    const Value arg(selection);
    vm.Call(init, Value(broadcaster), &arg, 1);
  }
  vm.KeepAlive(selection);
}

}  // namespace zodi::swf
