// SPDX-License-Identifier: GPL-3.0-or-later
// Calls as Flash Player makes them: the registers of DefineFunction2
// functions, getters, setters and watches nested too deep, the operand
// stack between the blocks of a frame, the this of call and apply, and
// the warnings of the debug player.
#include <gtest/gtest.h>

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
using swfwriter::kUndefined;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

// The trace lines of a movie whose one frame runs `blocks` in turn.
std::vector<std::string> RunFrame(const std::vector<ActionAssembler>& blocks, int version = 8) {
  SwfWriter w(40, 40, 10, version);
  for (const auto& b : blocks) w.Root().DoAction(b);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  return lines;
}
std::vector<std::string> RunFrame(const ActionAssembler& a, int version = 8) {
  return RunFrame(std::vector<ActionAssembler>{a}, version);
}

// trace(r0 + "," + r1 + "," + r2 + "," + r3)
void TraceRegisters(ActionAssembler& a) {
  a.Push({Reg(0)});
  for (int r = 1; r < 4; ++r) a.Push({Str(",")}).Do(Op::Add2).Push({Reg(r)}).Do(Op::Add2);
  a.Do(Op::Trace);
}

// o.addProperty(name, getter or null, setter or null), with the functions
// named by global variables.
void AddProperty(ActionAssembler& a, const char* object, const char* name, const char* getter, const char* setter) {
  if (setter)
    a.GetVar(setter);
  else
    a.Push({kNull});
  if (getter)
    a.GetVar(getter);
  else
    a.Push({kNull});
  a.Push({Str(name), 3}).GetVar(object).Push({Str("addProperty")}).Do(Op::CallMethod).Do(Op::Pop);
}

void NewObject(ActionAssembler& a, const char* name) { a.Push({Str(name), 0}).Do(Op::InitObject).Do(Op::SetVariable); }

}  // namespace

// A DefineFunction2 function has the registers it declares; the ones past
// them are its caller's. Preloaded values go only into its own.
TEST(SwfCalls, RegistersPastTheDeclaredCountAreTheCallers) {
  struct Case {
    const char* what;
    int registers;
    std::uint16_t flags;
    const char* inside;  // the registers as the function sees them
    const char* after;   // the caller's once it stored 9 in all four
  };
  const Case cases[] = {
      {"two of its own", 2, swf::avm1::kSuppressThis | swf::avm1::kSuppressArguments | swf::avm1::kSuppressSuper,
       "undefined,undefined,2,3", "0,1,9,9"},
      {"one, preloads dropped", 1, swf::avm1::kPreloadRoot | swf::avm1::kPreloadGlobal, "undefined,1,2,3", "0,9,9,9"},
      {"four of its own", 4, 0, "undefined,undefined,undefined,undefined", "0,1,2,3"},
  };
  for (const Case& c : cases) {
    ActionAssembler body;
    TraceRegisters(body);
    body.Push({9}).StoreRegister(0).StoreRegister(1).StoreRegister(2).StoreRegister(3).Do(Op::Pop);
    ActionAssembler a;
    a.DefineFunction2("f", c.registers, c.flags, {}, body);
    for (int r = 0; r < 4; ++r) a.Push({r}).StoreRegister(r).Do(Op::Pop);
    a.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
    TraceRegisters(a);
    EXPECT_EQ(RunFrame(a), (std::vector<std::string>{c.inside, c.after})) << c.what;
  }
}

// Getters, setters and watch handlers called inside calls of themselves
// are passed over past 65 levels and the script goes on; a setter leaves
// the value it was given in the property, and a getter passed over shows
// it. Each property counts for itself.
TEST(SwfCalls, AccessorsNestedTooDeepArePassedOver) {
  struct Case {
    const char* what;
    void (*build)(ActionAssembler&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a getter reading itself",
       [](ActionAssembler& a) {
         // get() { n++; return o.p; }
         ActionAssembler get;
         get.Push({Str("n")}).GetVar("n").Do(Op::Increment).Do(Op::SetVariable);
         get.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
         a.DefineFunction("get", {}, get);
         AddProperty(a, "o", "p", "get", nullptr);
         a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
       },
       {"undefined", "65"}},
      {"a setter setting itself, then the getter",
       [](ActionAssembler& a) {
         // set(v) { n++; o.p = "inner"; }   get() { return o.p; }
         ActionAssembler set;
         set.Push({Str("n")}).GetVar("n").Do(Op::Increment).Do(Op::SetVariable);
         set.GetVar("o").Push({Str("p"), Str("inner")}).Do(Op::SetMember);
         a.DefineFunction("set", {"v"}, set);
         ActionAssembler get;
         get.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
         a.DefineFunction("get", {}, get);
         AddProperty(a, "o", "p", "get", "set");
         a.GetVar("o").Push({Str("p"), Str("outer")}).Do(Op::SetMember);
         a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
       },
       {"outer", "65"}},
      {"two properties setting each other",
       [](ActionAssembler& a) {
         // setA(v) { n++; o.b = 1; }   setB(v) { n++; o.a = 1; }   get() {}
         ActionAssembler setA, setB;
         setA.Push({Str("n")}).GetVar("n").Do(Op::Increment).Do(Op::SetVariable);
         setA.GetVar("o").Push({Str("b"), 1}).Do(Op::SetMember);
         setB.Push({Str("n")}).GetVar("n").Do(Op::Increment).Do(Op::SetVariable);
         setB.GetVar("o").Push({Str("a"), 1}).Do(Op::SetMember);
         a.DefineFunction("setA", {"v"}, setA).DefineFunction("setB", {"v"}, setB);
         a.DefineFunction("get", {}, ActionAssembler());
         AddProperty(a, "o", "a", "get", "setA");
         AddProperty(a, "o", "b", "get", "setB");
         a.GetVar("o").Push({Str("a"), 0}).Do(Op::SetMember);
         a.Push({Str("done")}).Do(Op::Trace);
       },
       {"done", "130"}},
      {"a watch setting its own property",
       [](ActionAssembler& a) {
         // w(name, old, v) { n++; o.p = "inner"; return "back"; }
         ActionAssembler w;
         w.Push({Str("n")}).GetVar("n").Do(Op::Increment).Do(Op::SetVariable);
         w.GetVar("o").Push({Str("p"), Str("inner")}).Do(Op::SetMember);
         w.Push({Str("back")}).Do(Op::Return);
         a.DefineFunction("w", {"name", "old", "v"}, w);
         a.GetVar("w").Push({Str("p"), 2}).GetVar("o").Push({Str("watch")}).Do(Op::CallMethod).Do(Op::Pop);
         a.GetVar("o").Push({Str("p"), Str("outer")}).Do(Op::SetMember);
         a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
       },
       {"back", "65"}},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    a.SetVar("n", 0);
    NewObject(a, "o");
    c.build(a);
    a.GetVar("n").Do(Op::Trace);
    EXPECT_EQ(RunFrame(a), c.lines) << c.what;
  }
}

namespace {

// name = function () { [super();] trace(name); }, then name extends base.
void DefineClass(ActionAssembler& a, const char* name, const char* base) {
  ActionAssembler ctor;
  if (base) ctor.Push({0, Str("super")}).Do(Op::CallFunction).Do(Op::Pop);
  ctor.Trace(Str(name));
  a.DefineFunction(name, {}, ctor);
  if (base) a.GetVar(name).GetVar(base).Do(Op::Extends);
  // name.prototype.m = function () { [super.m();] trace(name + ".m"); }
  ActionAssembler m;
  if (base) m.Push({0}).GetVar("super").Push({Str("m")}).Do(Op::CallMethod).Do(Op::Pop);
  m.Trace(Str(std::string(name) + ".m"));
  a.GetVar(name).Push({Str("prototype")}).Do(Op::GetMember).Push({Str("m")}).DefineFunction("", {}, m);
  a.Do(Op::SetMember);
}

}  // namespace

// super stands for the prototype above the one the running method was
// found on (for a constructor, its class's prototype): chained super()
// and super.m() calls go up one class each, and super() of a method an
// object holds itself looks past the object's own __constructor__.
TEST(SwfCalls, SuperIsTheHomeObjectsPrototype) {
  ActionAssembler a;
  DefineClass(a, "A", nullptr);
  DefineClass(a, "B", "A");
  DefineClass(a, "C", "B");
  a.Push({Str("c"), 0, Str("C")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Push({0}).GetVar("c").Push({Str("m")}).Do(Op::CallMethod).Do(Op::Pop);
  // C.prototype.p = function () { trace(super.__proto__ === A.prototype); }
  ActionAssembler p;
  p.GetVar("super").Push({Str("__proto__")}).Do(Op::GetMember);
  p.GetVar("A").Push({Str("prototype")}).Do(Op::GetMember).Do(Op::StrictEquals).Do(Op::Trace);
  a.GetVar("C").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("p")}).DefineFunction("", {}, p);
  a.Do(Op::SetMember);
  a.Push({0}).GetVar("c").Push({Str("p")}).Do(Op::CallMethod).Do(Op::Pop);
  // o = {__constructor__: C, f: function () { trace(super()); } }; o.f()
  ActionAssembler f;
  f.Push({0, Str("super")}).Do(Op::CallFunction).Do(Op::Trace);
  a.Push({Str("o"), Str("__constructor__")}).GetVar("C").Push({Str("f")}).DefineFunction("", {}, f);
  a.Push({2}).Do(Op::InitObject).Do(Op::SetVariable);
  a.Push({0}).GetVar("o").Push({Str("f")}).Do(Op::CallMethod).Do(Op::Pop);
  EXPECT_EQ(RunFrame(a), (std::vector<std::string>{"A", "B", "C", "A.m", "B.m", "C.m", "true", "undefined"}));
}

// What Flash's debug player writes to the trace output besides trace():
// a value thrown and never caught (the frame's other blocks still run),
// and a placement on a depth that is taken (what is there stays).
TEST(SwfCalls, DebugPlayerWarningsGoToTheTraceOutput) {
  ActionAssembler thrower, after;
  // function f() { throw "boom"; }  f(); trace("not reached");
  ActionAssembler f;
  f.Push({Str("boom")}).Do(Op::Throw);
  thrower.DefineFunction("f", {}, f).Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
  thrower.Trace(Str("not reached"));
  after.Trace(Str("next block"));
  EXPECT_EQ(RunFrame({thrower, after}),
            (std::vector<std::string>{"Warning: Uncaught exception, boom", "next block"}));

  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter empty;
  empty.ShowFrame();
  const auto sprite = w.DefineSprite(empty);
  Placement first(sprite);
  first.name = "first";
  Placement second(sprite);
  second.name = "second";
  w.Root().Place(3, first);
  w.Root().ShowFrame();
  w.Root().Place(3, second);
  ActionAssembler names;
  names.Push({Str("first")}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::Trace);
  names.Push({Str("second")}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::Trace);
  names.Do(Op::Stop);
  w.Root().DoAction(names);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  p->Tick();
  EXPECT_EQ(lines, (std::vector<std::string>{"Warning: Failed to place object at depth 3.", "movieclip", "undefined"}));
}

// The blocks of one frame share the operand stack: what one leaves, the
// next pops. Each frame begins with it empty.
TEST(SwfCalls, TheBlocksOfAFrameShareTheStack) {
  SwfWriter w(40, 40, 10, 8);
  ActionAssembler leaves, pops, next;
  leaves.Push({Str("left behind")});
  pops.Do(Op::Trace);
  next.Do(Op::Trace).Do(Op::Stop);
  w.Root().DoAction(leaves);
  w.Root().DoAction(pops);
  w.Root().DoAction(leaves);
  w.Root().ShowFrame();
  w.Root().DoAction(next);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  p->Tick();
  EXPECT_EQ(lines, (std::vector<std::string>{"left behind", "undefined"}));
}

// tellTarget of a value: a clip is told by its path, another object by
// its text (toString), an empty path tells the block's own clip and one
// that leads nowhere the root. undefined is empty text up to SWF 6 only.
TEST(SwfCalls, TellTargetOfAValue) {
  struct Case {
    const char* what;
    int version;
    void (*push)(ActionAssembler&);
    const char* told;  // the _target of the clip told ("undefined": no clip is)
  };
  const Case cases[] = {
      {"a clip", 8, [](ActionAssembler& a) { a.GetVar("_root").Push({Str("other")}).Do(Op::GetMember); }, "/other"},
      {"an object's text", 8,
       [](ActionAssembler& a) {
         ActionAssembler text;
         text.Push({Str("/other")}).Do(Op::Return);
         a.Push({Str("toString")}).DefineFunction("", {}, text).Push({1}).Do(Op::InitObject);
       },
       "/other"},
      {"a path to nowhere", 8, [](ActionAssembler& a) { a.Push({Str("nowhere")}); }, "undefined"},
      {"a path to nowhere, SWF 6", 6, [](ActionAssembler& a) { a.Push({Str("nowhere")}); }, "undefined"},
      {"an empty path", 8, [](ActionAssembler& a) { a.Push({Str("")}); }, "/one"},
      {"undefined", 8, [](ActionAssembler& a) { a.Push({kUndefined}); }, "undefined"},
      {"undefined, SWF 6", 6, [](ActionAssembler& a) { a.Push({kUndefined}); }, "/one"},
  };
  for (const Case& c : cases) {
    SwfWriter w(40, 40, 10, c.version);
    swfwriter::TimelineWriter empty;
    empty.ShowFrame();
    const auto plain = w.DefineSprite(empty);
    swfwriter::TimelineWriter teller;
    ActionAssembler a;
    c.push(a);
    a.Do(Op::SetTarget2).Push({Str(""), 11}).Do(Op::GetProperty).Do(Op::Trace).SetTarget("").Do(Op::Stop);
    teller.DoAction(a);
    teller.ShowFrame();
    const auto tellerId = w.DefineSprite(teller);
    Placement other(plain);
    other.name = "other";
    Placement one(tellerId);
    one.name = "one";
    w.Root().Place(1, other);
    w.Root().Place(2, one);
    w.Root().ShowFrame();
    std::vector<std::string> lines;
    auto p = TracingPlayer(w.Finish(), lines);
    p->Start();
    EXPECT_EQ(lines, (std::vector<std::string>{c.told})) << c.what;
  }
}

// call and apply: undefined and null stand for the global object as this;
// apply takes its arguments from any object with a length.
TEST(SwfCalls, CallAndApplyOfFunctions) {
  struct Case {
    const char* what;
    void (*call)(ActionAssembler&);
    const char* line;  // this is _global, arguments.length, the first two
  };
  const Case cases[] = {
      {"call with null", [](ActionAssembler& a) {
         a.Push({Str("y"), Str("x"), kNull, 3}).GetVar("f").Push({Str("call")}).Do(Op::CallMethod);
       }, "true 2 xy"},
      {"call with undefined", [](ActionAssembler& a) {
         a.Push({kUndefined, 1}).GetVar("f").Push({Str("call")}).Do(Op::CallMethod);
       }, "true 0 undefinedundefined"},
      {"call with an object", [](ActionAssembler& a) {
         a.Push({Str("x")}).GetVar("o").Push({2}).GetVar("f").Push({Str("call")}).Do(Op::CallMethod);
       }, "false 1 xundefined"},
      {"apply with an array", [](ActionAssembler& a) {
         a.Push({Str("b"), Str("a"), 2}).Do(Op::InitArray).GetVar("o").Push({2}).GetVar("f");
         a.Push({Str("apply")}).Do(Op::CallMethod);
       }, "false 2 ab"},
      {"apply with an object with a length", [](ActionAssembler& a) {
         a.Push({Str("0"), Str("p"), Str("1"), Str("q"), Str("length"), 2, 3}).Do(Op::InitObject);
         a.Push({kNull, 2}).GetVar("f").Push({Str("apply")}).Do(Op::CallMethod);
       }, "true 2 pq"},
  };
  for (const Case& c : cases) {
    // function f() { trace((this === _global) + " " + arguments.length + " " + arguments[0] + arguments[1]); }
    ActionAssembler f;
    f.GetVar("this").GetVar("_global").Do(Op::StrictEquals).Push({Str(" ")}).Do(Op::Add2);
    f.GetVar("arguments").Push({Str("length")}).Do(Op::GetMember).Do(Op::Add2).Push({Str(" ")}).Do(Op::Add2);
    f.GetVar("arguments").Push({0}).Do(Op::GetMember).Do(Op::Add2);
    f.GetVar("arguments").Push({1}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
    ActionAssembler a;
    a.DefineFunction("f", {}, f);
    NewObject(a, "o");
    c.call(a);
    a.Do(Op::Pop);
    EXPECT_EQ(RunFrame(a), (std::vector<std::string>{c.line})) << c.what;
  }
}

// Smaller rules of calls and variables: arguments.caller is the calling
// function (null from a block's own code); a DefineFunction2 function of a
// timeline without a parent takes no register for _parent; DefineLocal2
// leaves a name the timeline's prototype holds alone; a method name that
// is an object is converted to text, and empty text calls the function.
TEST(SwfCalls, SmallerRulesOfCalls) {
  ActionAssembler a;
  // function g() { trace(typeof arguments.caller); trace(arguments.caller === h); }
  // function h() { g(); }  g(); h();
  ActionAssembler g, h;
  g.GetVar("arguments").Push({Str("caller")}).Do(Op::GetMember).Do(Op::PushDuplicate).Do(Op::TypeOf).Do(Op::Trace);
  g.GetVar("h").Do(Op::StrictEquals).Do(Op::Trace);
  h.Push({0, Str("g")}).Do(Op::CallFunction).Do(Op::Pop);
  a.DefineFunction("g", {}, g).DefineFunction("h", {}, h);
  a.Push({0, Str("g")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({0, Str("h")}).Do(Op::CallFunction).Do(Op::Pop);
  // The root's function preloading _parent and _global: _global is r1.
  ActionAssembler p;
  p.Push({Reg(1)}).GetVar("_global").Do(Op::StrictEquals).Do(Op::Trace).Push({Reg(2)}).Do(Op::Trace);
  a.DefineFunction2("p", 3, swf::avm1::kPreloadParent | swf::avm1::kPreloadGlobal | swf::avm1::kSuppressThis, {}, p);
  a.Push({0, Str("p")}).Do(Op::CallFunction).Do(Op::Pop);
  // MovieClip.prototype.held = "kept"; var held; trace(held);
  a.GetVar("MovieClip").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("held"), Str("kept")}).Do(Op::SetMember);
  a.Push({Str("held")}).Do(Op::DefineLocal2).GetVar("held").Do(Op::Trace);
  // k = function () { trace("called"); };  k[{toString: function () { return ""; }}]();
  ActionAssembler k, empty;
  k.Trace(Str("called"));
  empty.Push({Str("")}).Do(Op::Return);
  a.DefineFunction("k", {}, k);
  a.Push({0}).GetVar("k").Push({Str("toString")}).DefineFunction("", {}, empty).Push({1}).Do(Op::InitObject);
  a.Do(Op::CallMethod).Do(Op::Pop);
  EXPECT_EQ(RunFrame(a),
            (std::vector<std::string>{"null", "false", "function", "true", "true", "undefined", "kept", "called"}));
}

// A function of a SWF 5 movie keeps no scope: called on a clip, its names
// are that clip's. From SWF 6 on it keeps the timeline it was defined on.
TEST(SwfCalls, Swf5FunctionsWorkOnTheClipTheyAreCalledOn) {
  for (const int version : {5, 6}) {
    SwfWriter w(40, 40, 10, version);
    swfwriter::TimelineWriter empty;
    empty.ShowFrame();
    Placement one(w.DefineSprite(empty));
    one.name = "one";
    w.Root().Place(1, one);
    // MovieClip.prototype.mark = function () { marked = "here"; };  one.mark();
    ActionAssembler mark, a;
    mark.SetVar("marked", Str("here"));
    a.GetVar("MovieClip").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("mark")}).DefineFunction("", {}, mark);
    a.Do(Op::SetMember);
    a.Push({0}).GetVar("one").Push({Str("mark")}).Do(Op::CallMethod).Do(Op::Pop);
    a.GetVar("one").Push({Str("marked")}).Do(Op::GetMember).Do(Op::Trace);
    a.GetVar("marked").Do(Op::Trace);
    w.Root().DoAction(a);
    w.Root().ShowFrame();
    std::vector<std::string> lines;
    auto p = TracingPlayer(w.Finish(), lines);
    p->Start();
    const std::vector<std::string> expected =
        version == 5 ? std::vector<std::string>{"here", "undefined"} : std::vector<std::string>{"undefined", "here"};
    EXPECT_EQ(lines, expected) << version;
  }
}

namespace {

// tellTarget of a path that leads nowhere tells no clip, and the names the
// code reads are then the root's.
TEST(SwfCalls, TellingNoClipReadsTheRootsNames) {
  SwfWriter w(40, 40, 10, 5);
  ActionAssembler root;
  root.SetVar("n", Str("root"));
  w.Root().DoAction(root);
  swfwriter::TimelineWriter teller;
  ActionAssembler a;
  a.SetVar("n", Str("one"));
  a.SetTarget("nowhere").GetVar("n").Do(Op::Trace).SetTarget("");
  a.GetVar("n").Do(Op::Trace).Do(Op::Stop);
  teller.DoAction(a);
  teller.ShowFrame();
  Placement one(w.DefineSprite(teller));
  one.name = "one";
  w.Root().Place(1, one);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  EXPECT_EQ(lines, (std::vector<std::string>{"root", "one"}));
}

}  // namespace
