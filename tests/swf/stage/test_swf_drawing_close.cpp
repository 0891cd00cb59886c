// SPDX-License-Identifier: GPL-3.0-or-later
// Closing a fill drawn by script: the edge back to the fill's start takes
// the line in force, whether endFill (or a moveTo) closes it or the fill is
// still open when it is shown.
#include <gtest/gtest.h>

#include "swf/stage/Drawing.h"

using namespace zodi::swf;

namespace {

// A triangle of two lines from (0, 0), filled, with a line 100 twips wide.
Drawing OpenTriangle() {
  Drawing d;
  LineStyle line;
  line.width = 100;
  line.color = {0, 0, 0, 255};
  d.SetLine(line);
  FillStyle fill;
  fill.color = {0, 255, 0, 255};
  d.BeginFill(fill);
  d.LineTo(2000, 0);
  d.LineTo(2000, 2000);
  return d;
}

}  // namespace

TEST(SwfDrawingClose, TheClosingEdgeTakesTheLine) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended);
    Drawing d = OpenTriangle();
    if (ended) d.EndFill();
    const ShapeDef& shape = d.Shape();
    ASSERT_FALSE(shape.groups.empty());
    const auto& edges = shape.groups.back().edges;  // the fill's own group
    ASSERT_EQ(edges.size(), 3u);
    const ShapeEdge& closing = edges.back();
    EXPECT_EQ(closing.edge.x0, 2000);
    EXPECT_EQ(closing.edge.y0, 2000);
    EXPECT_EQ(closing.edge.x1, 0);
    EXPECT_EQ(closing.edge.y1, 0);
    EXPECT_EQ(closing.line, 1u);
    EXPECT_EQ(closing.fill1, 1);
  }
  // Drawing on from an open fill: the edge that showed it closed is gone.
  Drawing d = OpenTriangle();
  EXPECT_EQ(d.Shape().groups.back().edges.size(), 3u);
  d.LineTo(0, 2000);
  const auto& edges = d.Shape().groups.back().edges;
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges.back().edge.x0, 0);
  EXPECT_EQ(edges.back().edge.y0, 2000);
}
