// SPDX-License-Identifier: GPL-3.0-or-later
// Timelines: seeking gives exactly the display list of playing from the
// start, frame actions of the root and of sprites steer playback, limits
// hold for self-nesting sprites.
#include <gtest/gtest.h>

#include <random>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::FrameAction;

namespace {

// The display list as text: depth, character, position, sprite frame.
std::string Describe(const swf::TimelineState& s) {
  std::string out = std::to_string(s.frame) + ":";
  for (const auto& o : s.objects) {
    out += " " + std::to_string(o.depth) + "/" + std::to_string(o.character) + "@" +
           std::to_string(static_cast<long long>(o.matrix.tx)) + "," + std::to_string(static_cast<long long>(o.matrix.ty));
    if (o.sprite) out += "[" + Describe(*o.sprite) + "]";
  }
  return out;
}

}  // namespace

TEST(SwfTimeline, SeekingMatchesPlayingFromTheStart) {
  const auto movie = Read(MovingSquareMovie(300));
  swf::MoviePlayer sequential(movie);
  sequential.SetPlaying(true);
  std::vector<std::string> expected{Describe(sequential.State())};
  for (int f = 1; f < 300; ++f) {
    sequential.Tick();
    ASSERT_EQ(sequential.CurrentFrame(), f);
    expected.push_back(Describe(sequential.State()));
  }
  swf::MoviePlayer seeker(movie);
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    const int f = static_cast<int>(random() % 300);
    seeker.Seek(f);
    ASSERT_EQ(seeker.CurrentFrame(), f);
    ASSERT_EQ(Describe(seeker.State()), expected[static_cast<std::size_t>(f)]) << f;
  }
  seeker.Seek(-5);
  EXPECT_EQ(seeker.CurrentFrame(), 0);
  seeker.Seek(1000);
  EXPECT_EQ(seeker.CurrentFrame(), 299);
  // Playing on from the last frame starts the movie again; the sprite placed
  // on the first frame stays on stage throughout, so it keeps its own
  // timeline going (on to its first frame again) instead of being made anew.
  sequential.Tick();
  EXPECT_EQ(Describe(sequential.State()), "0: 1/1@0,400 2/2@1000,40 3/4@1600,800[0: 1/3@0,0]");
  swf::MoviePlayer fresh(movie);
  fresh.Seek(0);
  EXPECT_EQ(Describe(fresh.State()), expected[0]);
}

TEST(SwfTimeline, FrameActionsSteerTheRoot) {
  SwfWriter w(20, 20, 10);
  auto& r = w.Root();
  r.ShowFrame();                                        // 0
  r.Stop();
  r.ShowFrame();                                        // 1: stop
  r.Label("vuelta");
  r.ShowFrame();                                        // 2
  r.Actions({{FrameAction::Kind::GotoFrame, 5, {}}, {FrameAction::Kind::Play, 0, {}}});
  r.ShowFrame();                                        // 3: go to 5 and play on
  r.ShowFrame();                                        // 4
  r.ShowFrame();                                        // 5
  r.Actions({{FrameAction::Kind::GotoLabel, 0, "vuelta"}, {FrameAction::Kind::Stop, 0, {}}});
  r.ShowFrame();                                        // 6: to "vuelta" and stop
  const auto movie = Read(w.Finish());
  swf::MoviePlayer p(movie);
  EXPECT_FALSE(p.Playing());
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 0);  // stopped: nothing moves
  p.SetPlaying(true);
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 1);
  EXPECT_FALSE(p.Playing());
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 1);
  p.SetPlaying(true);
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 2);
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 5);
  EXPECT_TRUE(p.Playing());
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 2);
  EXPECT_FALSE(p.Playing());
  // Frames set from outside run no actions.
  p.Seek(1);
  p.SetPlaying(true);
  p.Seek(6);
  EXPECT_TRUE(p.Playing());
  EXPECT_EQ(p.CurrentFrame(), 6);
}

TEST(SwfTimeline, NextAndPreviousFrameStop) {
  SwfWriter w(20, 20, 10);
  auto& r = w.Root();
  r.ShowFrame();
  r.Actions({{FrameAction::Kind::NextFrame, 0, {}}});
  r.ShowFrame();  // 1: on to 2 and stop
  r.Actions({{FrameAction::Kind::PreviousFrame, 0, {}}});
  r.ShowFrame();  // 2: back to 1 and stop
  r.ShowFrame();
  swf::MoviePlayer p(Read(w.Finish()));
  p.SetPlaying(true);
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 1);  // 1's action went to 2, whose action went back to 1
  EXPECT_FALSE(p.Playing());
}

TEST(SwfTimeline, SpritesRunTheirOwnActionsAndKeepGoingWhenTheRootStops) {
  SwfWriter w(40, 40, 10);
  const auto dot = SolidRect(w, 0, 0, 4, 4, {0, 0, 0, 255});
  swfwriter::TimelineWriter sprite;
  sprite.Place(1, {dot, Translate(0, 0)});
  sprite.ShowFrame();
  for (int i = 1; i < 4; ++i) {
    sprite.Move(1, Translate(5.0 * i, 0));
    if (i == 3) sprite.Stop();
    sprite.ShowFrame();
  }
  const auto spriteId = w.DefineSprite(sprite);
  w.Root().Place(1, {spriteId, Translate(0, 10)});
  w.Root().Stop();
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  swf::MoviePlayer p(Read(w.Finish()));
  p.SetPlaying(true);
  for (int i = 0; i < 6; ++i) p.Tick();
  ASSERT_EQ(p.State().objects.size(), 1u);
  const auto& inner = *p.State().objects[0].sprite;
  EXPECT_EQ(p.CurrentFrame(), 0);  // the root wraps to its first frame and stops there
  EXPECT_EQ(inner.frame, 3);
  EXPECT_FALSE(inner.playing);
  EXPECT_DOUBLE_EQ(inner.objects[0].matrix.tx, 300);
}

TEST(SwfTimeline, SelfNestingSpritesStayBounded) {
  SwfWriter w(20, 20, 10);
  // Sprite 2 places sprite 2 (itself) at several depths.
  swfwriter::TimelineWriter sprite;
  const std::uint16_t self = 2;
  const auto dot = SolidRect(w, 0, 0, 1, 1, {0, 0, 0, 255});
  sprite.Place(1, {dot});
  for (std::uint16_t d = 2; d < 40; ++d) sprite.Place(d, {self, Translate(1, 1)});
  sprite.ShowFrame();
  ASSERT_EQ(w.DefineSprite(sprite), self);
  w.Root().Place(1, {self});
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  swf::MoviePlayer p(movie);
  EXPECT_LE(p.State().total, swf::MoviePlayer::kMaxObjects);
  for (int i = 0; i < 3; ++i) p.Tick();
  SwfRenderer(movie).Render(p.State(), QSize(20, 20), true);
}
