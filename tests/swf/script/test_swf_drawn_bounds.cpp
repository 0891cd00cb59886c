// SPDX-License-Identifier: GPL-3.0-or-later
// Bounds as scripts see them: what scripts draw is kept in whole twips (a
// square too small for one twip has no size, and _width/_height cannot
// scale a clip of no size); hitTest's points and targets.
#include <gtest/gtest.h>

#include <limits>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// clip.method(args) with the result dropped.
void Call(ActionAssembler& a, const std::string& clip, const std::string& method, const std::vector<PushValue>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())});
  a.GetVar(clip).Push({Str(method)}).Do(Op::CallMethod).Do(Op::Pop);
}

// "_width _height" of the clip.
void TraceSize(ActionAssembler& a, const std::string& clip) {
  a.GetVar(clip).Push({Str("_width")}).Do(Op::GetMember).Push({Str(" ")}).Do(Op::Add2);
  a.GetVar(clip).Push({Str("_height")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
}

}  // namespace

TEST(SwfDrawnBounds, DrawingsKeepWholeTwips) {
  struct Case {
    double side;  // pixels; 0: nothing drawn
    const char* drawn;
    const char* set;  // after _width = _height = 100
  };
  const std::vector<Case> cases = {
      {0, "0 0", "0 0"},
      {std::numeric_limits<double>::denorm_min(), "0 0", "0 0"},
      {50, "50 50", "100 100"},
  };
  ActionAssembler a;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "c" + std::to_string(i);
    a.Push({static_cast<int>(i) + 1, Str(name), 2, Str("_root")}).Do(Op::GetVariable);
    a.Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
    if (cases[i].side > 0) {
      const double s = cases[i].side;
      Call(a, name, "beginFill", {0xFF0000});
      Call(a, name, "moveTo", {0.0, 0.0});
      for (const auto& [x, y] : std::vector<std::pair<double, double>>{{s, 0}, {s, s}, {0, s}, {0, 0}})
        Call(a, name, "lineTo", {x, y});
      Call(a, name, "endFill", {});
    }
    TraceSize(a, name);
    a.GetVar(name).Push({Str("_width"), 100}).Do(Op::SetMember);
    a.GetVar(name).Push({Str("_height"), 100}).Do(Op::SetMember);
    TraceSize(a, name);
  }
  SwfWriter w(40, 40, 10, 8);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  TracingPlayer(w.Finish(), out)->Start();
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.insert(expected.end(), {c.drawn, c.set});
  EXPECT_EQ(out, expected);
}

// hitTest: a point is in the root's coordinates (its own transform takes it
// to the stage); another clip may be given by its target path.
TEST(SwfDrawnBounds, HitTestTakesRootPointsAndTargetPaths) {
  SwfWriter w(400, 100, 10, 8);
  const auto square = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {square});
  inner.ShowFrame();
  const auto clip = w.DefineSprite(inner);
  Placement a{clip}, b{clip, Translate(5, 5)}, c{clip, Translate(50, 50)};
  a.name = "a", b.name = "b", c.name = "c";
  w.Root().Place(1, a);
  w.Root().Place(2, b);
  w.Root().Place(3, c);
  const std::vector<std::pair<std::vector<PushValue>, const char*>> cases = {
      {{5, 5}, "true"},      // on the stage at (105, 5)
      {{105, 5}, "false"},   // on the stage at (205, 5)
      {{Str("../b")}, "true"},  // from the clip; boxes overlap
      {{Str("../c")}, "false"},
      {{Str("b")}, "false"},    // a.b: none
      {{Str("/")}, "true"},  // the root holds it
      {{Str("_root.b")}, "true"},
      {{Str("")}, "false"},
      {{Str("nothing")}, "false"},
  };
  ActionAssembler s;
  s.GetVar("_root").Push({Str("_x"), 100}).Do(Op::SetMember);
  for (const auto& [args, expected] : cases) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) s.Push({*it});
    s.Push({static_cast<int>(args.size())}).GetVar("a").Push({Str("hitTest")}).Do(Op::CallMethod).Do(Op::Trace);
  }
  w.Root().DoAction(s);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  TracingPlayer(w.Finish(), out)->Start();
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  EXPECT_EQ(out, expected);
}
