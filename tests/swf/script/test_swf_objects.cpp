// SPDX-License-Identifier: GPL-3.0-or-later
// The object model of scripts: for-in order, arrays as objects whose
// elements are properties, property flags, __proto__, __resolve and watch.
#include <gtest/gtest.h>

#include <functional>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

// Plays the code as a movie of the given SWF version and gives back its traced lines. RunCases
// sends each case through here and compares the whole list, so a line too many, too few or out of
// order fails the case.
std::vector<std::string> Play(const ActionAssembler& code, int version) { return TraceCode(code, version, true); }

// Small pieces of script.
struct Script {
  // The helpers below append to this one assembler and tests also write to it directly, so the
  // order of the C++ calls is the order of the actions.
  ActionAssembler a;
  // Number for the next Keys loop. It keeps label names apart when one script calls Keys more than
  // once: loop0 and end0, then loop1 and end1.
  int labels = 0;
  // Pushes the value of a dotted path ("o", "o.p").
  Script& Get(const std::string& path) {
    // For "o.p" the dot is at 1: the variable "o" is pushed, then "p" is read from it by
    // GetMember. With no dot, substr takes the whole path and the loop is skipped.
    std::size_t dot = path.find('.');
    a.GetVar(path.substr(0, dot));
    while (dot != std::string::npos) {
      const std::size_t next = path.find('.', dot + 1);
      a.Push({Str(path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1))}).Do(Op::GetMember);
      dot = next;
    }
    return *this;
  }
  // object.member = value
  Script& SetMember(const std::string& object, const PushValue& member, const PushValue& v) {
    // The object goes beneath the name and the value, as the action expects. The value is a
    // PushValue, so a test that assigns an object read with GetVar has to write these actions by
    // hand.
    Get(object);
    a.Push({member, v}).Do(Op::SetMember);
    return *this;
  }
  // object.method(args...), its result left on the stack.
  Script& Call(const std::string& object, const std::string& method, std::vector<PushValue> args) {
    // Arguments go on last to first, because the call takes the first one from the top. splice(1,
    // 0, "x") pushes "x", 0, 1, then the count 3, the object and the method name.
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    a.Push({static_cast<int>(args.size())});
    Get(object);
    a.Push({Str(method)}).Do(Op::CallMethod);
    return *this;
  }
  Script& TraceCall(const std::string& object, const std::string& method, std::vector<PushValue> args) {
    // Trace takes the result off the stack again. It also converts it to text, which is why cases
    // expect a returned array as "3,2,1".
    Call(object, method, std::move(args));
    a.Do(Op::Trace);
    return *this;
  }
  // A global function call: name(args...), traced.
  Script& TraceGlobal(const std::string& name, std::vector<PushValue> args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    // Unlike a method call there is no object: the function's name lies directly above the count.
    a.Push({static_cast<int>(args.size()), Str(name)}).Do(Op::CallFunction).Do(Op::Trace);
    return *this;
  }
  Script& TraceGet(const std::string& path) {
    Get(path);
    a.Do(Op::Trace);
    return *this;
  }
  // var = [values...]
  Script& Array(const std::string& var, std::vector<PushValue> values) {
    // The name is pushed before the elements so that it lies under the finished array, where
    // SetVariable looks for it.
    a.Push({Str(var)});
    // InitArray takes element 0 from the top, so the values go on in reverse.
    for (auto it = values.rbegin(); it != values.rend(); ++it) a.Push({*it});
    a.Push({static_cast<int>(values.size())}).Do(Op::InitArray).Do(Op::SetVariable);
    return *this;
  }
  Script& NewObject(const std::string& var, const std::string& ctor, std::vector<PushValue> args = {}) {
    // Pushed first for the same reason as in Array: the new object must end up above the
    // variable's name.
    a.Push({Str(var)});
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    a.Push({static_cast<int>(args.size()), Str(ctor)}).Do(Op::NewObject).Do(Op::SetVariable);
    return *this;
  }
  // Traces the names a for-in over `path` visits, each followed by a comma.
  Script& Keys(const std::string& path) {
    // Both names use the same number; the count goes up only after the second one is built.
    const std::string loop = "loop" + std::to_string(labels), end = "end" + std::to_string(labels++);
    // The names are gathered in a script variable called `keys`, so a script that uses Keys must
    // not keep anything of its own under that name.
    a.SetVar("keys", Str(""));
    Get(path);
    // Enumerate2 leaves the names on the stack above an end marker. Each round takes one off:
    // StoreRegister copies it to register 0 and Equals2 uses up the original. The loose comparison
    // with null also matches an undefined marker, and the marker is consumed by the last test, so
    // the stack is left as it was.
    a.Do(Op::Enumerate2).Label(loop).StoreRegister(0).Push({swfwriter::kNull}).Do(Op::Equals2).If(end);
    // keys = keys + name + ",". The first "keys" is the target for SetVariable and waits under the
    // sum. An object with nothing to visit traces an empty line.
    a.Push({Str("keys")}).GetVar("keys").Push({Reg(0)}).Do(Op::Add2).Push({Str(",")}).Do(Op::Add2);
    a.Do(Op::SetVariable).Jump(loop).Label(end).GetVar("keys").Do(Op::Trace);
    return *this;
  }
};

struct Case {
  const char* what;
  std::function<void(Script&)> script;
  std::vector<std::string> lines;
  // Kept last and given a default so that a case may leave it out of its braces.
  int version = 8;
};

void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // A fresh script and a movie of its own for each case, so variables and changed prototypes do
    // not carry over into the next one.
    Script s;
    c.script(s);
    EXPECT_EQ(Play(s.a, c.version), c.lines) << c.what;
  }
}

}  // namespace

TEST(SwfObjects, ForInVisitsTheNewestFirstAndThePrototypesNamesBeforeTheOwn) {
  RunCases({
      {"own names",
       [](Script& s) {
         // Made in the order a, b, c and visited in the reverse order.
         s.NewObject("o", "Object").SetMember("o", Str("a"), 1).SetMember("o", Str("b"), 2).SetMember("o", Str("c"), 3);
         s.Keys("o");
       },
       {"c,b,a,"}},
      {"a prototype's names come first, a shadowed one once",
       [](Script& s) {
         s.NewObject("p", "Object").SetMember("p", Str("x"), 1).SetMember("p", Str("y"), 2);
         s.NewObject("o", "Object");
         s.a.GetVar("o").Push({Str("__proto__")}).GetVar("p").Do(Op::SetMember);
         // `y` is now on both objects. It is visited once, in its place among o's own names, so
         // only `x` is left to come from p.
         s.SetMember("o", Str("y"), 3).SetMember("o", Str("z"), 4);
         s.Keys("o");
       },
       {"x,z,y,"}},
      {"nothing to enumerate leaves an undefined",
       [](Script& s) { s.a.Push({5}).Do(Op::Enumerate2).Do(Op::TypeOf).Do(Op::Trace); },
       {"undefined"}},
  });
}

TEST(SwfObjects, ArrayElementsArePropertiesNamedByTheirIndexes) {
  RunCases({
      {"holes, an undefined element and other properties in the order made",
       [](Script& s) {
         // Array(4) sets the length and makes no elements; each index becomes a property only when
         // it is assigned.
         s.NewObject("a", "Array", {4});
         // The properties are made in the order 1, 0, foo, 3, so for-in gives 3, foo, 0, 1. Index
         // 2 was never set and is no own property, while index 1 is one although its value is
         // undefined.
         s.SetMember("a", 1, swfwriter::kUndefined).SetMember("a", 0, Str("e")).SetMember("a", Str("foo"), 1);
         s.SetMember("a", 3, 5).Keys("a").TraceGet("a.length");
         s.TraceCall("a", "hasOwnProperty", {2}).TraceCall("a", "hasOwnProperty", {1});
       },
       {"3,foo,0,1,", "4", "false", "true"}},
      {"delete leaves a hole, the length stays",
       [](Script& s) {
         s.Array("a", {1, 2, 3});
         s.a.GetVar("a").Push({1}).Do(Op::Delete).Do(Op::Trace);
         s.Keys("a").TraceGet("a.length").TraceCall("a", "hasOwnProperty", {1});
       },
       {"true", "2,0,", "3", "false"}},
      {"a shorter length deletes, a longer one adds holes",
       [](Script& s) {
         // Length 1 deletes the elements 1 and 2. Going back to 3 does not bring them back: for-in
         // still sees only 0, and the text shows undefined for the holes.
         s.Array("a", {1, 2, 3}).SetMember("a", Str("length"), 1).Keys("a");
         s.SetMember("a", Str("length"), 3).Keys("a").TraceGet("a");
       },
       {"0,", "0,", "1,undefined,undefined"}},
      {"a negative length", [](Script& s) { s.NewObject("a", "Array", {-1}).TraceGet("a.length").TraceGet("a"); },
       {"-1", ""}},
      {"reverse deletes and sets the pairs from both ends",
       [](Script& s) { s.Array("a", {1, 2, 3}).TraceCall("a", "reverse", {}).Keys("a"); }, {"3,2,1", "2,0,1,"}},
      {"reverse makes missing elements undefined ones",
       [](Script& s) { s.NewObject("a", "Array", {3}).SetMember("a", 2, 7).TraceCall("a", "reverse", {}).Keys("a"); },
       {"7,undefined,undefined", "2,0,"}},
      {"unshift moves elements from the last one, then sets the new ones",
       [](Script& s) { s.Array("a", {1, 2, 3}).TraceCall("a", "unshift", {8, 9}).Keys("a").TraceGet("a"); },
       {"5", "1,0,2,3,4,", "8,9,1,2,3"}},
      {"flags of an element, and elements made anew lose them",
       [](Script& s) {
         s.Array("a", {1, 2, 3, 4});
         // ASSetPropFlags(a, "1", 1): flag 1 hides element 1 from for-in, hence "3,2,0,".
         s.a.Push({1, Str("1")}).GetVar("a").Push({3, Str("ASSetPropFlags")}).Do(Op::CallFunction).Do(Op::Pop);
         // reverse remakes the pair 0 and 3, then the pair 1 and 2. That order read backwards is
         // 2, 1, 3, 0, and element 1 is listed again because the new property has no flags.
         s.Keys("a").TraceCall("a", "reverse", {}).Keys("a");
       },
       {"3,2,0,", "4,3,2,1", "2,1,3,0,"}},
      {"a length of its own",
       [](Script& s) {
         ActionAssembler getter;
         getter.Push({10}).Do(Op::Return);
         // The array really holds two elements, so a result of 10 can only come from the getter.
         s.Array("a", {1, 2});
         s.a.Push({swfwriter::kNull}).DefineFunction("", {}, getter).Push({Str("length"), 3}).GetVar("a");
         s.a.Push({Str("addProperty")}).Do(Op::CallMethod).Do(Op::Pop);
         s.TraceGet("a.length");
       },
       {"10"}},
      {"splice moves the later elements like unshift, or down from the first",
       [](Script& s) {
         // Nothing is removed, so the result is empty. Element 2 moves to 3, then 1 to 2, and "x"
         // is set at 1 last, which for-in shows as 1, 2, 3, 0.
         s.Array("a", {1, 2, 3}).TraceCall("a", "splice", {1, 0, Str("x")}).TraceGet("a").Keys("a");
         // Here the elements move down, 2 to 1 and then 3 to 2, so the order made stays 0, 1, 2.
         s.Array("b", {1, 2, 3, 4}).TraceCall("b", "splice", {1, 1}).TraceGet("b").Keys("b");
         // Only index 2 is filled. Moving the hole at 1 down to 0 makes a real property holding
         // undefined, so for-in lists 0 afterwards.
         s.NewObject("c", "Array", {3}).SetMember("c", 2, Str("z")).TraceCall("c", "splice", {0, 1});
         s.TraceGet("c").Keys("c");
       },
       {"", "1,x,2,3", "1,2,3,0,", "2", "1,3,4", "2,1,0,", "undefined", "undefined,z", "1,0,"}},
      {"pushing after holes, popping and shifting",
       [](Script& s) {
         s.NewObject("a", "Array", {2}).TraceCall("a", "push", {Str("x")}).Keys("a");
         // shift returns the hole at 0 as undefined and moves the hole at 1 into index 0 as a
         // property. "x" is then at 1, where pop takes it and leaves length 1.
         s.TraceCall("a", "shift", {}).Keys("a").TraceCall("a", "pop", {}).TraceGet("a.length");
       },
       {"3", "2,", "undefined", "1,0,", "x", "1"}},
  });
}

TEST(SwfObjects, VersionFlagsHideAPropertyFromOlderMovies) {
  // ASSetPropFlags(o, "p", flags) on o = {p: 1}: what Get, hasOwnProperty,
  // for-in and a later Set see.
  const auto script = [](int flags) {
    // Captured by value, because the returned script runs after this call and its parameter are
    // gone.
    return [flags](Script& s) {
      s.NewObject("o", "Object").SetMember("o", Str("p"), 1);
      s.a.Push({flags, Str("p")}).GetVar("o").Push({3, Str("ASSetPropFlags")}).Do(Op::CallFunction).Do(Op::Pop);
      // Only the plain read respects the version: hasOwnProperty and for-in still find a property
      // whose read gives undefined.
      s.TraceGet("o.p").TraceCall("o", "hasOwnProperty", {Str("p")}).Keys("o");
      // Assigning to the hidden property makes it readable again, so the last line is "2" in all
      // the cases.
      s.SetMember("o", Str("p"), 2).TraceGet("o.p");
    };
  };
  // A flag hides the property from movies older than its version, not from that version itself.
  // The version 5 case adds flag 1, which hides the name from for-in too and so leaves its line
  // empty.
  RunCases({
      {"version 8 sees a version 8 property", script(4096), {"1", "true", "p,", "2"}, 8},
      {"version 8 does not see a version 9 one", script(8192), {"undefined", "true", "p,", "2"}, 8},
      {"nor a version 10 one", script(16384), {"undefined", "true", "p,", "2"}, 8},
      {"version 6 sees a version 6 property", script(128), {"1", "true", "p,", "2"}, 6},
      {"version 6 does not see a version 7 one", script(256), {"undefined", "true", "p,", "2"}, 6},
      {"version 5 does not see a version 6 one", script(128 | 1), {"undefined", "true", "", "2"}, 5},
  });
}

namespace {
// object.name = function(params) { body }
void SetFunction(Script& s, const std::string& object, const std::string& name, std::vector<std::string> params,
                 const ActionAssembler& body) {
  // The object waits beneath the name and the function. An empty function name makes
  // DefineFunction leave the function on the stack for SetMember instead of storing it in a
  // variable.
  s.Get(object);
  s.a.Push({Str(name)}).DefineFunction("", params, body).Do(Op::SetMember);
}
}  // namespace

TEST(SwfObjects, WatchersGetTheNearestValueAndAThrowingOneLeavesUndefined) {
  ActionAssembler report;  // traces the old value, stores the new one
  // `old` and `now` must match the parameter names given to SetFunction. What the watcher returns
  // is the value that gets stored.
  report.GetVar("old").Do(Op::Trace).GetVar("now").Do(Op::Return);
  ActionAssembler thrower;
  thrower.Push({Str("no")}).Do(Op::Throw);
  ActionAssembler getter, setter;
  // The trace is there to be absent: a case that expects no "getter called" line proves the getter
  // did not run.
  getter.Trace(Str("getter called")).Push({1}).Do(Op::Return);
  setter.Trace(Str("setter called"));
  RunCases({
      {"the old value comes from the prototype",
       [&](Script& s) {
         // o gets no `v` of its own, so the watcher finds "old" through p. The assignment then
         // makes an own `v` on o and leaves p.v as it was.
         s.NewObject("p", "Object").SetMember("p", Str("v"), Str("old"));
         s.NewObject("o", "Object");
         s.a.GetVar("o").Push({Str("__proto__")}).GetVar("p").Do(Op::SetMember);
         SetFunction(s, "o", "w", {"name", "old", "now"}, report);
         // The callback is watch's second argument, so it is pushed before the property's name.
         s.Get("o.w");
         s.a.Push({Str("v"), 2}).GetVar("o").Push({Str("watch")}).Do(Op::CallMethod).Do(Op::Pop);
         s.SetMember("o", Str("v"), Str("new")).TraceGet("o.v").TraceGet("p.v");
       },
       {"old", "new", "old"}},
      {"a getter's stored value is the old one, the getter is not called",
       [&](Script& s) {
         // This 3 is stored before addProperty turns `v` into a getter and setter, and it is what
         // the watcher receives as the old value.
         s.NewObject("o", "Object").SetMember("o", Str("v"), 3);
         SetFunction(s, "o", "w", {"name", "old", "now"}, report);
         s.a.Push({swfwriter::kNull}).DefineFunction("", {}, setter).DefineFunction("", {}, getter);
         s.a.Push({Str("v"), 3}).GetVar("o").Push({Str("addProperty")}).Do(Op::CallMethod).Do(Op::Pop);
         s.Get("o.w");
         s.a.Push({Str("v"), 2}).GetVar("o").Push({Str("watch")}).Do(Op::CallMethod).Do(Op::Pop);
         // The watcher runs first and the setter after it, as the order of the two lines shows.
         s.SetMember("o", Str("v"), 4);
       },
       {"3", "setter called"}},
      {"a watcher that throws leaves undefined",
       [&](Script& s) {
         s.NewObject("o", "Object").SetMember("o", Str("v"), 1);
         SetFunction(s, "o", "w", {}, thrower);
         s.Get("o.w");
         s.a.Push({Str("v"), 2}).GetVar("o").Push({Str("watch")}).Do(Op::CallMethod).Do(Op::Pop);
         ActionAssembler body, handler;
         body.GetVar("o").Push({Str("v"), 2}).Do(Op::SetMember);
         handler.GetVar("e").Do(Op::Trace);
         // Catching the error lets the script go on to read o.v, which then holds neither the old
         // 1 nor the new 2.
         s.a.Try(body, handler, ActionAssembler(), "e");
         s.TraceGet("o.v");
       },
       {"no", "undefined"}},
  });
}

TEST(SwfObjects, ProtoHoldsAnyValueAndALoopingChainStopsTheScript) {
  RunCases({
      {"primitives and null read back",
       [](Script& s) {
         s.NewObject("o", "Object").TraceCall("o", "hasOwnProperty", {Str("__proto__")});
         for (const PushValue& v : {PushValue(123), PushValue(Str("abc")), PushValue(true), swfwriter::kNull})
           s.SetMember("o", Str("__proto__"), v).TraceGet("o.__proto__");
         s.a.GetVar("o").Push({Str("__proto__")}).Do(Op::Delete).Do(Op::Trace);
         s.TraceGet("o.__proto__").TraceCall("o", "hasOwnProperty", {Str("__proto__")});
       },
       // Without a prototype there is no hasOwnProperty either.
       {"true", "123", "abc", "true", "null", "true", "undefined", "undefined"}},
      {"a loop",
       [](Script& s) {
         s.NewObject("o", "Object");
         // o is now its own prototype, so the search for a member it lacks can never reach an end.
         s.a.GetVar("o").Push({Str("__proto__")}).GetVar("o").Do(Op::SetMember);
         s.a.Trace(Str("before"));
         s.TraceGet("o.missing");
         // Not traced: the script stops at the lookup. The expected error line is compared in
         // full, so a change to the message's wording fails this case.
         s.a.Trace(Str("after"));
       },
       {"before", "!Un guion de la película buscó en una cadena de prototipos sin fin y se detuvo."}},
      {"prototypes of classes and functions cannot be deleted",
       [](Script& s) {
         s.a.DefineFunction("F", {}, ActionAssembler());
         // Two built-in classes and a function made by the script; the typeof after each refused
         // delete shows that the prototype is still there.
         for (const char* owner : {"Object", "Array", "F"}) {
           s.a.GetVar(owner).Push({Str("prototype")}).Do(Op::Delete).Do(Op::Trace);
           s.Get(owner + std::string(".prototype")).a.Do(Op::TypeOf).Do(Op::Trace);
         }
       },
       {"false", "object", "false", "object", "false", "object"}},
  });
}

TEST(SwfObjects, MissingMembersGoToTheNearestResolveFunction) {
  ActionAssembler resolve, protoResolve;
  // The prefixes tell which of the two functions answered.
  resolve.Push({Str("own:")}).GetVar("name").Do(Op::Add2).Do(Op::Return);
  protoResolve.Push({Str("proto:")}).GetVar("name").Do(Op::Add2).Do(Op::Return);
  const auto setup = [&](Script& s) {
    s.NewObject("p", "Object").NewObject("o", "Object").SetMember("o", Str("here"), 1);
    s.a.GetVar("o").Push({Str("__proto__")}).GetVar("p").Do(Op::SetMember);
    SetFunction(s, "p", "__resolve", {"name"}, protoResolve);
  };
  RunCases({
      {"an own function, not for members that exist",
       [&](Script& s) {
         setup(s);
         SetFunction(s, "o", "__resolve", {"name"}, resolve);
         // hasOwnProperty is itself found further up the chain, past both __resolve functions, so
         // they are asked only when the whole chain lacks the member.
         s.TraceGet("o.foo").TraceGet("o.here").TraceCall("o", "hasOwnProperty", {Str("foo")});
       },
       {"own:foo", "1", "false"}},
      {"a value that is not an object is passed over",
       [&](Script& s) {
         setup(s);
         // 42 is no object, so the search goes on to p and its function answers.
         s.SetMember("o", Str("__resolve"), 42).TraceGet("o.foo");
       },
       {"proto:foo"}},
      {"an object that is not a function gives undefined",
       [&](Script& s) {
         setup(s);
         // An object ends the search even though it cannot be called, so p's function is not
         // reached.
         s.NewObject("x", "Object").Get("o");
         s.a.Push({Str("__resolve")}).GetVar("x").Do(Op::SetMember);
         s.TraceGet("o.foo");
       },
       {"undefined"}},
  });
}

TEST(SwfObjects, SortOnTakesOptionsPerFieldOnlyForEachField) {
  // [{a: 2}, {a: 10}, {a: 1}].sortOn(["a"], options)
  const auto script = [](std::vector<PushValue> options) {
    return [options](Script& s) {
      // InitArray takes the last one pushed as element 0, so 1, 10, 2 gives a list of 2, 10, 1.
      for (int v : {1, 10, 2}) s.a.Push({Str("a"), v, 1}).Do(Op::InitObject);
      // The array was built before its name was pushed; the swap puts the name beneath it for
      // SetVariable.
      s.a.Push({3}).Do(Op::InitArray).Push({Str("list")}).Do(Op::StackSwap).Do(Op::SetVariable);
      s.Array("fields", {Str("a")}).Array("options", std::move(options));
      s.a.GetVar("options").GetVar("fields").Push({2}).GetVar("list").Push({Str("sortOn")}).Do(Op::CallMethod).Do(Op::Pop);
      for (int i = 0; i < 3; ++i) s.Get("list").a.Push({i}).Do(Op::GetMember).Push({Str("a")}).Do(Op::GetMember).Do(Op::Trace);
    };
  };
  // Option 16 sorts as numbers: 1, 2, 10. When the options are ignored the values are compared as
  // text, which puts 10 before 2.
  RunCases({
      {"one option for the one field", script({16}), {"1", "2", "10"}},
      {"two options for one field are ignored", script({16, 2}), {"1", "10", "2"}},
  });
}

TEST(SwfObjects, LoopingPrototypeChainsEndEveryWalk) {
  // o.__proto__ = o: isPrototypeOf, for-in, instanceof and super lookups end.
  RunCases({{"walks of a looping chain",
             [](Script& s) {
               s.NewObject("o", "Object").SetMember("o", Str("v"), 1);
               // isPrototypeOf is fetched from Object.prototype and kept in `f`, since o can no
               // longer inherit it once its chain loops.
               s.a.Push({Str("f")}).GetVar("Object").Push({Str("prototype")}).Do(Op::GetMember);
               s.a.Push({Str("isPrototypeOf")}).Do(Op::GetMember).Do(Op::SetVariable);
               s.a.GetVar("o").Push({Str("f")}).GetVar("f").Do(Op::SetMember);
               s.a.GetVar("o").Push({Str("__proto__")}).GetVar("o").Do(Op::SetMember);
               s.NewObject("p", "Object");
               s.a.GetVar("p").Push({Str("f")}).GetVar("f").Do(Op::SetMember);
               // p.f(o) asks whether p is in o's chain. The walk meets only o itself and must give
               // false instead of running on.
               s.a.GetVar("o").Push({1}).GetVar("p").Push({Str("f")}).Do(Op::CallMethod).Do(Op::Trace);
               // Each name comes once, the newer `f` before `v`, although the chain leads back to
               // o.
               s.Keys("o");
               // o's chain no longer leads to Object.prototype, so even an instance of Object
               // gives false.
               s.a.GetVar("o").GetVar("Object").Do(Op::InstanceOf).Do(Op::Trace);
             },
             {"false", "f,v,", "false"}}});
}
