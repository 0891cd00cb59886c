// SPDX-License-Identifier: GPL-3.0-or-later
// A getter and a setter of one property that call each other: both run 65
// deep, and afterwards the getter stays passed over, giving what it last
// gave; a property whose setter alone went to the limit keeps its getter.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

void Count(ActionAssembler& a, const char* counter) {
  a.Push({Str(counter)}).GetVar(counter).Do(Op::Increment).Do(Op::SetVariable);
}

// o.addProperty("p", get, set)
void AddProperty(ActionAssembler& a) {
  a.GetVar("set").GetVar("get").Push({Str("p"), 3}).GetVar("o").Push({Str("addProperty")});
  a.Do(Op::CallMethod).Do(Op::Pop);
}

}  // namespace

TEST(SwfAccessorRecursion, AGetterAndSetterCallingEachOtherLeaveTheGetterPassedOver) {
  ActionAssembler a;
  a.SetVar("s", 0).SetVar("g", 0);
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  // set(v) { s++; return o.p; }   get() { g++; o.p = "h"; return "e"; }
  ActionAssembler set, get;
  Count(set, "s");
  set.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
  Count(get, "g");
  get.GetVar("o").Push({Str("p"), Str("h")}).Do(Op::SetMember).Push({Str("e")}).Do(Op::Return);
  a.DefineFunction("set", {"v"}, set).DefineFunction("get", {}, get);
  AddProperty(a);
  a.GetVar("o").Push({Str("p"), Str("b")}).Do(Op::SetMember);
  a.GetVar("s").Do(Op::Trace).GetVar("g").Do(Op::Trace);
  a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("g").Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 7), (std::vector<std::string>{"65", "65", "e", "65"}));
}

TEST(SwfAccessorRecursion, ASetterAloneAtTheLimitKeepsItsGetter) {
  ActionAssembler a;
  a.SetVar("s", 0).SetVar("g", 0);
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  // set(v) { s++; o.p = "f"; }   get() { g++; return "e"; }
  ActionAssembler set, get;
  Count(set, "s");
  set.GetVar("o").Push({Str("p"), Str("f")}).Do(Op::SetMember);
  Count(get, "g");
  get.Push({Str("e")}).Do(Op::Return);
  a.DefineFunction("set", {"v"}, set).DefineFunction("get", {}, get);
  AddProperty(a);
  a.GetVar("o").Push({Str("p"), Str("b")}).Do(Op::SetMember);
  a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("s").Do(Op::Trace).GetVar("g").Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 7), (std::vector<std::string>{"e", "e", "65", "2"}));
}
