// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's actions take their place among its tags: the frames of the
// clips placed before the frame's first DoAction run before its actions,
// those of the clips placed after it run after them, on the first frame
// as on any later one.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swfwriter::ActionAssembler;
using swfwriter::Str;

TEST(SwfFrameOrder, ClipsPlacedBeforeTheScriptRunTheirFramesFirst) {
  struct Case {
    bool secondFrame;  // the clips come with the root's second frame
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {false, {"early", "root", "late"}},
      {true, {"early", "root", "late"}},
  };
  for (const Case& c : cases) {
    SwfWriter w(40, 40, 10, 8);
    auto sprite = [&w](const char* text) {
      swfwriter::TimelineWriter t;
      t.DoAction(ActionAssembler().Trace(Str(text)));
      t.ShowFrame();
      return w.DefineSprite(t);
    };
    const auto early = sprite("early"), late = sprite("late");
    if (c.secondFrame) w.Root().ShowFrame();
    w.Root().Place(1, {early});
    w.Root().DoAction(ActionAssembler().Trace(Str("root")).Do(swf::avm1::Op::Stop));
    w.Root().Place(2, {late});
    w.Root().ShowFrame();
    std::vector<std::string> out;
    const auto player = TracingPlayer(w.Finish(), out);
    player->Start();
    if (c.secondFrame) player->Tick();
    EXPECT_EQ(out, c.expected) << (c.secondFrame ? "second frame" : "first frame");
  }
}
