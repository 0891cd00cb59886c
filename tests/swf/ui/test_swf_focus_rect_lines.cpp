// SPDX-License-Identifier: GPL-3.0-or-later
// How the yellow focus rectangle is drawn: lines three pixels wide inside
// the bounds of the state a button shows (a small box round the origin of
// one that shows nothing), until the pointer moves.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/ui/SwfRenderer.h"

using namespace zodi;
using namespace zodi::swftest;
using swfwriter::Placement;
using swfwriter::Translate;

namespace {

// The yellow pixels of row `y` from x = 0 to 99, as 'Y' and '.'.
std::string YellowRow(const QImage& img, int y) {
  std::string row;
  for (int x = 0; x < 100; ++x) row += At(img, x, y) == qRgb(255, 255, 0) ? 'Y' : '.';
  return row;
}

}  // namespace

TEST(SwfFocusRectLines, ThreePixelsInsideTheStateShownUntilThePointerMoves) {
  SwfWriter w(100, 100, 12, 8);
  w.SetBackground({0, 0, 0, 255});
  const auto square = SolidRect(w, 0, 0, 40, 40, {255, 0, 0, 255});
  const auto small = SolidRect(w, 0, 0, 10, 10, {0, 0, 255, 255});
  // Up shows the square; the hit area alone does not count.
  const auto shown = w.DefineButton2({{1 | 2 | 4, square, 1, {}, {}}, {8, small, 2, {}, {}}}, {});
  const auto hitOnly = w.DefineButton2({{8, square, 1, {}, {}}}, {});
  Placement a{shown, Translate(10, 10)};
  a.name = "a";
  Placement b{hitOnly, Translate(70, 70)};
  b.name = "b";
  w.Root().Place(1, a);
  w.Root().Place(2, b);
  w.Root().ShowFrame();
  const Bytes bytes = w.Finish();
  std::vector<std::string> lines;
  auto player = TracingPlayer(bytes, lines);
  player->Start();
  SwfRenderer r(Read(bytes));
  r.SetQuality(swf::Quality::Low);
  auto draw = [&] {
    r.SetFocusRectangle(player->FocusRectangle());
    return r.Render(player->State(), QSize(100, 100), true);
  };
  player->KeyDown(9, 9);  // a
  std::string expected(100, '.');
  for (int x : {10, 11, 12, 47, 48, 49}) expected[x] = 'Y';
  EXPECT_EQ(YellowRow(draw(), 30), expected);
  EXPECT_EQ(YellowRow(draw(), 11), std::string(10, '.') + std::string(40, 'Y') + std::string(50, '.'));
  player->KeyDown(9, 9);  // b: ten pixels round its origin
  expected.assign(100, '.');
  for (int x : {65, 66, 67, 72, 73, 74}) expected[x] = 'Y';
  EXPECT_EQ(YellowRow(draw(), 70), expected);
  // The pointer moving takes the rectangle away; the focus stays.
  player->PointerMove(1 * 20, 1 * 20);
  EXPECT_EQ(YellowRow(draw(), 70), std::string(100, '.'));
  player->KeyDown(9, 9);  // from b on to a
  EXPECT_EQ(YellowRow(draw(), 30)[10], 'Y');
}
