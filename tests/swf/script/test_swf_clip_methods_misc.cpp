// SPDX-License-Identifier: GPL-3.0-or-later
// Player objects' smaller rules: what setMask answers for each kind of
// argument, the order in which a menu item's properties are listed, and
// which values of a button's enabled keep it from being pressed, and the
// text snapshot's methods, which SWF 5 movies list but cannot call.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kNull;
using swfwriter::kUndefined;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

// The trace lines of a one-frame movie (SWF 8 unless told) running `code`.
std::vector<std::string> TraceRun(const ActionAssembler& code, int version = 8) {
  SwfWriter w(100, 100, 10, version);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  // Start runs the first frame's block, so the lines are in `out` without a Tick.
  p->Start();
  return out;
}

// name = _root.createEmptyMovieClip(name, depth)
void NewClip(ActionAssembler& a, const std::string& name, int depth) {
  // The first name stays at the bottom of the stack for SetVariable. Above it the arguments go in
  // last first, so depth precedes the name, then their count 2, the object and the method name.
  a.Push({Str(name), depth, Str(name), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
}

struct MaskCase {
  // The count must end up on top, since the caller pushes only the object and method name after
  // it.
  std::function<void(ActionAssembler&)> args;  // pushes the arguments and their count
  const char* result;
};

}  // namespace

TEST(ClipMethodsMisc, SetMaskAnswersByArgument) {
  const std::vector<MaskCase> cases = {
      {[](ActionAssembler& a) { a.GetVar("m").Push({1}); }, "true"},
      {[](ActionAssembler& a) { a.Push({Str("m"), 1}); }, "true"},          // a path from the script's target
      {[](ActionAssembler& a) { a.Push({Str("_root.m"), 1}); }, "true"},
      {[](ActionAssembler& a) { a.Push({Str("nothing"), 1}); }, "false"},   // names no clip
      {[](ActionAssembler& a) { a.Push({0}).Do(Op::InitObject).Push({1}); }, "false"},  // no clip
      {[](ActionAssembler& a) { a.Push({kNull, 1}); }, "true"},             // takes the mask away
      {[](ActionAssembler& a) { a.Push({kUndefined, 1}); }, "true"},
      {[](ActionAssembler& a) { a.Push({0}); }, "undefined"},               // no argument
  };
  for (const MaskCase& c : cases) {
    ActionAssembler a;
    NewClip(a, "clip", 1);
    NewClip(a, "m", 2);
    // CallMethod pops the method name, the object, the count and then the arguments, so these have
    // to be pushed before `clip`.
    c.args(a);
    // Trace takes the return value off the stack, so no Pop follows.
    a.GetVar("clip").Push({Str("setMask")}).Do(Op::CallMethod).Do(Op::Trace);
    EXPECT_EQ(TraceRun(a), (std::vector<std::string>{c.result})) << c.result;
  }
}

TEST(ClipMethodsMisc, MenuItemListsVisibleFirst) {
  ActionAssembler a;
  // Arguments are pushed in reverse: "caption" is the first one and the plain string "f" stands
  // where the handler goes.
  a.Push({Str("item"), Str("f"), Str("caption"), 2, Str("ContextMenuItem")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.GetVar("item").Do(Op::Enumerate2);
  // Enumerate2 leaves the names on the stack above a null. StoreRegister copies the top without
  // popping it and Equals2 then consumes it, so each round uses up one entry and the null ends the
  // loop.
  a.Label("next").StoreRegister(0).Push({kNull}).Do(Op::Equals2).If("done");
  a.Push({Reg(0)}).Do(Op::Trace).Jump("next");
  a.Label("done");
  EXPECT_EQ(TraceRun(a), (std::vector<std::string>{"visible", "enabled", "separatorBefore", "onSelect", "caption"}));
}

TEST(ClipMethodsMisc, ButtonEnabledIsListedAndOnlyFalseValuesDisable) {
  ActionAssembler names;
  names.GetVar("Button").Push({Str("prototype")}).Do(Op::GetMember).Do(Op::Enumerate2);
  names.Label("next").StoreRegister(0).Push({kNull}).Do(Op::Equals2).If("done");
  names.Push({Reg(0)}).Do(Op::Trace).Jump("next");
  names.Label("done");
  const std::vector<std::string> listed = TraceRun(names);
  // Only presence is checked here, so other listed names and their order do not matter.
  EXPECT_NE(std::find(listed.begin(), listed.end(), "enabled"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "useHandCursor"), listed.end());

  struct Case {
    swfwriter::PushValue enabled;
    bool pressed;
  };
  // undefined leaves the button pressable although it is no true value, while 0 and empty text act
  // like false.
  const std::vector<Case> cases = {{true, true}, {kUndefined, true}, {false, false}, {0, false}, {Str(""), false}};
  for (const Case& c : cases) {
    SwfWriter w(60, 40, 10, 8);
    const auto up = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
    ActionAssembler press;
    press.Trace(Str("press"));
    // The square serves all four button states, the hit area included, so the pointer can find the
    // button.
    const auto button = w.DefineButton2({{1 | 2 | 4 | 8, up, 1, {}, {}}}, {{swf::kButtonPress, press.Finish()}});
    Placement b{button, Translate(10, 10)};
    b.name = "b";
    w.Root().Place(1, b);
    ActionAssembler set;
    set.GetVar("b").Push({Str("enabled"), c.enabled}).Do(Op::SetMember).Do(Op::Stop);
    w.Root().DoAction(set);
    w.Root().ShowFrame();
    std::vector<std::string> out;
    const auto p = TracingPlayer(w.Finish(), out);
    p->Start();
    // Pointer positions are in twips, 20 to a pixel: 15 * 20 = 300 is pixel 15, inside the square
    // that the placement moved to 10..30. Start comes first so that `enabled` is already set.
    p->PointerMove(15 * 20, 15 * 20);
    p->PointerDown();
    p->PointerUp();
    // The whole output is compared, so a second press or a line from the release would fail too.
    EXPECT_EQ(out, c.pressed ? std::vector<std::string>{"press"} : std::vector<std::string>{}) << c.pressed;
  }
}

TEST(ClipMethodsMisc, TextSnapshotMethodsFromSwf6) {
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {5, {"undefined", "getCount", "test", "undefined"}},
      {6, {"function", "getCount", "test", "function"}},
  };
  for (const auto& [version, lines] : cases) {
    ActionAssembler a;
    a.Push({Str("o"), 0, Str("TextSnapshot")}).Do(Op::NewObject).Do(Op::SetVariable);
    a.GetVar("o").Push({Str("getCount")}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
    // The listing runs before the script writes its own getCount, so the name found here is the
    // built-in one.
    a.GetVar("o").Do(Op::Enumerate2);
    a.Label("next").StoreRegister(0).Push({kNull}).Do(Op::Equals2).If("done");
    // Names other than getCount go straight back for the next entry, which keeps the expected
    // lines independent of the other methods.
    a.Push({Reg(0), Str("getCount")}).Do(Op::Equals2).Do(Op::Not).If("next");
    a.Push({Reg(0)}).Do(Op::Trace).Jump("next");
    a.Label("done");
    a.GetVar("o").Push({Str("getCount"), Str("test")}).Do(Op::SetMember);
    a.GetVar("o").Push({Str("getCount")}).Do(Op::GetMember).Do(Op::Trace);
    // Delete removes just the value written above. The last read then shows the built-in again: a
    // function in SWF 6, undefined in SWF 5.
    a.GetVar("o").Push({Str("getCount")}).Do(Op::Delete).Do(Op::Pop);
    a.GetVar("o").Push({Str("getCount")}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
    EXPECT_EQ(TraceRun(a, version), lines) << version;
  }
}
