// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons as containers: the characters of the state a button shows are its
// children, the clips among them script objects with names and timelines
// of their own, drawn as they stand; another state brings its own parts.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

TEST(SwfButtons, TheClipsOfAStateAreTheButtonsChildren) {
  SwfWriter w(60, 40, 10, 6);
  w.SetBackground({255, 255, 255, 255});
  const auto red = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  const auto green = SolidRect(w, 0, 0, 20, 20, {0, 160, 0, 255});
  // A clip of two frames: its first traces itself and sets onEnterFrame.
  swfwriter::TimelineWriter inner;
  ActionAssembler onEnter;
  onEnter.Push({Str("enterFrame ")}).GetVar("this").Push({Str("_name")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
  ActionAssembler first;
  first.GetVar("this").Do(Op::Trace);
  first.GetVar("this").Push({Str("onEnterFrame")}).DefineFunction("", {}, onEnter).Do(Op::SetMember);
  inner.DoAction(first);
  inner.Place(1, {red, Translate(0, 0)});
  inner.ShowFrame();
  inner.ShowFrame();
  const auto clip = w.DefineSprite(inner);
  // Up: the clip; over: a green square; hit: the square.
  const auto button = w.DefineButton2({{1, clip, 1, {}, {}}, {2 | 8, green, 2, {}, {}}}, {});
  Placement pl{button, Translate(10, 10)};
  pl.name = "b";
  w.Root().Place(1, pl);
  w.Root().ShowFrame();
  // What scripts see of the button and its part.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"b.instance1", "_level0.b.instance1"},  // named from the counter, reached through the button
      {"b.instance1._parent", "_level0.b"},
      {"b.instance1._target", "/b/instance1"},
      {"b._width", "10"},  // the parts of the state shown
      {"b.instance1._width", "10"},
  };
  ActionAssembler second;
  for (const auto& [expr, expected] : cases) second.GetVar(expr).Do(Op::Trace);
  second.GetVar("b.instance1._parent").Do(Op::TypeOf).Do(Op::Trace);  // the button, not a clip
  second.Do(Op::Stop);
  w.Root().DoAction(second);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> out;
  const auto player = TracingPlayer(movie, out);
  swf::MoviePlayer& p = *player;
  p.Start();
  EXPECT_EQ(out, (std::vector<std::string>{"_level0.b.instance1"}));
  out.clear();
  p.Tick();
  std::vector<std::string> expected{"enterFrame instance1"};
  for (const auto& c : cases) expected.push_back(c.second);
  expected.push_back("object");
  EXPECT_EQ(out, expected);
  // Drawn as the clip stands; over the button, the over state's part
  // replaces it and the clip leaves the stage.
  SwfRenderer r(movie);
  auto pixel = [&](int x, int y) { return At(r.Render(p.State(), QSize(60, 40), true), x, y); };
  EXPECT_EQ(pixel(15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(pixel(25, 25), qRgb(255, 255, 255));
  p.PointerMove(15 * 20, 15 * 20);
  EXPECT_EQ(pixel(25, 25), qRgb(0, 160, 0));
  out.clear();
  p.Tick();
  p.PointerMove(55 * 20, 35 * 20);  // back to the up state: a new clip
  p.Tick();
  EXPECT_EQ(out, (std::vector<std::string>{"_level0.b.instance2", "enterFrame instance2"}));
  EXPECT_EQ(pixel(15, 15), qRgb(255, 0, 0));
}
