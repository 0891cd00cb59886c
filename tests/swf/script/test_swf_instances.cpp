// SPDX-License-Identifier: GPL-3.0-or-later
// instanceof and casts as Flash Player does them, and `this` as a name a
// script may give a value to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"
#include "swf/file/ActionCodes.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kNull;
using swfwriter::Str;

namespace {

std::string RunJoined(const ActionAssembler& a, int version = 8) {
  SwfWriter w(40, 40, 10, version);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : "|") + l;
  return out;
}

// Pushes Object.prototype.
void ObjectPrototype(ActionAssembler& a) { a.GetVar("Object").Push({Str("prototype")}).Do(Op::GetMember); }

}  // namespace

// A primitive is no instance and instanceof does not box it; a cast boxes
// it through the String _global names now, and the box is of no class. A
// class's own `prototype` is read as stored: inherited ones and getters
// count for nothing, and a primitive there is boxed too.
TEST(SwfInstances, InstanceofAndCastOperands) {
  struct Case {
    const char* what;
    std::function<void(ActionAssembler&)> object, klass;
    const char* expected;  // instanceof's traces and result | the cast's traces and typeof
  };
  auto str = [](const char* s) { return [s](ActionAssembler& a) { a.Push({Str(s)}); }; };
  auto empty = [](ActionAssembler& a) { a.Push({0}).Do(Op::InitObject); };
  auto object = [](ActionAssembler& a) { a.GetVar("Object"); };
  auto withPrototype = [](ActionAssembler& a) {
    a.Push({Str("prototype")});
    ObjectPrototype(a);
    a.Push({1}).Do(Op::InitObject);
  };
  auto inherited = [](ActionAssembler& a) {
    a.Push({Str("__proto__"), Str("prototype")});
    ObjectPrototype(a);
    a.Push({1}).Do(Op::InitObject).Push({1}).Do(Op::InitObject);
  };
  auto primitivePrototype = [](ActionAssembler& a) {
    a.Push({Str("prototype"), Str("p"), 1}).Do(Op::InitObject);
  };
  const Case cases[] = {
      {"a string of Object", str("left"), object, "false|boxed left|null"},
      {"of a string class", empty, str("right"), "boxed right|false|boxed right|null"},
      {"of an own prototype", empty, withPrototype, "true|object"},
      {"of an inherited prototype", empty, inherited, "false|null"},
      {"of a string prototype", empty, primitivePrototype, "boxed p|false|boxed p|null"},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    // _global.String = function (v) { trace("boxed " + v); }
    a.GetVar("_global").Push({Str("String")});
    ActionAssembler noisy;
    noisy.Push({Str("boxed ")}).GetVar("v").Do(Op::Add2).Do(Op::Trace);
    a.DefineFunction("", {"v"}, noisy).Do(Op::SetMember);
    a.Push({Str("o")});
    c.object(a);
    a.Do(Op::SetVariable).Push({Str("k")});
    c.klass(a);
    a.Do(Op::SetVariable);
    a.GetVar("o").GetVar("k").Do(Op::InstanceOf).Do(Op::Trace);
    a.GetVar("k").GetVar("o").Do(Op::CastOp).Do(Op::TypeOf).Do(Op::Trace);
    EXPECT_EQ(RunJoined(a), c.expected) << c.what;
  }
}

// A getter of `prototype` is not called by instanceof or a cast.
TEST(SwfInstances, PrototypeGetterIsNotCalled) {
  ActionAssembler a;
  ActionAssembler get;
  get.Trace(Str("got"));
  ObjectPrototype(get);
  get.Do(Op::Return);
  a.DefineFunction("getPrototype", {}, get);
  a.Push({Str("k"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.Push({kNull}).GetVar("getPrototype").Push({Str("prototype"), 3}).GetVar("k");
  a.Push({Str("addProperty")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("o").GetVar("k").Do(Op::InstanceOf).Do(Op::Trace);
  a.GetVar("k").GetVar("o").Do(Op::CastOp).Do(Op::TypeOf).Do(Op::Trace);
  EXPECT_EQ(RunJoined(a), "false|null");
}

// A variable named `this` on a timeline or in a function's locals shadows
// `this` there, and only there.
TEST(SwfInstances, ThisAsAVariable) {
  ActionAssembler inner;
  inner.GetVar("this").Do(Op::Trace);
  ActionAssembler outer;
  outer.SetVar("this", 12).GetVar("this").Do(Op::Trace);
  outer.Push({0, Str("inner")}).Do(Op::CallFunction).Do(Op::Pop);
  outer.GetVar("this").Do(Op::Trace);
  ActionAssembler a;
  a.DefineFunction("inner", {}, inner).DefineFunction("outer", {}, outer);
  a.GetVar("this").Do(Op::Trace);
  a.SetVar("this", Str("timeline")).GetVar("this").Do(Op::Trace);
  a.Push({0, Str("outer")}).Do(Op::CallFunction).Do(Op::Pop);
  EXPECT_EQ(RunJoined(a), "_level0|timeline|12|_level0|12");
}

// ASSetNative's names may start with the version they are for: a name for
// a later version than the movie's is made but hidden from its reads; one
// the object has already is set as it is.
TEST(SwfInstances, NativeNamesForLaterVersions) {
  ActionAssembler a;
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("o").Push({Str("late"), Str("x")}).Do(Op::SetMember);
  a.Push({Str("6now,8late,9hidden"), 200}).GetVar("o").Push({3, Str("ASSetNative")}).Do(Op::CallFunction).Do(Op::Pop);
  for (const char* name : {"now", "late", "hidden"})
    a.GetVar("o").Push({Str(name)}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
  EXPECT_EQ(RunJoined(a, 7), "function|function|undefined");
}

// attachMovie copies its init object oldest property first (the reverse of
// for-in's order), through the setters the clip has.
TEST(SwfInstances, InitObjectCopiedOldestFirst) {
  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.ShowFrame();
  w.Export(w.DefineSprite(inner), "s");
  ActionAssembler a;
  ActionAssembler setter;
  setter.GetVar("v").Do(Op::Trace);
  for (const char* name : {"a", "b", "c"}) {
    a.DefineFunction("", {"v"}, setter).DefineFunction("", {}, ActionAssembler()).Push({Str(name), 3}).GetVar("MovieClip");
    a.Push({Str("prototype")}).Do(Op::GetMember).Push({Str("addProperty")}).Do(Op::CallMethod).Do(Op::Pop);
  }
  a.Push({Str("init"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  for (const char* name : {"b", "c", "a"}) a.GetVar("init").Push({Str(name), Str(name)}).Do(Op::SetMember);
  a.GetVar("init").Push({1, Str("m"), Str("s"), 4, Str("_root")}).Do(Op::GetVariable);
  a.Push({Str("attachMovie")}).Do(Op::CallMethod).Do(Op::Pop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  EXPECT_EQ(lines, (std::vector<std::string>{"b", "c", "a"}));
}

// Flash's debug player warns on the trace output when a delete's dotted
// path ends on a primitive; the delete fails either way.
TEST(SwfInstances, DeleteThroughAPrimitiveWarns) {
  const std::string warning = "Parameters of primitive types are no longer coerced into the required type - Object.";
  struct Case {
    const char* what;
    std::function<void(ActionAssembler&)> value;
    bool warns;
  };
  const Case cases[] = {
      {"a string", [](ActionAssembler& a) { a.Push({Str("s")}); }, true},
      {"a number", [](ActionAssembler& a) { a.Push({2}); }, true},
      {"a boolean", [](ActionAssembler& a) { a.Push({true}); }, true},
      {"null", [](ActionAssembler& a) { a.Push({kNull}); }, false},
      {"undefined", [](ActionAssembler& a) { a.Push({swfwriter::kUndefined}); }, false},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
    a.GetVar("o").Push({Str("t")});
    c.value(a);
    a.Do(Op::SetMember);
    a.Push({Str("o.t.y")}).Do(Op::Delete2).Do(Op::Trace);
    EXPECT_EQ(RunJoined(a), c.warns ? warning + "|false" : "false") << c.what;
  }
}
