// SPDX-License-Identifier: GPL-3.0-or-later
// Quality low: a pixel centre that lies exactly on a slanted edge goes to
// the right of the edge, as it does for an upright one, however the edge's
// ends fall between pixels (they lie on whole twips, so the test is exact).
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;

TEST(SwfAliasedTies, ACentreOnASlantedEdgeGoesToItsRight) {
  struct Case {
    int ax, ay, bx, by;  // the edge, top to bottom, in twips
    int px, py;          // the pixel whose centre it passes through
  } cases[] = {
      {182, 154, 118, 186, 7, 8},
      {326, 412, 268, 441, 14, 21},
      {328, 371, 268, 401, 14, 19},
      {477, 499, 555, 525, 25, 25},
      {517, 321, 442, 346, 24, 16},
  };
  const Rgba blue{0, 0, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    for (bool fillRight : {true, false}) {
      SCOPED_TRACE(fillRight ? "fill right of the edge" : "fill left of the edge");
      // A band 20 pixels wide on one side of the edge.
      const double shift = fillRight ? 20 : -20;
      ShapeBuilder s;
      s.SetStyles(0, s.AddFill(Fill::Solid(blue)), 0);
      s.MoveTo(c.ax / 20.0, c.ay / 20.0);
      s.LineTo(c.ax / 20.0 + shift, c.ay / 20.0);
      s.LineTo(c.bx / 20.0 + shift, c.by / 20.0);
      s.LineTo(c.bx / 20.0, c.by / 20.0);
      s.LineTo(c.ax / 20.0, c.ay / 20.0);
      SwfWriter w(60, 40, 12);
      w.Root().Place(1, {w.DefineShape(s)});
      w.Root().ShowFrame();
      const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
      const QRgb filled = qRgb(0, 0, 255), empty = qRgb(255, 255, 255);
      if (fillRight) {
        EXPECT_EQ(At(img, c.px, c.py), filled);
        EXPECT_EQ(At(img, c.px - 1, c.py), empty);
      } else {
        EXPECT_EQ(At(img, c.px, c.py), empty);
        EXPECT_EQ(At(img, c.px - 1, c.py), filled);
      }
    }
  }
}
