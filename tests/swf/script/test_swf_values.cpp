// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the language and their operators: text read as numbers,
// objects converted by valueOf and toString, equality, the order operands
// are converted in, 32-bit results and the rules of version 4 movies.
#include <gtest/gtest.h>

#include <functional>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kNull;
using swfwriter::kUndefined;
using swfwriter::Str;

namespace {

std::vector<std::string> Play(const ActionAssembler& code, int version) { return TraceCode(code, version, false); }

// A function that traces `name` and returns `result` (a valueOf or toString).
ActionAssembler Tracing(const std::string& name, const swfwriter::PushValue& result) {
  ActionAssembler body;
  body.Trace(Str(name)).Push({result}).Do(Op::Return);
  return body;
}

// Sets variable `var` to a new object whose member `method` is `body`.
void ObjectWith(ActionAssembler& a, const std::string& var, const std::string& method, const ActionAssembler& body) {
  a.Push({Str(var), Str(method)}).DefineFunction("", {}, body).Push({1}).Do(Op::InitObject).Do(Op::SetVariable);
}

struct Case {
  int version;
  std::function<void(ActionAssembler&)> code;
  std::vector<std::string> lines;
};

void Check(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ActionAssembler a;
    cases[i].code(a);
    EXPECT_EQ(Play(a, cases[i].version), cases[i].lines) << "case " << i;
  }
}

}  // namespace

TEST(SwfValues, TextReadAsNumbers) {
  struct Text {
    int version;
    const char* text;
    const char* number;
  };
  const Text texts[] = {
      {6, "010", "8"},          {6, "-010", "-8"},
      {6, "037777777777", "-1"}, {6, "0x1999999981ffffff", "-2113929217"},
      {6, "0x-10", "-16"},      {6, "0x10.5", "NaN"},
      {6, "019", "19"},         {6, " 010", "10"},
      {6, "10 ", "NaN"},        {6, "Infinity", "NaN"},
      {6, "-Infinity", "NaN"},  {6, "1e3", "1000"},
      {5, "010", "10"},         {5, "0x10", "NaN"},
      {5, "", "NaN"},           {4, "150a", "150"},
      {4, "ab", "0"},           {4, "0x96", "0"},
      {4, "", "0"},
  };
  for (const auto& t : texts) {
    ActionAssembler a;
    a.Push({Str(t.text), 0}).Do(Op::Add).Do(Op::Trace);
    EXPECT_EQ(Play(a, t.version), std::vector<std::string>{t.number}) << t.text << " in version " << t.version;
  }
}

TEST(SwfValues, ObjectsConvertByValueOfAndToString) {
  Check({
      // A plain object's valueOf gives the object: no number, no toString.
      {7, [](ActionAssembler& a) {
         ObjectWith(a, "o", "toString", Tracing("toString", Str("5")));
         a.GetVar("o").Push({1}).Do(Op::Add2).Do(Op::Trace);
         a.GetVar("o").Push({1}).Do(Op::Less2).Do(Op::Trace);
         a.GetVar("o").Do(Op::Trace);
       },
       {"NaN", "false", "toString", "5"}},
      // Comparing with an object that stays one is false at once; a clip
      // is no number.
      {7, [](ActionAssembler& a) {
         ObjectWith(a, "v", "valueOf", Tracing("valueOf", 1));
         a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
         a.GetVar("o").GetVar("v").Do(Op::Less2).Do(Op::Trace);
         a.GetVar("v").GetVar("o").Do(Op::Less2).Do(Op::Trace);
         a.GetVar("_root").Push({0}).Do(Op::Less2).Do(Op::Trace);
         a.GetVar("_root").Push({1}).Do(Op::Add2).Do(Op::Trace);
       },
       {"false", "valueOf", "false", "undefined", "NaN"}},
      // toString giving no text, or none at all, prints the kind.
      {7, [](ActionAssembler& a) {
         ObjectWith(a, "o", "toString", Tracing("toString", 4));
         a.GetVar("o").Do(Op::Trace);
         ObjectWith(a, "p", "toString", Tracing("toString", kNull));
         a.GetVar("p").Do(Op::Trace);
         a.DefineFunction("f", {}, ActionAssembler()).GetVar("f").Do(Op::Trace);
         a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
         a.Push({0}).GetVar("o").Push({Str("toString")}).Do(Op::CallMethod).Do(Op::Trace);
       },
       {"toString", "[type Object]", "toString", "[type Object]", "[type Function]", "[object Object]"}},
      // _global inherits nothing: no methods, and no valueOf makes it undefined.
      {7, [](ActionAssembler& a) {
         a.GetVar("_global").Push({Str("hasOwnProperty")}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
         a.GetVar("_global").Push({kUndefined}).Do(Op::Equals2).Do(Op::Trace);
         a.GetVar("_global").Push({kNull}).Do(Op::Equals2).Do(Op::Trace);
         a.GetVar("_global").Push({1}).Do(Op::Add2).Do(Op::Trace);
       },
       {"undefined", "true", "true", "NaN"}},
      // Equality asks valueOf; version 5 compares two objects by their values.
      {5, [](ActionAssembler& a) {
         ObjectWith(a, "l", "valueOf", Tracing("l", 1));
         ObjectWith(a, "r", "valueOf", Tracing("r", 1));
         a.GetVar("l").GetVar("r").Do(Op::Equals2).Do(Op::Trace);
         a.GetVar("l").Push({1}).Do(Op::Equals2).Do(Op::Trace);
       },
       {"r", "l", "true", "l", "true"}},
      {6, [](ActionAssembler& a) {
         ObjectWith(a, "l", "valueOf", Tracing("l", 1));
         ObjectWith(a, "r", "valueOf", Tracing("r", 1));
         a.GetVar("l").GetVar("r").Do(Op::Equals2).Do(Op::Trace);
       },
       {"false"}},
  });
}

TEST(SwfValues, OperandOrderNaNAnd32BitResults) {
  const auto operands = [](ActionAssembler& a) {
    ObjectWith(a, "l", "valueOf", Tracing("l", 2));
    ObjectWith(a, "r", "valueOf", Tracing("r", 1));
  };
  Check({
      // Arithmetic, comparisons and bit operations convert the left operand
      // first; Add2 and Equals the right one.
      {8, [&](ActionAssembler& a) {
         operands(a);
         for (Op op : {Op::Subtract, Op::Less2, Op::Greater, Op::BitAnd, Op::Add2, Op::Equals})
           a.GetVar("l").GetVar("r").Do(op).Do(Op::Pop);
       },
       {"l", "r", "l", "r", "l", "r", "l", "r", "r", "l", "r", "l"}},
      {8, [](ActionAssembler& a) {
         a.GetVar("NaN").GetVar("NaN").Do(Op::Equals2).Do(Op::Trace);
         a.GetVar("NaN").GetVar("NaN").Do(Op::StrictEquals).Do(Op::Trace);
         a.Push({Str("x")}).GetVar("NaN").Do(Op::Equals2).Do(Op::Trace);
         // Text compares by characters, a pair of surrogates as the one it
         // stands for (U+FF61 before U+10002).
         a.Push({Str("\xEF\xBD\xA1"), Str("\xED\xA0\x80\xED\xB0\x82")}).Do(Op::Less2).Do(Op::Trace);
         a.Push({Str("b"), Str("ab")}).Do(Op::Less2).Do(Op::Trace);
         a.Push({4294967295.0}).Do(Op::ToInteger).Do(Op::Trace);
         a.Push({4294967295.0, 0}).Do(Op::BitURShift).Do(Op::Trace);
         a.Push({-1.0, 28}).Do(Op::BitURShift).Do(Op::Trace);
       },
       {"true", "true", "false", "true", "false", "-1", "-1", "15"}},
  });
}

TEST(SwfValues, VersionFourTruthAndDivision) {
  const auto facts = [](ActionAssembler& a) {
    a.Push({true}).Do(Op::Trace);
    a.Push({1, 1}).Do(Op::Equals).Do(Op::Trace);
    a.Push({1, 1}).Do(Op::Equals).Do(Op::TypeOf).Do(Op::Trace);
    a.Push({4, 0}).Do(Op::Divide).Do(Op::Trace);
  };
  Check({
      {4, facts, {"1", "1", "boolean", "#ERROR#"}},
      // Functions of a version 4 movie follow version 5.
      {4, [&](ActionAssembler& a) {
         ActionAssembler body;
         facts(body);
         a.DefineFunction("f", {}, body).Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
       },
       {"true", "true", "boolean", "Infinity"}},
      {5, facts, {"true", "true", "boolean", "Infinity"}},
      // Version 4 code sees no globals; its functions do.
      {4, [](ActionAssembler& a) {
         ActionAssembler body;
         body.GetVar("NaN").Do(Op::Trace);
         a.GetVar("NaN").Do(Op::Trace).DefineFunction("f", {}, body);
         a.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
       },
       {"undefined", "NaN"}},
  });
}

TEST(SwfValues, ParseIntAndParseFloat) {
  struct Parse {
    const char* fn;
    std::vector<swfwriter::PushValue> args;  // first argument last, as pushed
    const char* result;
  };
  const Parse parses[] = {
      {"parseInt", {Str("-0100z")}, "-64"},       {"parseInt", {Str("0x-100")}, "-256"},
      {"parseInt", {Str("-0x100")}, "NaN"},       {"parseInt", {16, Str("0x10")}, "16"},
      {"parseInt", {0, Str("10")}, "NaN"},        {"parseInt", {kUndefined, Str("10")}, "NaN"},
      {"parseInt", {true, Str("10")}, "NaN"},     {"parseInt", {36, Str("0xz")}, "1223"},
      {"parseInt", {}, "undefined"},              {"parseFloat", {}, "undefined"},
      {"parseFloat", {Str("Infinity")}, "NaN"},   {"parseFloat", {Str("1.2345.678")}, "1.2345678"},
      {"parseFloat", {Str("1.25.5e50")}, "1.255"}, {"parseFloat", {Str("1e4294967297")}, "10"},
      {"parseFloat", {Str("10e-")}, "10"},        {"parseFloat", {Str(" -034.1+e20")}, "-34.1"},
  };
  for (const auto& p : parses) {
    ActionAssembler a;
    if (!p.args.empty()) a.Push(p.args);
    a.Push({static_cast<int>(p.args.size()), Str(p.fn)}).Do(Op::CallFunction).Do(Op::Trace);
    EXPECT_EQ(Play(a, 8), std::vector<std::string>{p.result}) << p.fn << " #" << (&p - parses);
  }
}

TEST(SwfValues, GlobalsObjectFunctionErrorAndInitCounts) {
  Check({
      // Object() and Function() without a value give a bare object;
      // Function(x) is x.
      {8, [](ActionAssembler& a) {
         a.Push({0, Str("Object")}).Do(Op::CallFunction).Do(Op::Trace);
         a.Push({kNull, 1, Str("Object")}).Do(Op::CallFunction).Do(Op::Trace);
         a.Push({0, Str("Object")}).Do(Op::NewObject).Do(Op::Trace);
         a.Push({0, Str("Function")}).Do(Op::CallFunction).Do(Op::Trace);
         a.Push({Str("x"), 1, Str("Function")}).Do(Op::CallFunction).Do(Op::Trace);
       },
       {"[type Object]", "[type Object]", "[object Object]", "[type Object]", "x"}},
      // An undefined message keeps Error's own; the global o is null.
      {8, [](ActionAssembler& a) {
         a.Push({kUndefined, 1, Str("Error")}).Do(Op::NewObject).Push({Str("message")}).Do(Op::GetMember).Do(Op::Trace);
         a.Push({Str("m"), 1, Str("Error")}).Do(Op::NewObject).Push({Str("message")}).Do(Op::GetMember).Do(Op::Trace);
         a.GetVar("o").Do(Op::Trace);
       },
       {"Error", "m", "null"}},
      // A String object's length is its own: hidden, writable, not deletable.
      {8, [](ActionAssembler& a) {
         a.Push({Str("s"), Str("blah"), 1, Str("String")}).Do(Op::NewObject).Do(Op::SetVariable);
         a.Push({Str("length"), 1}).GetVar("s").Push({Str("hasOwnProperty")}).Do(Op::CallMethod).Do(Op::Trace);
         a.GetVar("s").Push({Str("length"), Str("hmm")}).Do(Op::SetMember);
         a.GetVar("s").Push({Str("length")}).Do(Op::Delete).Do(Op::Trace);
         a.GetVar("s").Push({Str("length")}).Do(Op::GetMember).Do(Op::Trace);
         a.GetVar("s").Do(Op::Enumerate2).Push({kNull}).Do(Op::Equals2).Do(Op::Trace);
       },
       {"true", "false", "hmm", "true"}},
      // A count beyond the stack makes undefined and leaves the values.
      {8, [](ActionAssembler& a) {
         a.Push({Str("a"), Str("b"), 4294967297.0}).Do(Op::InitObject).Do(Op::Trace).Do(Op::Trace).Do(Op::Trace);
         a.Push({Str("c"), 3}).Do(Op::InitArray).Do(Op::Trace).Do(Op::Trace);
         a.Push({Str("d"), -1}).Do(Op::InitArray).Do(Op::Trace).Do(Op::Trace);
         a.Push({Str("e"), Str("f"), 2}).Do(Op::InitArray).Do(Op::Trace);
       },
       {"undefined", "b", "a", "undefined", "c", "undefined", "d", "f,e"}},
  });
}

TEST(SwfValues, TracedText) {
  Check({
      // A CR breaks the line; version 5 text is code page 1252.
      {5, [](ActionAssembler& a) { a.Trace(Str("a\r\nb")).Trace(Str("test\xC5test\x80")); },
       {"a\n\nb", "test\xC3\x85test\xE2\x82\xAC"}},
      {6, [](ActionAssembler& a) { a.Trace(Str("test\xC3\x85test")); }, {"test\xC3\x85test"}},
  });
}

TEST(SwfValues, MethodNamesUnescapeAndTheLargestNumber) {
  Check({
      // A method name that is no text converts first; the empty text calls
      // the object itself.
      {8, [](ActionAssembler& a) {
         ActionAssembler f;
         f.Trace(Str("called"));
         a.Push({Str("f")}).DefineFunction("", {}, f).Do(Op::SetVariable);
         ObjectWith(a, "n", "toString", Tracing("toString", Str("")));
         a.Push({0}).GetVar("f").GetVar("n").Do(Op::CallMethod).Do(Op::Pop);
       },
       {"toString", "called"}},
      {6, [](ActionAssembler& a) {
         for (const char* s : {"a+b%41", "%u00e9", "x%zzy", "%4"})
           a.Push({Str(s), 1, Str("unescape")}).Do(Op::CallFunction).Do(Op::Trace);
         a.GetVar("Number").Push({Str("MAX_VALUE")}).Do(Op::GetMember).Do(Op::Trace);
         a.Push({0}).GetVar("Number").Push({Str("MAX_VALUE")}).Do(Op::GetMember).Do(Op::Subtract).Do(Op::Trace);
       },
       {"a bA", "\xC3\xA9", "xy", "", "1.79769313486231e+308", "-1.79769313486231e+308"}},
  });
}

TEST(SwfValues, ParseFloatAddsDigitsAsFlashDoes) {
  // The fraction summed digit by digit lands one step above the nearest double.
  Check({
      {8, [](ActionAssembler& a) {
         a.Push({Str(".1499999"), 1, Str("parseFloat")}).Do(Op::CallFunction).Push({0.14999990000000005});
         a.Do(Op::StrictEquals).Do(Op::Trace);
         a.Push({Str("-2.5e3"), 1, Str("parseFloat")}).Do(Op::CallFunction).Do(Op::Trace);
       },
       {"true", "-2500"}},
  });
}
