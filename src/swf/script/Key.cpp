// SPDX-License-Identifier: GPL-3.0-or-later
// Key: the keys held, toggled and the last one pressed, as the player reports them, and the key codes.
#include "swf/script/Key.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "swf/avm1/classes/AsBroadcaster.h"

namespace zodi::swf {

namespace {

using avm1::ClampToInt;
using avm1::kDontDelete;
using avm1::kDontEnum;
using avm1::kReadOnly;
using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

// Puts the Key object in the scripts' global scope and answers its methods from vm.input, the
// input state held by the virtual machine. InstallKey makes the broadcaster first, then hangs the
// methods and the key codes on it. The natives read vm.input when called and change nothing in it,
// so a script sees the state of that moment.
Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

Value KeyIsDown(Vm& vm, const Value&, Args a, int n, Object*) {
  // An argument left out becomes a default Value. The range test runs before the table is indexed,
  // so a code of -1 or 256 gives false.
  const int code = ClampToInt(vm.ToNumber(Arg(a, n, 0)));
  return Value(code >= 0 && code < 256 && vm.input.keys[code]);
}
Value KeyIsToggled(Vm& vm, const Value&, Args a, int n, Object*) {
  const int code = ClampToInt(vm.ToNumber(Arg(a, n, 0)));
  return Value(code >= 0 && code < 256 && vm.input.toggled[code]);
}
Value KeyGetCode(Vm& vm, const Value&, Args, int, Object*) { return Value(vm.input.lastCode); }
Value KeyGetAscii(Vm& vm, const Value&, Args, int, Object*) { return Value(vm.input.lastAscii); }

}  // namespace

void InstallKey(Vm& vm) {
  const std::uint8_t fixed = kDontEnum | kDontDelete | kReadOnly;
  vm.keyObject = avm1::NewGlobalBroadcaster(vm, "Key");
  vm.Method(vm.keyObject, "isDown", KeyIsDown);
  vm.Method(vm.keyObject, "isToggled", KeyIsToggled);
  vm.Method(vm.keyObject, "getCode", KeyGetCode);
  vm.Method(vm.keyObject, "getAscii", KeyGetAscii);
  // The fixed flags keep scripts from overwriting or deleting a code and leave it out of for..in.
  for (auto [name, v] : std::initializer_list<std::pair<const char*, int>>{
           {"BACKSPACE", 8}, {"TAB", 9}, {"ENTER", 13}, {"SHIFT", 16}, {"CONTROL", 17}, {"CAPSLOCK", 20},
           {"ESCAPE", 27}, {"SPACE", 32}, {"PGUP", 33}, {"PGDN", 34}, {"END", 35}, {"HOME", 36}, {"LEFT", 37},
           {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40}, {"INSERT", 45}, {"DELETEKEY", 46}})
    vm.Hidden(vm.keyObject, name, Value(v), fixed);
}

}  // namespace zodi::swf
