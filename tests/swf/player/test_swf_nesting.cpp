// SPDX-License-Identifier: GPL-3.0-or-later
// Clips inside clips: deep nesting plays and runs its scripts; a sprite
// that holds itself stops at the nesting limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

std::size_t Depth(const swf::TimelineState& s) {
  std::size_t deepest = 0;
  for (const auto& o : s.objects)
    if (o.sprite) deepest = std::max(deepest, 1 + Depth(*o.sprite));
  return deepest;
}

TEST(SwfNesting, ClipsSixDeepRunTheirScripts) {
  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter leaf;
  ActionAssembler a;
  a.Push({Str(""), 11}).Do(Op::GetProperty).Do(Op::Trace).Do(Op::Stop);
  leaf.DoAction(a);
  leaf.ShowFrame();
  std::uint16_t inner = w.DefineSprite(leaf);
  for (int level = 0; level < 5; ++level) {
    swfwriter::TimelineWriter wrapper;
    Placement p(inner);
    p.name = "c";
    wrapper.Place(1, p);
    wrapper.ShowFrame();
    inner = w.DefineSprite(wrapper);
  }
  Placement top(inner);
  top.name = "c";
  w.Root().Place(1, top);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  EXPECT_EQ(lines, (std::vector<std::string>{"/c/c/c/c/c/c"}));
}

TEST(SwfNesting, ASpriteThatHoldsItselfStopsAtTheLimit) {
  SwfWriter w(40, 40, 10, 8);
  // The sprite's id is the next one the writer gives: it places itself.
  swfwriter::TimelineWriter self;
  self.Place(1, Placement(1));
  self.ShowFrame();
  ASSERT_EQ(w.DefineSprite(self), 1);
  w.Root().Place(1, Placement(1));
  w.Root().ShowFrame();
  swf::MoviePlayer p(Read(w.Finish()));
  p.SetPlaying(true);
  p.Start();
  p.Tick();
  const std::size_t depth = Depth(p.State());
  EXPECT_GT(depth, 4u);
  EXPECT_LE(depth, static_cast<std::size_t>(swf::kMaxSpriteNesting));
}

}  // namespace
