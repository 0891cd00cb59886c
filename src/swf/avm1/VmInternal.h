// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal to the interpreter: what the files that make up Vm share and
// its users never see. The activation of a running block or call, the
// action being run with the stack operations of the action loop, the
// object `super` stands for, and the folding of names. Only the .cpp files
// of this folder include it.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm1/Vm.h"

namespace zodi::swf::avm1 {

namespace detail {

inline std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The object `super` stands for inside a method: members come from the
// prototype above the method's own (`home`), calls keep `this`; super()
// calls home's __constructor__.
class SuperObject final : public Object {
 public:
  SuperObject(Object* home, Object* self)
      : Object(home ? home->proto : nullptr, ObjectKind::Other), self(self), home(home) {}
  Object* self;
  Object* home;
  void Trace(std::vector<Cell*>& out) override {
    Object::Trace(out);
    if (self) out.push_back(self);
    if (home) out.push_back(home);
  }
};

}  // namespace detail

struct Vm::Activation {
  Code code;
  std::vector<String*> pool;
  std::vector<Value> registers;
  // Registers past a function's own count are those of the activation
  // that called it (nullptr: there are none).
  Activation* caller = nullptr;
  Value* Register(std::uint8_t r) {
    Activation* at = this;
    while (at && r >= at->registers.size()) at = at->caller;
    return at ? &at->registers[r] : nullptr;
  }
  std::vector<Object*> scope;  // innermost last
  Object* self = nullptr;      // this
  Object* target = nullptr;    // the clip timeline actions act on (SetTarget)
  Object* original = nullptr;  // the clip the block belongs to
  Function* callee = nullptr;
  Object* arguments = nullptr;
  Object* home = nullptr;
  Object* local = nullptr;     // the activation object of a function
  std::size_t stackBase = 0;
  int version = 6;
};

// One action record as Run read it: its code and body, the activation it
// runs in, the target's clip while it is on the stage, and the stack as
// the action sees it (nothing below the activation's base).
struct Vm::Step {
  Vm& vm;
  Activation& a;
  std::size_t base;
  std::uint8_t code;
  const std::uint8_t* body;
  std::uint32_t length;
  DisplayClip* target;

  Value Pop() {
    auto& st = vm.stack_;
    if (st.size() <= base) return Value();
    Value v = st.back();
    st.pop_back();
    return v;
  }
  void Push(const Value& v) {
    auto& st = vm.stack_;
    if (st.size() >= kMaxStack) {
      vm.ReportOnce("stack", "Un guion de la película llenó su pila y se detuvo.");
      throw ScriptAbort{};
    }
    st.push_back(v);
  }
  double PopNumber() { return vm.ToNumber(Pop(), a.version); }
  std::string PopString() { return vm.ToString(Pop(), a.version); }
  // The two operands of a binary action, the left one (pushed first) in `x`.
  void PopTwo(Value& x, Value& b) {
    b = Pop();
    x = Pop();
  }
  // The clip of GetProperty and SetProperty: an object, or a target path
  // from the current target (empty: the target itself).
  Object* PropertyTarget(const Value& t) {
    if (Object* o = t.AsObject()) return Vm::Live(o);
    const std::string path = vm.ToString(t);
    return path.empty() ? a.target : vm.ResolvePath(a.target, path);
  }
  // A call's arguments: their count, then that many values, first first.
  std::vector<Value> PopArgs() {
    std::vector<Value> args(static_cast<std::size_t>(ClampToInt(PopNumber(), 0, 65535)));
    for (auto& v : args) v = Pop();
    return args;
  }
  // The body's 16-bit number at `at` (0 past its end), its text from `at`
  // to the next zero byte (`at` moves past it).
  int BodyU16(std::uint32_t at) const { return at + 2 <= length ? body[at] | body[at + 1] << 8 : 0; }
  std::string BodyString(std::uint32_t& at) const {
    std::string s;
    while (at < length && body[at]) s.push_back(static_cast<char>(body[at++]));
    if (at < length) ++at;
    return s;
  }
};

}  // namespace zodi::swf::avm1
