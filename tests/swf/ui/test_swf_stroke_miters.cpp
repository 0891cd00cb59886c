// SPDX-License-Identifier: GPL-3.0-or-later
// Miter joins: how far Flash Player lets a miter reach past the vertex.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

constexpr QRgb kMagenta = qRgb(255, 0, 255);

// A closed triangle stroked 5 pixels wide with miter joins: a right angle
// at the top (100, 50), 45 degrees at the bottom left (0, 150).
QImage Triangle(double limit, swf::Quality quality) {
  SwfWriter w(220, 180, 12);
  ShapeBuilder s;
  swfwriter::Line style(5, {255, 0, 255, 255});
  style.startCap = style.endCap = 1;
  style.join = 2;
  style.miterLimit = limit;
  s.SetStyles(0, 0, s.AddLine(style));
  s.MoveTo(110, 60);
  s.LineTo(210, 160);
  s.LineTo(10, 160);
  s.LineTo(110, 60);
  w.Root().Place(1, {w.DefineShape(s, 4)});
  w.Root().ShowFrame();
  return RenderFrame(w.Finish(), 0, {}, quality);
}

}  // namespace

TEST(SwfStrokeMiters, AMiterPastTheLimitIsCutNearerTheVertexTheSharperTheAngle) {
  // Limit 1: every miter is too long. The right angle's is cut at one half
  // width (2.5 pixels) past the vertex, the 45-degree one's at sqrt(2)
  // times its bevel's distance (0.96 pixels): 1.35 pixels, where a pen's
  // miter would reach on to 5 pixels. Limit 3 keeps the whole miters
  // (3.54 and 6.53 pixels long). Distances of pixel centres along the
  // bisector from the vertex in the comments.
  struct Case {
    double limit;
    int x, y;
    bool covered;
  };
  const Case cases[] = {
      {1, 109, 57, true},  // right angle: 2.5, on the cut
      {1, 8, 159, true},   // 45 degrees: 1.19
      {1, 9, 161, true},   // 1.04
      {1, 7, 159, false},  // 2.12: cut off
      {1, 8, 160, false},  // 1.58: cut off
      {1, 6, 161, false},  // 3.81: cut off
      {3, 109, 56, false},  // right angle: 3.5, past the tip
      {3, 109, 57, true},
      {3, 6, 161, true},  // 45 degrees: 3.81
      {3, 5, 161, true},  // 4.73
  };
  const QImage low[] = {Triangle(1, swf::Quality::Low), Triangle(3, swf::Quality::Low)};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << " at " << c.x << "," << c.y);
    EXPECT_EQ(At(low[c.limit == 1 ? 0 : 1], c.x, c.y) == kMagenta, c.covered);
  }
  // Anti-aliased, the same cut.
  EXPECT_GT(qGreen(At(Triangle(1, swf::Quality::High), 6, 161)), 200);
  EXPECT_LT(qGreen(At(Triangle(3, swf::Quality::High), 6, 161)), 60);
}
