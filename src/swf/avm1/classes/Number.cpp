// SPDX-License-Identifier: GPL-3.0-or-later
// Number's constructor, toString with a radix, valueOf, its constants, the global NaN and Infinity.
#include "swf/avm1/classes/Number.h"

#include <cstdint>
#include <limits>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// Turns a value into a number and attaches the Number class to the global object. The constructor
// stores its result in `self` when that is a plain object directly under vm.numberProto, and
// otherwise returns the bare number. toString and valueOf both read it back through ThisNumber.
Value NumberCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const double d = n > 0 ? vm.ToNumber(a[0]) : 0;
  // Setting the kind below makes this test fail the next time, so calling Number again on an
  // already boxed object returns a bare number and leaves its primitive alone.
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.numberProto) {
    self.o->kind = ObjectKind::Number;
    self.o->primitive = Value(d);
    return self;
  }
  return Value(d);
}
double ThisNumber(Vm& vm, const Value& self) {
  if (self.IsObject() && self.o->kind == ObjectKind::Number) return vm.ToNumber(self.o->primitive);
  return vm.ToNumber(self);
}
Value NumberToString(Vm& vm, const Value& self, Args a, int n, Object*) {
  const double d = ThisNumber(vm, self);
  // An explicit undefined counts as no radix and gives 10; the range is not checked here.
  const int radix = n > 0 && !a[0].IsUndefined() ? ClampToInt(vm.ToNumber(a[0])) : 10;
  return vm.Str(NumberToRadix(d, radix));
}
Value NumberValueOf(Vm& vm, const Value& self, Args, int, Object*) { return Value(ThisNumber(vm, self)); }

}  // namespace

void InstallNumber(Vm& vm) {
  Object* g = vm.global;
  vm.numberProto = vm.NewObject();
  Object* np = vm.numberProto;
  Function* number = vm.DefineClass(vm.global, "Number", NumberCtor, np);
  vm.Method(np, "toString", NumberToString);
  vm.Method(np, "valueOf", NumberValueOf);
  const std::uint8_t fixed = kDontEnum | kDontDelete | kReadOnly;
  vm.Hidden(number, "MAX_VALUE", Value(std::numeric_limits<double>::max()), fixed);
  // denorm_min is the smallest positive double, about 4.9e-324; numeric_limits::min would give
  // about 2.2e-308.
  vm.Hidden(number, "MIN_VALUE", Value(std::numeric_limits<double>::denorm_min()), fixed);
  vm.Hidden(number, "NaN", Value(Nan()), fixed);
  vm.Hidden(number, "POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()), fixed);
  vm.Hidden(number, "NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()), fixed);
  vm.Hidden(g, "NaN", Value(Nan()), fixed);
  vm.Hidden(g, "Infinity", Value(std::numeric_limits<double>::infinity()), fixed);
}

}  // namespace zodi::swf::avm1
