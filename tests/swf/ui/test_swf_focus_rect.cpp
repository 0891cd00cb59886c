// SPDX-License-Identifier: GPL-3.0-or-later
// The yellow rectangle round the focused button or clip.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/ui/SwfRenderer.h"

using namespace zodi;
using namespace zodi::swftest;
using swfwriter::Placement;
using swfwriter::Translate;

// The player keeps the focus and the renderer only draws, each reading the same bytes, so the
// rectangle has to be carried from one to the other before a frame shows it.
TEST(SwfFocusRect, TheFocusedButtonIsDrawnRoundInYellow) {
  SwfWriter w(100, 100, 12, 8);
  w.SetBackground({0, 0, 0, 255});
  const auto square = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  // The state bits put one square in up, over, down and hit area, so the button looks the same
  // whatever the pointer does.
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}}, {});
  Placement pl{button, Translate(40, 40)};
  pl.name = "b";
  w.Root().Place(1, pl);
  w.Root().ShowFrame();
  const Bytes bytes = w.Finish();
  std::vector<std::string> lines;
  auto player = TracingPlayer(bytes, lines);
  player->SetPlaying(true);
  player->Start();
  SwfRenderer r(Read(bytes));
  r.SetQuality(swf::Quality::Low);
  auto draw = [&] {
    r.SetFocusRectangle(player->FocusRectangle());
    return r.Render(player->State(), QSize(100, 100), true);
  };
  EXPECT_FALSE(player->FocusRectangle());
  player->KeyDown(9, 9);  // Tab: the button
  const auto rect = player->FocusRectangle();
  ASSERT_TRUE(rect);
  // Bounds are in twips, 20 to the pixel: the left edge 40 * 20 = 800, the bottom (40 + 20) * 20 =
  // 1200.
  EXPECT_EQ(rect->xmin, 800);
  EXPECT_EQ(rect->ymax, 1200);
  const QImage focused = draw();
  EXPECT_EQ(At(focused, 40, 50), qRgb(255, 255, 0));  // on its left edge
  EXPECT_EQ(At(focused, 50, 50), qRgb(255, 0, 0));    // inside: the button
  EXPECT_EQ(At(focused, 20, 20), qRgb(0, 0, 0));
  // Pixel (1, 1) in twips, well outside the button at 40 to 60.
  player->PointerMove(1 * 20, 1 * 20);
  player->PointerDown();  // a click on nothing takes the focus away
  player->PointerUp();
  EXPECT_FALSE(player->FocusRectangle());
  EXPECT_EQ(At(draw(), 40, 50), qRgb(255, 0, 0));
}
