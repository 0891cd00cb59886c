// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which a frame's scripts run: its DoAction blocks and the
// first frames of the clips it places in the order of the frame's tags,
// on one stack; the clips' initialize events before their construct events;
// only the events a placement says its clip hears; a goto past the last
// frame; clips compared by their target paths.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

std::vector<std::string> PlayMovie(const Bytes& movie, int frames) {
  std::vector<std::string> lines;
  auto p = TracingPlayer(movie, lines);
  p->Start();
  for (int i = 1; i < frames; ++i) p->Tick();
  return lines;
}

// A block that traces what the block before it left on the stack and
// leaves its own name there.
ActionAssembler Relay(const std::string& name) {
  ActionAssembler a;
  a.Do(Op::Trace).Push({Str(name)});
  return a;
}

ActionAssembler TraceName(const std::string& prefix) {
  ActionAssembler a;
  a.Push({Str(prefix)}).GetVar("this").Push({Str("_name")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
  return a;
}

}  // namespace

TEST(SwfFrameOrder, BlocksAndPlacedClipsRunInTagOrderOnOneStack) {
  // Two blocks, a clip whose first frame has two blocks, a third block: a
  // frame entered first, later (its stack starts empty), by a goto forward,
  // and by a goto back to it after the clip has gone (the clip made anew).
  enum Entry { First, Later, GotoForward, GotoBack };
  const std::vector<std::string> once{"undefined", "root 1", "root 2", "child 1", "child 2"};
  for (const Entry entry : {First, Later, GotoForward, GotoBack}) {
    SwfWriter w(100, 100, 10, 8);
    swfwriter::TimelineWriter inner;
    inner.DoAction(Relay("child 1"));
    inner.DoAction(Relay("child 2"));
    inner.ShowFrame();
    const auto sprite = w.DefineSprite(inner);
    auto& root = w.Root();
    auto gotoAndStop = [&root](int frame) {
      ActionAssembler a;
      a.Push({frame}).GotoFrame2(false);
      root.DoAction(a);
    };
    if (entry == Later) root.ShowFrame();
    if (entry == GotoForward) {
      gotoAndStop(3);
      root.ShowFrame();
      root.ShowFrame();
    }
    root.DoAction(Relay("root 1"));
    root.DoAction(Relay("root 2"));
    root.Place(1, {sprite});
    ActionAssembler last = Relay("root 3");
    if (entry != GotoBack) last.Do(Op::Stop);
    root.DoAction(last);
    root.ShowFrame();
    if (entry == GotoBack) {
      root.Remove(1);
      gotoAndStop(1);
      root.ShowFrame();
    }
    std::vector<std::string> expected = once;
    if (entry == GotoBack) expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(PlayMovie(w.Finish(), entry == Later || entry == GotoBack ? 2 : 1), expected) << entry;
  }
}

TEST(SwfFrameOrder, ClipsHearTheEventsTheirPlacementListsAndInitializeTogether) {
  namespace ev = swf::avm1;
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.DoAction(TraceName("frame of "));
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  auto trace = [](const std::string& text) {
    ActionAssembler a;
    a.Trace(Str(text));
    return a.Finish();
  };
  // The same records for each clip; what each hears differs.
  const std::uint32_t heard[] = {ev::kEventInitialize | ev::kEventConstruct | ev::kEventEnterFrame,
                                 ev::kEventInitialize, 0};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "mc" + std::to_string(i + 1);
    swfwriter::Placement p(sprite);
    p.name = name;
    p.clipActions = {{ev::kEventInitialize | ev::kEventConstruct, 0, trace(name + " initialize+construct")},
                     {ev::kEventInitialize, 0, trace(name + " initialize")},
                     {ev::kEventConstruct, 0, trace(name + " construct")},
                     {ev::kEventEnterFrame, 0, trace(name + " enterFrame")}};
    p.heardEvents = heard[i];
    w.Root().Place(static_cast<std::uint16_t>(i + 1), p);
  }
  w.Root().ShowFrame();
  ActionAssembler stop;
  stop.Do(Op::Stop);
  w.Root().DoAction(stop);
  w.Root().ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 2),
            (std::vector<std::string>{"mc1 initialize+construct", "mc1 initialize", "mc2 initialize+construct",
                                      "mc2 initialize", "mc1 initialize+construct", "mc1 construct", "frame of mc1",
                                      "frame of mc2", "frame of mc3", "mc1 enterFrame"}));
}

TEST(SwfFrameOrder, AGotoPastTheLastFrameShowsItWithoutItsActions) {
  struct Case {
    double target;  // as gotoAndStop takes it, from 1
    std::vector<std::string> expected;
  } cases[] = {{2, {"2", "frame 2"}}, {3, {"3", "frame 3"}}, {4, {"3"}}, {1000, {"3"}}};
  for (const auto& c : cases) {
    SwfWriter w(100, 100, 10, 8);
    auto& root = w.Root();
    ActionAssembler go;
    go.Push({c.target}).GotoFrame2(false).Push({Str(""), 4}).Do(Op::GetProperty).Do(Op::Trace);
    root.DoAction(go);
    root.ShowFrame();
    for (const char* text : {"frame 2", "frame 3"}) {
      ActionAssembler a;
      a.Trace(Str(text));
      root.DoAction(a);
      root.ShowFrame();
    }
    EXPECT_EQ(PlayMovie(w.Finish(), 1), c.expected) << c.target;
  }
}

TEST(SwfFrameOrder, TwoClipsAtOneTargetPathAreOneValue) {
  // Clips made at depths 1 and 2 under one name, a third under another:
  // what === and == say of the first and each other, then of the first and
  // the second once the second has gone (a reference to a removed clip
  // reaches the clip at its path: the first).
  ActionAssembler a;
  auto make = [&a](const char* name, int depth) {
    a.Push({depth, Str(name), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  };
  auto at = [&a](int depth) {
    a.Push({depth, 1}).GetVar("_root").Push({Str("getInstanceAtDepth")}).Do(Op::CallMethod);
  };
  make("twin", 1);
  make("twin", 2);
  make("other", 3);
  for (const int other : {2, 3}) {
    at(1), at(other), a.Do(Op::StrictEquals).Do(Op::Trace);
    at(1), at(other), a.Do(Op::Equals2).Do(Op::Trace);
  }
  at(2), a.Push({Str("getDepth")}).Do(Op::CallMethod).Do(Op::Trace);  // still a clip of its own
  at(1), a.Push({0}), at(2), a.StoreRegister(1).Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({swfwriter::Reg(1)}).Do(Op::StrictEquals).Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 8), (std::vector<std::string>{"true", "true", "false", "false", "2", "true"}));
}
