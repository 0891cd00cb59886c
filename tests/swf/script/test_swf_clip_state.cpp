// SPDX-License-Identifier: GPL-3.0-or-later
// Clips' own state and removal by script: swapDepths trades places with a
// text field or a button of the same clip, and removeMovieClip (or
// RemoveSprite) takes a text field or a button off the stage like a clip,
// from the depths scripts may remove from. _focusrect is the movie's on the
// root and each object's own elsewhere; a new clip's _lockroot, _url and
// the box of nothing; the focus rectangle shows as _focusrect says.
#include <gtest/gtest.h>

#include <functional>

#include "swf/SwfTestMovies.h"
#include "swf/script/MovieClip.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

std::vector<std::string> RunFrame(SwfWriter& w, const ActionAssembler& a) {
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  player->Start();
  return out;
}

// object.method(args...) with `count` arguments already pushed; the result
// stays on the stack.
void Call(ActionAssembler& a, const std::string& object, const std::string& method, int count) {
  a.Push({count}).GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
}

}  // namespace

TEST(SwfClipState, TextFieldsAndButtonsAreRemovedLikeClips) {
  SwfWriter w(100, 100, 10, 8);
  const auto square = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {square});
  inner.ShowFrame();
  swf::EditTextDef field;
  field.bounds = {0, 2000, 0, 400};
  field.text = "x";
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}}, {});
  const std::vector<std::pair<std::uint16_t, const char*>> placed = {
      {w.DefineSprite(inner), "clip"}, {w.DefineEditText(field), "txt"}, {button, "btn"}};
  for (std::uint16_t depth = 1; depth <= placed.size(); ++depth) {
    Placement pl{placed[depth - 1].first};
    pl.name = placed[depth - 1].second;
    w.Root().Place(depth, pl);
  }
  ActionAssembler a;
  // At its timeline depth the field stays.
  a.GetVar("txt").Do(Op::RemoveSprite);
  a.GetVar("txt").Do(Op::Trace);
  // Traded to script depth 0, it goes.
  a.Push({0.0, 1}).GetVar("clip").Push({Str("swapDepths")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("txt").Push({1}).GetVar("clip").Push({Str("swapDepths")}).Do(Op::CallMethod).Do(Op::Pop);
  Call(a, "txt", "getDepth", 0);
  a.Do(Op::Trace);
  a.GetVar("txt").Do(Op::RemoveSprite);
  a.GetVar("txt").Do(Op::Trace);
  // The button's object, taken before the trade, follows its button.
  a.Push({Str("b")}).GetVar("btn").Do(Op::SetVariable);
  a.Push({0.0, 1}).GetVar("clip").Push({Str("swapDepths")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("b").Push({1}).GetVar("clip").Push({Str("swapDepths")}).Do(Op::CallMethod).Do(Op::Pop);
  Call(a, "b", "getDepth", 0);
  a.Do(Op::Trace);
  // MovieClip.prototype.removeMovieClip.apply(b)
  a.GetVar("b").Push({1}).GetVar("MovieClip").Push({Str("prototype")}).Do(Op::GetMember);
  a.Push({Str("removeMovieClip")}).Do(Op::GetMember).Push({Str("apply")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("btn").Do(Op::Trace);
  Call(a, "clip", "getDepth", 0);
  a.Do(Op::Trace);
  const std::vector<std::string> expected = {"_level0.txt", "0", "undefined", "0", "undefined", "-16381"};
  EXPECT_EQ(RunFrame(w, a), expected);
}

TEST(SwfClipState, FocusRectIsTheMoviesOnTheRootAndEachObjectsOwnElsewhere) {
  struct Step {
    const char* target;  // "" sets the movie's by SetProperty
    std::function<void(ActionAssembler&)> value;
    const char* movie;  // _focusrect after it
    const char* clip;
  };
  const std::vector<Step> steps = {
      {nullptr, nullptr, "true", "null"},
      {"", [](ActionAssembler& a) { a.Push({Str("0")}); }, "false", "null"},
      {"", [](ActionAssembler& a) { a.Push({1}); }, "true", "null"},
      {"", [](ActionAssembler& a) { a.Push({Str("abc")}); }, "true", "null"},  // NaN leaves it
      {"", [](ActionAssembler& a) { a.Push({swfwriter::kNull}); }, "true", "null"},
      {"", [](ActionAssembler& a) { a.Push({0}).Do(Op::InitObject); }, "false", "null"},
      {"_root", [](ActionAssembler& a) { a.Push({true}); }, "true", "null"},
      {"clip", [](ActionAssembler& a) { a.Push({Str("0")}); }, "true", "true"},  // a non-empty text is true
      {"clip", [](ActionAssembler& a) { a.Push({0}); }, "true", "false"},
      {"clip", [](ActionAssembler& a) { a.Push({swfwriter::kUndefined}); }, "true", "null"},
  };
  SwfWriter w(100, 100, 10, 7);
  swfwriter::TimelineWriter inner;
  inner.ShowFrame();
  Placement pl{w.DefineSprite(inner)};
  pl.name = "clip";
  w.Root().Place(1, pl);
  ActionAssembler a;
  std::vector<std::string> expected;
  for (const Step& s : steps) {
    if (s.target && !*s.target) {
      a.Push({Str(""), 17});
      s.value(a);
      a.Do(Op::SetProperty);
    } else if (s.target) {
      a.GetVar(s.target).Push({Str("_focusrect")});
      s.value(a);
      a.Do(Op::SetMember);
    }
    a.GetVar("_focusrect").Do(Op::Trace);
    a.GetVar("clip").Push({Str("_focusrect")}).Do(Op::GetMember).Do(Op::Trace);
    expected.insert(expected.end(), {s.movie, s.clip});
  }
  EXPECT_EQ(RunFrame(w, a), expected);
  // Up to version 5 there is only the movie's, a number.
  ActionAssembler old;
  old.GetVar("_focusrect").Do(Op::Trace);
  EXPECT_EQ(TraceCode(old, 5), std::vector<std::string>{"1"});
}

TEST(SwfClipState, DefaultsOfANewClip) {
  SwfWriter w(100, 100, 10, 8);
  ActionAssembler a;
  a.Push({Str("mc"), 1, Str("mc"), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  a.GetVar("mc").Push({Str("_lockroot")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("mc").Push({Str("_lockroot"), Str("no")}).Do(Op::SetMember);
  a.GetVar("mc").Push({Str("_lockroot")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("mc").Push({Str("_url")}).Do(Op::GetMember).Do(Op::Trace);
  // The box of nothing: in its own space, and in the root's.
  for (const char* space : {"mc", "_root"}) {
    a.GetVar(space).Push({1}).GetVar("mc").Push({Str("getBounds")}).Do(Op::CallMethod);
    a.Push({Str("xMin")}).Do(Op::GetMember).Do(Op::Trace);
  }
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  player->SetFileName("lesson.swf");
  player->Start();
  const std::vector<std::string> expected = {"false", "true", "file:///lesson.swf", "6710886.35", "6710886.4"};
  EXPECT_EQ(out, expected);
}

TEST(SwfClipState, TheFocusRectangleFollowsFocusRect) {
  SwfWriter w(100, 100, 12, 8);
  const auto square = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  Placement pl{w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}}, {})};
  pl.name = "b";
  w.Root().Place(1, pl);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto player = TracingPlayer(w.Finish(), lines);
  player->Start();
  player->KeyDown(9, 9);  // Tab: the button
  ASSERT_TRUE(player->FocusRectangle());
  swf::avm1::Vm& vm = player->Script();
  swf::avm1::Object* root = player->RootObject();
  swf::avm1::Object* b = vm.Get(root, "b").AsObject();
  ASSERT_TRUE(b);
  using swf::avm1::Value;
  struct Case {
    Value own, movie;
    bool shown;
  };
  const std::vector<Case> cases = {{Value(false), Value(true), false},
                                   {Value::Null(), Value(true), true},
                                   {Value::Null(), Value(false), false},
                                   {Value(true), Value(false), true}};
  for (const Case& c : cases) {
    vm.Set(b, "_focusrect", c.own);
    vm.Set(root, "_focusrect", c.movie);
    EXPECT_EQ(player->FocusRectangle().has_value(), c.shown) << vm.ToString(c.own) << " " << vm.ToString(c.movie);
  }
}
