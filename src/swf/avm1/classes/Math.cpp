// SPDX-License-Identifier: GPL-3.0-or-later
// The Math object: its functions, random from the interpreter's generator, and its constants.
#include "swf/avm1/classes/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// Every Math function converts its first two arguments to numbers, in
// order, whatever it uses; an argument not given is NaN in every version.
struct MathArgs {
  double x, y;
};
MathArgs TwoNumbers(Vm& vm, Args a, int n) {
  const double x = n > 0 ? vm.ToNumber(a[0]) : Nan();
  const double y = n > 1 ? vm.ToNumber(a[1]) : Nan();
  return {x, y};
}
Value MathUnary(Vm& vm, const Value&, Args a, int n, Object* f) {
  const double x = TwoNumbers(vm, a, n).x;
  switch (static_cast<Function*>(f)->magic) {
    case 0: return Value(std::fabs(x));
    case 1: return Value(std::acos(x));
    case 2: return Value(std::asin(x));
    case 3: return Value(std::atan(x));
    case 4: return Value(std::ceil(x));
    case 5: return Value(std::cos(x));
    case 6: return Value(std::exp(x));
    case 7: return Value(std::floor(x));
    case 8: return Value(std::log(x));
    case 9: return Value(std::floor(x + 0.5));  // round
    case 10: return Value(std::sin(x));
    case 11: return Value(std::sqrt(x));
    case 12: return Value(std::tan(x));
  }
  return Value(Nan());
}
// min and max of no arguments are the infinities; of one, NaN (the second is missing).
Value MathBinary(Vm& vm, const Value&, Args a, int n, Object* f) {
  const auto [x, y] = TwoNumbers(vm, a, n);
  switch (static_cast<Function*>(f)->magic) {
    case 0: return Value(std::atan2(x, y));
    case 1: return Value(std::pow(x, y));
    case 2:
      if (n == 0) return Value(-std::numeric_limits<double>::infinity());
      return Value(std::isnan(x) || std::isnan(y) ? Nan() : std::max(x, y));
    case 3:
      if (n == 0) return Value(std::numeric_limits<double>::infinity());
      return Value(std::isnan(x) || std::isnan(y) ? Nan() : std::min(x, y));
  }
  return Value(Nan());
}
Value MathRandom(Vm& vm, const Value&, Args a, int n, Object*) {
  TwoNumbers(vm, a, n);
  return Value(vm.NextRandom());
}

}  // namespace

void InstallMath(Vm& vm) {
  Object* g = vm.global;
  const std::uint8_t fixed = kDontEnum | kDontDelete | kReadOnly;
  Object* math = vm.NewObject();
  vm.Hidden(g, "Math", Value(math));
  const char* unary[] = {"abs", "acos", "asin", "atan", "ceil", "cos", "exp", "floor", "log", "round", "sin", "sqrt", "tan"};
  for (int i = 0; i < 13; ++i) vm.Method(math, unary[i], MathUnary, i);
  const char* binary[] = {"atan2", "pow", "max", "min"};
  for (int i = 0; i < 4; ++i) vm.Method(math, binary[i], MathBinary, i);
  vm.Method(math, "random", MathRandom);
  for (auto [name, v] : std::initializer_list<std::pair<const char*, double>>{
           {"PI", M_PI}, {"E", M_E}, {"LN2", M_LN2}, {"LN10", M_LN10}, {"LOG2E", M_LOG2E}, {"LOG10E", M_LOG10E},
           {"SQRT2", M_SQRT2}, {"SQRT1_2", M_SQRT1_2}})
    vm.Hidden(math, name, Value(v), fixed);
}

}  // namespace zodi::swf::avm1
