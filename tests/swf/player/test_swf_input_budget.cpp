// SPDX-License-Identifier: GPL-3.0-or-later
// Input whose scripts spend the frame's whole budget leaves the player
// running: the player's own work after them (finding the field under the
// pointer, making its script object) never ends the program.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/file/ActionCodes.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Placement;
using swfwriter::SwfWriter;
using swfwriter::TimelineWriter;

TEST(SwfInputBudget, HandlersThatSpendTheFrameBudgetDoNotEndThePlayer) {
  SwfWriter w(100, 100, 10, 8);
  const auto square = SolidRect(w, 0, 0, 100, 100, {255, 0, 0, 255});
  TimelineWriter inner;
  inner.Place(1, {square});
  inner.ShowFrame();
  const auto clip = w.DefineSprite(inner);
  ActionAssembler loop;
  loop.Label("again").Jump("again");
  for (int depth = 1; depth <= 6; ++depth) {
    Placement p{clip};
    p.clipActions.push_back({swf::avm1::kEventMouseDown | swf::avm1::kEventMouseUp | swf::avm1::kEventMouseMove | swf::avm1::kEventKeyDown,
                             0, loop.Finish()});
    w.Root().Place(static_cast<std::uint16_t>(depth), p);
  }
  swf::EditTextDef field;
  field.bounds = {0, 2000, 0, 2000};
  field.text = "x";
  w.Root().Place(10, {w.DefineEditText(field)});
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  const auto p = TracingPlayer(w.Finish(), lines);
  p->Script().SetBudgets(20000, 5000);
  p->Start();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NO_THROW(p->PointerMove(10 * 20, 10 * 20));
    EXPECT_NO_THROW(p->PointerDown());
    EXPECT_NO_THROW(p->PointerUp());
    EXPECT_NO_THROW(p->KeyDown(65, 'a'));
    EXPECT_NO_THROW(p->KeyUp(65));
    EXPECT_NO_THROW(p->Tick());
  }
}
