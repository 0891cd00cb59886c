// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An assembler of AVM1 action blocks, so that tests and tools write scripts
// readably: one call per action, named labels for branches, function
// bodies and try/with blocks given as assemblers of their own.
//
//   ActionAssembler a;
//   a.Push({Str("x"), 1.0}).Do(Op::SetVariable)
//    .Label("loop").Push({Str("x")}).Do(Op::GetVariable).Do(Op::Trace)
//    .Jump("loop");
//   timeline.DoAction(a);
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/MemoryStream.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swfwriter {

using swf::avm1::Op;

// One value of a Push action.
struct PushValue {
  enum class Kind : std::uint8_t { String, Float, Null, Undefined, Register, Boolean, Double, Integer, Constant };
  Kind kind = Kind::Undefined;
  std::string text;
  double number = 0;
  int index = 0;  // register or constant number; boolean 0/1
  PushValue(double d) : kind(Kind::Double), number(d) {}
  PushValue(int i) : kind(Kind::Integer), index(i) {}
  PushValue(bool b) : kind(Kind::Boolean), index(b ? 1 : 0) {}
  PushValue(const char* s) : kind(Kind::String), text(s) {}
  PushValue(std::string s) : kind(Kind::String), text(std::move(s)) {}
  PushValue(Kind k) : kind(k) {}
};
inline PushValue Str(std::string s) { return PushValue(std::move(s)); }
inline PushValue Reg(int r) {
  PushValue v(PushValue::Kind::Register);
  v.index = r;
  return v;
}
inline PushValue Const(int i) {
  PushValue v(PushValue::Kind::Constant);
  v.index = i;
  return v;
}
inline PushValue Float(float f) {
  PushValue v(PushValue::Kind::Float);
  v.number = f;
  return v;
}
inline const PushValue kNull{PushValue::Kind::Null};
inline const PushValue kUndefined{PushValue::Kind::Undefined};

class ActionAssembler {
 public:
  // An action without a body (Add2, Trace, GetMember...).
  ActionAssembler& Do(swf::avm1::Op code);
  // An action with a raw body.
  ActionAssembler& Raw(swf::avm1::Op code, const Bytes& body);
  ActionAssembler& Push(std::initializer_list<PushValue> values);
  ActionAssembler& Push(const std::vector<PushValue>& values);
  ActionAssembler& Constants(const std::vector<std::string>& pool);
  ActionAssembler& StoreRegister(int r);
  ActionAssembler& Label(const std::string& name);
  ActionAssembler& Jump(const std::string& label);
  ActionAssembler& If(const std::string& label);
  ActionAssembler& GotoFrame(int frame);
  ActionAssembler& GotoLabel(const std::string& label);
  ActionAssembler& GotoFrame2(bool play, int sceneBias = 0);
  ActionAssembler& SetTarget(const std::string& target);
  ActionAssembler& GetUrl(const std::string& url, const std::string& target);
  ActionAssembler& GetUrl2(std::uint8_t flags);
  ActionAssembler& WaitForFrame(int frame, int skip);
  ActionAssembler& DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                  const ActionAssembler& body);
  // Parameters as (register, name); register 0 keeps the parameter a variable.
  ActionAssembler& DefineFunction2(const std::string& name, int registers, std::uint16_t flags,
                                   const std::vector<std::pair<int, std::string>>& params,
                                   const ActionAssembler& body);
  ActionAssembler& With(const ActionAssembler& body);
  // try { body } catch (variable or register) { handler } finally { last };
  // an empty catch or finally assembler leaves that part out.
  ActionAssembler& Try(const ActionAssembler& body, const ActionAssembler& handler, const ActionAssembler& last,
                       const std::string& catchVariable, int catchRegister = -1);

  // Shorthands for frequent sequences.
  ActionAssembler& Trace(const PushValue& v) { return Push({v}).Do(swf::avm1::Op::Trace); }
  ActionAssembler& SetVar(const std::string& name, const PushValue& v) {
    return Push({Str(name), v}).Do(swf::avm1::Op::SetVariable);
  }
  ActionAssembler& GetVar(const std::string& name) { return Push({Str(name)}).Do(swf::avm1::Op::GetVariable); }

  // The actions without the closing End action, branches resolved.
  Bytes Code() const;
  // The whole block as a DoAction body (with the End action).
  Bytes Finish() const;

 private:
  struct Fixup {
    std::size_t at;         // where the 16-bit offset goes
    std::size_t from;       // offset counted from here
    std::string label;
  };
  Bytes out_;
  std::map<std::string, std::size_t> labels_;
  std::vector<Fixup> fixups_;
};

}  // namespace zodi::swfwriter
