// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in functions' argument rules: missing and extra arguments of
// Math and the global functions, the string methods' positions (UTF-16
// code units from SWF 6 on, int32 wrapping), AsBroadcaster and timers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kNull;
using swfwriter::kUndefined;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// A movie of one frame running `code`, played for `frames` frames; its trace lines.
std::vector<std::string> Play(const ActionAssembler& code, int version, int frames = 1, int rate = 10) {
  SwfWriter w(40, 40, rate, version);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  for (int i = 1; i < frames; ++i) p->Tick();
  return out;
}

// What a call gives: `method` of `self` (a global variable's name when
// `global`, else a string value) or, with no self, the global function.
struct Call {
  const char* self;
  bool global;
  const char* method;
  std::vector<PushValue> args;
  const char* expected;
};

void PushArgs(ActionAssembler& a, const std::vector<PushValue>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())});
}

void TraceCall(ActionAssembler& a, const Call& c) {
  PushArgs(a, c.args);
  if (!c.self) {
    a.Push({Str(c.method)}).Do(Op::CallFunction);
  } else {
    if (c.global)
      a.GetVar(c.self);
    else
      a.Push({Str(c.self)});
    a.Push({Str(c.method)}).Do(Op::CallMethod);
  }
  a.Do(Op::Trace);
}

void ExpectCalls(const std::vector<Call>& calls, int version) {
  ActionAssembler a;
  for (const auto& c : calls) TraceCall(a, c);
  const std::vector<std::string> out = Play(a, version);
  ASSERT_EQ(out.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(out[i], calls[i].expected) << (calls[i].self ? calls[i].self : "") << "." << calls[i].method << " #" << i;
}

// An object whose valueOf traces `name` and gives `value`, left on the stack.
void PushTracingNumber(ActionAssembler& a, const std::string& name, double value) {
  ActionAssembler body;
  body.Trace(Str(name)).Push({value}).Do(Op::Return);
  a.Push({Str("valueOf")}).DefineFunction("", {}, body).Push({1}).Do(Op::InitObject);
}

const char* const kEmoji = "\xF0\x9F\x98\x8B";  // U+1F60B, two UTF-16 code units
const char* const kReplacement = "\xEF\xBF\xBD";

}  // namespace

TEST(SwfNatives, MissingArgumentsAreNaNAndEmptyCallsGiveUndefined) {
  // SWF 6, where undefined itself converts to 0: a missing argument is still NaN.
  ExpectCalls({{"Math", true, "abs", {}, "NaN"},
               {"Math", true, "floor", {kUndefined}, "0"},
               {"Math", true, "min", {}, "Infinity"},
               {"Math", true, "max", {}, "-Infinity"},
               {"Math", true, "min", {1.0}, "NaN"},
               {"Math", true, "max", {1.0, 2.0}, "2"},
               {"Math", true, "pow", {2.0, 3.0}, "8"},
               {nullptr, false, "isFinite", {}, "false"},
               {nullptr, false, "isNaN", {}, "true"},
               {nullptr, false, "parseInt", {}, "undefined"},
               {nullptr, false, "parseFloat", {}, "undefined"},
               {nullptr, false, "parseInt", {Str("12")}, "12"},
               {nullptr, false, "Boolean", {}, "undefined"},
               {nullptr, false, "Boolean", {1.0}, "true"},
               {"abc", false, "indexOf", {}, "undefined"},
               {"Math", true, "hasOwnProperty", {}, "false"},
               {"Math", true, "hasOwnProperty", {Str("abs")}, "true"},
               {"Math", true, "addProperty", {Str("x"), Str("getter")}, "false"},
               {"Object", true, "registerClass", {Str("linkage")}, "false"}},
              6);
}

TEST(SwfNatives, MathConvertsItsFirstTwoArgumentsInOrder) {
  ActionAssembler a;
  PushTracingNumber(a, "third", 3);
  PushTracingNumber(a, "second", 2);
  PushTracingNumber(a, "first", -1);
  a.Push({3}).GetVar("Math").Push({Str("abs")}).Do(Op::CallMethod).Do(Op::Trace);
  PushTracingNumber(a, "y", 2);
  PushTracingNumber(a, "x", 1);
  a.Push({2}).GetVar("Math").Push({Str("random")}).Do(Op::CallMethod).Do(Op::Pop);
  EXPECT_EQ(Play(a, 8), (std::vector<std::string>{"first", "second", "1", "x", "y"}));
}

TEST(SwfNatives, StringPositionsWrapAsInt32AndCountUtf16Units) {
  const std::string mixed = std::string("foo") + kEmoji + "foo";
  ExpectCalls({{"hello", false, "charAt", {4294967297.0}, "e"},
               {"hello", false, "charAt", {-1.0}, ""},
               {mixed.c_str(), false, "charCodeAt", {3.0}, "55357"},
               {mixed.c_str(), false, "charCodeAt", {4.0}, "56843"},
               {mixed.c_str(), false, "charCodeAt", {}, "102"},
               {mixed.c_str(), false, "charCodeAt", {8.0}, "NaN"},
               {mixed.c_str(), false, "charAt", {3.0}, kReplacement},
               {mixed.c_str(), false, "charAt", {5.0}, "f"},
               {mixed.c_str(), false, "indexOf", {Str("f"), 1.0}, "5"},
               {mixed.c_str(), false, "substr", {3.0, 2.0}, kEmoji},
               {mixed.c_str(), false, "slice", {-3.0}, "foo"},
               {"hello world", false, "substr", {0.0, -1.0}, "hello worl"},
               {"hello world", false, "substr", {3.0, -4.0}, "lo worl"},
               {"hello world", false, "substr", {3.0, -3.0}, ""},
               {"hello world", false, "substr", {4294967296.0, -4294967294.0}, "he"},
               {"hello world", false, "substr", {}, "undefined"},
               {"hello world", false, "substring", {4294967296.0, 4294967298.0}, "he"},
               {"hello world", false, "substring", {}, "undefined"},
               {"hello world", false, "slice", {4294967296.0, 4294967298.0}, "he"},
               {"hello world", false, "slice", {}, "undefined"},
               {"hello world", false, "indexOf", {Str("o"), 4294967301.0}, "7"},
               {"hello world", false, "indexOf", {Str(""), 100.0}, "-1"},
               {"hello world", false, "indexOf", {Str(""), 11.0}, "11"},
               {"hello world", false, "lastIndexOf", {Str("o"), kUndefined}, "7"},
               {"hello world", false, "lastIndexOf", {Str("o"), 4294967301.0}, "4"},
               {"hello world", false, "lastIndexOf", {Str("o"), kNull}, "-1"},
               {"hello world", false, "lastIndexOf", {}, "undefined"},
               {"String", true, "fromCharCode", {80.0, 0.0, 82.0}, "P"},
               {"String", true, "fromCharCode", {0xD83D * 1.0, 0xDE0B * 1.0}, kEmoji},
               {"String", true, "fromCharCode", {0xD801 * 1.0}, kReplacement},
               {"String", true, "fromCharCode", {65616.0}, "P"},
               {"\xC3\xA9" "t" "\xC3\xA9", false, "toUpperCase", {}, "\xC3\x89" "T" "\xC3\x89"},  // été
               {"\xCE\xA3" "A", false, "toLowerCase", {}, "\xCF\x83" "a"},                    // ΣA
               // Flash's own case table: final sigma and the capital beside it, lunate
               // sigma, Georgian capitals to the everyday letters, which have no capitals.
               {"\xCF\x82\xCF\xB2", false, "toUpperCase", {}, "\xCE\xA2\xCE\xA3"},
               {"\xCE\xA2\xE1\x82\xA0", false, "toLowerCase", {}, "\xCF\x82\xE1\x83\x90"},
               {"\xE1\x83\x90", false, "toUpperCase", {}, "\xE1\x83\x90"}},
              8);
}

TEST(SwfNatives, TextLengthAndOrderFollowTheVersion) {
  struct Case {
    int version;
    std::vector<std::string> expected;
  };
  // "é".length, the same by the SWF 4 action, ord and chr of a character
  // past U+FFFF, the SWF 4 substring in code units (bytes before SWF 6), and an order where
  // the second text spells U+10002 as two encoded surrogate halves.
  // (Version 5 text is code page 1252, so the two bytes trace as two characters.)
  for (const Case& c : {Case{5, {"2", "4", "240", "P", "\xC3\xB0\xC5\xB8", "false"}},
                        Case{8, {"1", "2", "65533", "P", kEmoji, "true"}}}) {
    ActionAssembler a;
    a.Push({Str("\xC3\xA9"), Str("length")}).Do(Op::GetMember).Do(Op::Trace);
    a.Push({Str(kEmoji)}).Do(Op::StringLength).Do(Op::Trace);
    a.Push({Str(kEmoji)}).Do(Op::CharToAscii).Do(Op::Trace);
    a.Push({65616.0}).Do(Op::AsciiToChar).Do(Op::Trace);
    a.Push({Str(std::string("a") + kEmoji + "b"), 2.0, 2.0}).Do(Op::StringExtract).Do(Op::Trace);
    a.Push({Str("\xEF\xBD\xA1"), Str("\xED\xA0\x80\xED\xB0\x82")}).Do(Op::Less2).Do(Op::Trace);
    EXPECT_EQ(Play(a, c.version), c.expected) << "SWF " << c.version;
  }
}

TEST(SwfNatives, AsBroadcasterIsAFunctionSharingItsMethods) {
  ActionAssembler a;
  a.GetVar("AsBroadcaster").Do(Op::TypeOf).Do(Op::Trace);  // function
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("o").Push({1}).GetVar("AsBroadcaster").Push({Str("initialize")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("o").Push({Str("addListener")}).Do(Op::GetMember);
  a.GetVar("AsBroadcaster").Push({Str("addListener")}).Do(Op::GetMember).Do(Op::StrictEquals).Do(Op::Trace);  // true
  // Any value listens; an equal primitive is the same listener.
  for (const PushValue& v : {kUndefined, PushValue(5.0), PushValue(5.0), PushValue(false)})
    a.Push({v, 1}).GetVar("o").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("o").Push({Str("_listeners")}).Do(Op::GetMember).Push({Str("length")}).Do(Op::GetMember).Do(Op::Trace);  // 3
  a.Push({5.0, 1}).GetVar("o").Push({Str("removeListener")}).Do(Op::CallMethod).Do(Op::Trace);  // true
  a.Push({Str("5"), 1}).GetVar("o").Push({Str("removeListener")}).Do(Op::CallMethod).Do(Op::Trace);  // false
  a.GetVar("o").Push({Str("_listeners")}).Do(Op::GetMember).Push({Str("length")}).Do(Op::GetMember).Do(Op::Trace);  // 2
  // An object listener gets the message with its arguments.
  ActionAssembler handler;
  handler.GetVar("x").Do(Op::Trace);
  a.Push({Str("l"), Str("onHi")}).DefineFunction("", {"x"}, handler).Push({1}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("l").Push({1}).GetVar("o").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Str("there"), Str("onHi"), 2}).GetVar("o").Push({Str("broadcastMessage")}).Do(Op::CallMethod).Do(Op::Pop);
  EXPECT_EQ(Play(a, 8), (std::vector<std::string>{"function", "true", "3", "true", "false", "2", "there"}));
}

TEST(SwfNatives, TimersRunAsOftenAsTheyFellDueInOrder) {
  // At 10 frames a second the second frame comes 100 ms in: the 30 ms
  // interval ran three times, the 50 ms timeout once between them, and
  // the cleared timeout never.
  ActionAssembler tick, timeout, method;
  tick.Trace(Str("interval"));
  timeout.Trace(Str("timeout"));
  method.GetVar("x").Do(Op::Trace);
  ActionAssembler a;
  a.Push({30.0}).DefineFunction("", {}, tick).Push({2, Str("setInterval")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({50.0}).DefineFunction("", {}, timeout).Push({2, Str("setTimeout")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({Str("o"), Str("m")}).DefineFunction("", {"x"}, method).Push({1}).Do(Op::InitObject).Do(Op::SetVariable);
  a.Push({Str("argument"), 80.0, Str("m")}).GetVar("o").Push({4, Str("setTimeout")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({Str("id"), 40.0}).DefineFunction("", {}, timeout).Push({2, Str("setTimeout")}).Do(Op::CallFunction);
  a.Do(Op::SetVariable).GetVar("id").Push({1, Str("clearTimeout")}).Do(Op::CallFunction).Do(Op::Pop);
  EXPECT_EQ(Play(a, 8, 2), (std::vector<std::string>{"interval", "timeout", "interval", "argument", "interval"}));
}

TEST(SwfNatives, BuiltInsByTheirNativeNumbers) {
  struct Case {
    std::vector<PushValue> id;  // the arguments of ASnative
    std::vector<PushValue> args;
    const char* expected;       // what the function gives; "none" when ASnative gives undefined
  };
  const std::vector<Case> cases = {
      {{100.0, 0.0}, {Str("&")}, "%26"},                   // escape
      {{Str("100"), Str("1")}, {Str("%26")}, "&"},         // unescape, numbers as text
      {{100.0, 4294967298.0}, {Str("12px")}, "12"},        // parseInt: the index wraps as int32
      {{200.0, 0.0}, {-3.0}, "3"},                         // Math.abs
      {{200.0, 17.0}, {2.0, 10.0}, "1024"},                // Math.pow
      {{200.0, 50.0}, {1.0}, "NaN"},                       // Math has every number
      {{251.0, 14.0}, {80.0, 81.0}, "PQ"},                 // String.fromCharCode
      {{100.0}, {}, "none"},                               // two arguments, no fewer
      {{100.0, 0.0, 0.0}, {}, "none"},                     // nor more
      {{Str("one"), 0.0}, {}, "none"},                     // no class 0
      {{100.0, 65540.0}, {}, "none"},
  };
  ActionAssembler a;
  for (const auto& c : cases) {
    PushArgs(a, c.id);
    a.Push({Str("ASnative")}).Do(Op::CallFunction).StoreRegister(1).Do(Op::TypeOf).Push({Str("function")});
    a.Do(Op::StrictEquals).If("call" + std::to_string(&c - cases.data()));
    a.Trace(Str("none")).Jump("next" + std::to_string(&c - cases.data()));
    a.Label("call" + std::to_string(&c - cases.data()));
    PushArgs(a, c.args);
    a.Push({swfwriter::Reg(1), kUndefined}).Do(Op::CallMethod).Do(Op::Trace);
    a.Label("next" + std::to_string(&c - cases.data()));
  }
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.expected);
  EXPECT_EQ(Play(a, 8), expected);
}

TEST(SwfNatives, SetNativePutsARunOfNumbersOnAnObject) {
  // d.t is Date's getTime (103, 16): the names count from 15, the empty one
  // skips a number; a name for SWF 9 on is not made in an SWF 8 movie.
  ActionAssembler a;
  a.Push({Str("d"), 1234.0, 1, Str("Date")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Push({15.0, Str(",t,9late"), 103.0}).GetVar("d").Push({4, Str("ASSetNative")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({0}).GetVar("d").Push({Str("t")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("d").Push({Str("late")}).Do(Op::GetMember).Do(Op::Trace);
  a.Push({Str(" x,,y"), 200.0}).GetVar("d").Push({3, Str("ASSetNative")}).Do(Op::CallFunction).Do(Op::Pop);
  a.Push({-5.0, 1}).GetVar("d").Push({Str(" x")}).Do(Op::CallMethod).Do(Op::Trace);  // abs
  a.Push({4.0, 1.0, 2}).GetVar("d").Push({Str("y")}).Do(Op::CallMethod).Do(Op::Trace);  // max
  EXPECT_EQ(Play(a, 8), (std::vector<std::string>{"1234", "undefined", "5", "4"}));
}

TEST(SwfNatives, DatesInLocalTimeFollowTheTimeZone) {
  // Kathmandu is 5:45 ahead of UTC, with no summer time.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "Asia/Kathmandu", 1);
  tzset();
  ActionAssembler a;
  a.Push({Str("d"), 0.0, 1, Str("Date")}).Do(Op::NewObject).Do(Op::SetVariable);
  for (const char* getter : {"getHours", "getMinutes", "getTimezoneOffset", "toString"})
    a.Push({0}).GetVar("d").Push({Str(getter)}).Do(Op::CallMethod).Do(Op::Trace);
  a.Push({Str("d"), 1.0, 0.0, 2000.0, 3, Str("Date")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Push({0}).GetVar("d").Push({Str("getTime")}).Do(Op::CallMethod).Do(Op::Trace);
  const auto out = Play(a, 8);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(out, (std::vector<std::string>{"5", "45", "-345", "Thu Jan 1 05:45:00 GMT+0545 1970", "946664100000"}));
}

TEST(SwfNatives, DateSettersTakeTheFieldsAfterTheirsAndUtcMethods) {
  struct Step {
    const char* method;
    std::vector<PushValue> args;
    const char* expected;
  };
  const std::vector<Step> steps = {
      {"setUTCFullYear", {2001.0, 1.0, 3.0}, "981158400000"},  // 3 Feb 2001
      {"getUTCMonth", {}, "1"},
      {"getUTCDate", {}, "3"},
      {"getUTCDay", {}, "6"},
      {"setUTCHours", {25.0, 30.0}, "981250200000"},  // one day on, 01:30
      {"getUTCDate", {}, "4"},
      {"getUTCMinutes", {}, "30"},
      {"setUTCMonth", {14.0}, "1015205400000"},  // March of the next year
      {"getUTCFullYear", {}, "2002"},
      {"setUTCSeconds", {}, "NaN"},  // the value is missing
      {"setUTCMilliseconds", {5.0}, "5"},  // an invalid date starts from 0
      {"setTime", {8.64e15 + 1}, "NaN"},
      {"getUTCYear", {}, "NaN"},
  };
  ActionAssembler a;
  a.Push({Str("d"), 0.0, 1, Str("Date")}).Do(Op::NewObject).Do(Op::SetVariable);
  for (const auto& s : steps) {
    PushArgs(a, s.args);
    a.GetVar("d").Push({Str(s.method)}).Do(Op::CallMethod).Do(Op::Trace);
  }
  PushArgs(a, {99.0, 0.0});
  a.GetVar("Date").Push({Str("UTC")}).Do(Op::CallMethod).Do(Op::Trace);  // two-digit years are 19xx
  std::vector<std::string> expected;
  for (const auto& s : steps) expected.push_back(s.expected);
  expected.push_back("915148800000");
  EXPECT_EQ(Play(a, 8), expected);
}
