// SPDX-License-Identifier: GPL-3.0-or-later
// Clips the timeline removes: one with unload handlers (its own or of a clip
// inside it) stays on stage for the rest of the frame at depth
// -16385 - its file depth, its unload events running in the frame's order
// (a removal before the frame's script runs its events first); it is gone
// the next frame. A clip without handlers goes at once.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

TEST(SwfUnload, ClipsWithUnloadHandlersLeaveWithTheNextFrame) {
  SwfWriter w(60, 40, 10, 8);
  const auto square = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {square});
  inner.ShowFrame();
  const auto clip = w.DefineSprite(inner);
  // Clips at depths 1 to 4: `a` with onClipEvent(unload), `b` with onUnload
  // set by script, `c` without handlers, `d` holding a clip with onUnload.
  struct Case {
    std::uint16_t depth;
    const char* name;
    bool afterScript;  // removed after the frame's DoAction
  };
  const std::vector<Case> cases = {{1, "a", true}, {2, "b", false}, {3, "c", false}, {4, "d", false}};
  swfwriter::TimelineWriter holder;
  Placement innerPl{clip};
  innerPl.name = "e";
  holder.Place(1, innerPl);
  holder.ShowFrame();
  const auto holderId = w.DefineSprite(holder);
  for (const auto& c : cases) {
    Placement pl{c.depth == 4 ? holderId : clip};
    pl.name = c.name;
    if (c.depth == 1) pl.clipActions = {{swf::avm1::kEventUnload, 0, ActionAssembler().Trace(Str("unload a")).Finish()}};
    w.Root().Place(c.depth, pl);
  }
  ActionAssembler first, onUnloadB, onUnloadE;
  onUnloadB.Trace(Str("unload b"));
  onUnloadE.Push({Str("unload ")}).GetVar("this").Do(Op::TargetPath).Do(Op::Add2).Do(Op::Trace);
  first.GetVar("b").Push({Str("onUnload")}).DefineFunction("", {}, onUnloadB).Do(Op::SetMember);
  first.GetVar("d.e").Push({Str("onUnload")}).DefineFunction("", {}, onUnloadE).Do(Op::SetMember);
  w.Root().DoAction(first);
  w.Root().ShowFrame();
  // The frame's script reports each clip's depth (undefined once gone); the
  // removals are made before any of it runs, wherever their tags are.
  auto report = [&](const char* title) {
    ActionAssembler a;
    a.Trace(Str(title));
    for (const auto& c : cases)
      a.Push({Str(std::string(c.name) + " "), 0.0}).GetVar(c.name).Push({Str("getDepth")}).Do(Op::CallMethod)
          .Do(Op::Add2).Do(Op::Trace);
    return a;
  };
  for (const auto& c : cases)
    if (!c.afterScript) w.Root().Remove(c.depth);
  w.Root().DoAction(report("frame 2"));
  for (const auto& c : cases)
    if (c.afterScript) w.Root().Remove(c.depth);
  w.Root().ShowFrame();
  ActionAssembler last = report("frame 3");
  last.Do(Op::Stop);
  w.Root().DoAction(last);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  player->Start();
  player->Tick();
  player->Tick();
  EXPECT_EQ(out, Lines({"unload b", "unload _level0.d.e", "frame 2", "a -16386", "b -16387", "c undefined",
                        "d -16389", "unload a", "frame 3", "a undefined", "b undefined", "c undefined",
                        "d undefined"}));
}
