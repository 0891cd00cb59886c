// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's pointer and keys on links, buttons and the focus: a click on
// a link of a field ("asfunction:" calls a function of the movie), a button
// among the parts of another button, which button a key press goes to, a
// press carried onto a menu from outside, what a focus move rolls over and
// which fields a click focuses.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/ui/SwfTextMeasure.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::FontOutlines;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// trace(label + arg + " " + (this == expected)), the function's argument
// named `arg`.
ActionAssembler TraceCall(const std::string& label, const std::string& expected) {
  ActionAssembler a;
  a.Push({Str(label)}).GetVar("arg").Do(Op::Add2).Push({Str(" ")}).Do(Op::Add2);
  a.GetVar("this").GetVar(expected).Do(Op::Equals2).Do(Op::Add2).Do(Op::Trace);
  return a;
}

// Calls `object.method(args)`, the result left on the stack.
ActionAssembler& Call(ActionAssembler& a, const std::string& object, const std::string& method,
                      std::vector<PushValue> args = {}) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
  return a;
}

// object[name] = function () { trace(text); }
void Tracing(ActionAssembler& a, const std::string& object, const std::string& name, const std::string& text) {
  ActionAssembler body;
  body.Trace(Str(text));
  a.GetVar(object).Push({Str(name)}).DefineFunction("", {}, body).Do(Op::SetMember);
}

// A clip `name` at `depth` drawn as a 20 x 20 square at (x, y).
void Square(ActionAssembler& a, const std::string& name, int depth, double x, double y) {
  Call(a, "_root", "createEmptyMovieClip", {Str(name), depth}).Do(Op::Pop);
  Call(a, name, "beginFill", {0xFF0000}).Do(Op::Pop);
  Call(a, name, "moveTo", {0, 0}).Do(Op::Pop);
  for (const auto& [px, py] : std::vector<std::pair<int, int>>{{20, 0}, {20, 20}, {0, 20}, {0, 0}})
    Call(a, name, "lineTo", {px, py}).Do(Op::Pop);
  a.SetVar(name + "._x", x).SetVar(name + "._y", y);
}

std::unique_ptr<swf::MoviePlayer> PlayCode(const ActionAssembler& code, std::vector<std::string>& out) {
  SwfWriter w(200, 100, 12, 8);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  auto player = TracingPlayer(w.Finish(), out);
  player->Start();
  return player;
}

}  // namespace

TEST(SwfInputLinks, AClickOnALinkCallsItsFunctionFromTheFieldsClip) {
  SwfWriter w(200, 120, 12, 8);
  const auto font = w.DefineFont2(BlocksFont());
  // One link a line, each line 20 pixels high from y = 12 in the clip at (0, 0).
  swf::EditTextDef d;
  d.bounds = {0, 3600, 0, 2000};
  d.font = font;
  d.height = 400;
  d.useOutlines = true;
  d.readOnly = true;
  d.noSelect = true;  // links act in fields that cannot be selected too
  d.multiline = true;
  d.html = true;
  d.text =
      "<p><a href='asfunction:f,one, two'>AAA</a> AAA</p>"
      "<p><a href='ASFUNCTION:g'>AAA</a></p>"
      "<p><a href='asfunction:t.h,a,b'>AAA</a></p>"
      "<p><a href='asfunction:'>AAA</a></p>";
  const auto field = w.DefineEditText(d);
  swfwriter::TimelineWriter inner;
  Placement fp{field, Translate(10, 10)};
  fp.name = "t";
  inner.Place(1, fp);
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  Placement cp{sprite, Translate(0, 0)};
  cp.name = "c";
  w.Root().Place(1, cp);
  ActionAssembler a;
  // f on the field's clip, g only on _global (a g of _root is not it), h on the field.
  a.GetVar("c").Push({Str("f")}).DefineFunction("", {"arg"}, TraceCall("f ", "c")).Do(Op::SetMember);
  a.GetVar("_global").Push({Str("g")}).DefineFunction("", {"arg"}, TraceCall("g ", "_global")).Do(Op::SetMember);
  a.GetVar("_root").Push({Str("g")}).DefineFunction("", {"arg"}, TraceCall("root g ", "_root")).Do(Op::SetMember);
  a.GetVar("c.t").Push({Str("h")}).DefineFunction("", {"arg"}, TraceCall("h ", "c.t")).Do(Op::SetMember);
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> out;
  const auto player = TracingPlayer(movie, out);
  player->SetTextMeasure(std::make_shared<EditTextMeasure>(movie));
  player->Start();
  auto click = [&](double x, double y) {
    player->PointerMove(x * 20, y * 20);
    player->PointerDown();
    player->PointerUp();
  };
  const std::vector<std::pair<std::pair<double, double>, std::vector<std::string>>> cases = {
      {{20, 22}, {"f one, two true"}},  // everything after the first comma is the one argument
      {{60, 22}, {}},                   // text of no link
      {{20, 42}, {"g undefined true"}},
      {{20, 62}, {"h a,b true"}},
      {{20, 82}, {}},  // no function named
  };
  for (const auto& [at, expected] : cases) {
    out.clear();
    click(at.first, at.second);
    EXPECT_EQ(out, expected) << at.first << "," << at.second;
  }
  // Over a link the pointer is a hand.
  player->PointerMove(20 * 20, 22 * 20);
  EXPECT_TRUE(player->PointerShowsHand());
  player->PointerMove(60 * 20, 22 * 20);
  EXPECT_FALSE(player->PointerShowsHand());
}

TEST(SwfInputKeys, AButtonInsideAButtonTakesThePointerAndOneButtonTakesAKey) {
  SwfWriter w(100, 100, 12, 8);
  const auto square = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  // keyPress "<Enter>" is key 13 in bits 9 to 15; press is bit 2.
  auto traced = [](const std::string& text) {
    ActionAssembler a;
    a.GetVar("this").Push({Str(text)}).Do(Op::Add2).Do(Op::Trace);
    return a.Code();
  };
  constexpr std::uint16_t kPress = 4, kEnter = 13 << 9;
  const auto innerButton = w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}},
                                           {{kPress, traced(" inner press")}, {kEnter, traced(" inner enter")}});
  const auto outerButton = w.DefineButton2({{1 | 2 | 4 | 8, innerButton, 1, {}, {}}},
                                           {{kPress, traced(" outer press")}, {kEnter, traced(" outer enter")}});
  // A second button of its own with the same key, later on the stage.
  const auto other = w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}}, {{kEnter, traced(" other enter")}});
  Placement outer{outerButton, Translate(10, 10)};
  outer.name = "b";
  w.Root().Place(1, outer);
  w.Root().Place(2, {other, Translate(60, 60)});
  ActionAssembler stop;
  stop.Do(Op::Stop);
  w.Root().DoAction(stop);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  player->Start();
  player->PointerMove(15 * 20, 15 * 20);
  player->PointerDown();
  player->PointerUp();
  player->KeyDown(13, 13);
  player->KeyUp(13);
  // The inner button's actions run with the outer button as their clip.
  EXPECT_EQ(out, (std::vector<std::string>{"_level0.b inner press", "_level0 outer enter"}));
}

TEST(SwfInputPointer, AMenuClipTakesAPressHeldFromOutsideEverything) {
  ActionAssembler a;
  Square(a, "m", 1, 100, 10);
  a.SetVar("m.trackAsMenu", true);
  Square(a, "n", 2, 150, 10);  // no menu: it does not take the press
  for (const char* c : {"m", "n"})
    for (const char* h : {"onDragOver", "onRelease", "onPress"}) Tracing(a, c, h, std::string(c) + " " + h);
  std::vector<std::string> out;
  const auto player = PlayCode(a, out);
  player->PointerMove(5 * 20, 5 * 20);
  player->PointerDown();
  player->PointerMove(160 * 20, 15 * 20);  // over n
  player->PointerMove(110 * 20, 15 * 20);  // over m
  player->PointerUp();
  EXPECT_EQ(out, (std::vector<std::string>{"m onDragOver", "m onRelease"}));
}

TEST(SwfInputFocus, WhatTheFocusMovesToRollsOverOnceTheScriptsAreDone) {
  ActionAssembler a;
  Square(a, "b1", 1, 10, 10);
  Square(a, "b2", 2, 50, 10);
  for (const char* c : {"b1", "b2"}) {
    Tracing(a, c, "onRollOver", std::string(c) + " over");
    Tracing(a, c, "onRollOut", std::string(c) + " out");
    Tracing(a, c, "onPress", std::string(c) + " press");
  }
  Call(a, "_root", "createTextField", {Str("t"), 3, 100, 10, 40, 20}).Do(Op::Pop);
  a.SetVar("t.type", Str("input"));
  // In turn: a clip, a field (nothing rolls over), another clip.
  for (const char* target : {"b1", "t", "b2"}) Call(a, "Selection", "setFocus", {Str(target)}).Do(Op::Pop);
  a.Trace(Str("end"));
  std::vector<std::string> out;
  const auto player = PlayCode(a, out);
  EXPECT_EQ(out, (std::vector<std::string>{"end", "b1 over", "b1 out", "b2 over"}));
  // The focus leaving the field for a press on b1 rolls out what the pointer is over.
  player->PointerMove(110 * 20, 15 * 20);
  player->PointerDown();
  player->PointerUp();
  player->PointerMove(15 * 20, 15 * 20);
  out.clear();
  player->PointerDown();
  EXPECT_EQ(out, (std::vector<std::string>{"b1 press", "b1 out"}));
}

TEST(SwfInputFocus, AClickFocusesOnlyAFieldThatCanBeSelected) {
  const struct {
    const char* type;
    bool selectable;
    const char* focus;
  } cases[] = {
      {"input", true, "_level0.t"},
      {"input", false, nullptr},  // typed into only once Tab or a script gives it the focus
      {"dynamic", true, "_level0.t"},
      {"dynamic", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.selectable ? " selectable" : ""));
    ActionAssembler a;
    Call(a, "_root", "createTextField", {Str("t"), 1, 10, 10, 40, 20}).Do(Op::Pop);
    a.SetVar("t.type", Str(c.type)).SetVar("t.selectable", c.selectable);
    a.Push({Str("l"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
    ActionAssembler heard;
    heard.GetVar("now").Do(Op::Trace);
    a.GetVar("l").Push({Str("onSetFocus")}).DefineFunction("", {"was", "now"}, heard).Do(Op::SetMember);
    a.GetVar("l").Push({1}).GetVar("Selection").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
    std::vector<std::string> out;
    const auto player = PlayCode(a, out);
    player->PointerMove(20 * 20, 20 * 20);
    player->PointerDown();
    player->PointerUp();
    EXPECT_EQ(out, c.focus ? std::vector<std::string>{c.focus} : std::vector<std::string>{});
  }
}
