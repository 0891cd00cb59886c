// SPDX-License-Identifier: GPL-3.0-or-later
// Quality low: the pixels Flash Player covers without anti-aliasing, for
// curved outlines, masks and strokes.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>

#include "swf/SwfTestMovies.h"
#include "swf/ui/SwfAliased.h"

using namespace zodi;
using namespace zodi::swftest;

namespace {

QPainterPath Quad(QPointF from, QPointF control, QPointF to) {
  QPainterPath path;
  path.moveTo(from);
  path.quadTo(control, to);
  return path;
}

bool OnWholeTwips(QPointF p) {
  return std::abs(p.x() * 20 - std::round(p.x() * 20)) < 1e-9 && std::abs(p.y() * 20 - std::round(p.y() * 20)) < 1e-9;
}

}  // namespace

TEST(SwfAliasedShapes, CurvesGoInEqualStepsWithinTwoAndAQuarterTwips) {
  // A curve's chord error in one step is |p0 - 2c + p1| / 4; n steps divide
  // it by n * n, and Flash takes the fewest that bring it to 2.25 twips.
  struct Case {
    QPointF from, control, to;
    int steps;
  };
  const Case cases[] = {
      {{0, 0}, {5, 0.45}, {10, 0}, 2},              // 4.5 twips off in one step: two
      {{0, 0}, {5, 0.2}, {10, 0}, 1},               // 2 twips off: one chord
      {{0, 0}, {10, 0}, {10, 10}, 6},               // 70.7 twips: 5.6 steps, rounded up
      {{10, 10}, {12.05, 10.25}, {14.1, 10.5}, 1},  // straight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    const auto polys = FlattenedPolygons(Quad(c.from, c.control, c.to), true);
    ASSERT_EQ(polys.size(), 1u);
    const QPolygonF& poly = polys.front();
    ASSERT_EQ(poly.size(), c.steps + 1);
    for (int k = 0; k < poly.size(); ++k) {
      // Each point is the curve's at k / n, on a whole twip.
      const double t = static_cast<double>(k) / c.steps, u = 1 - t;
      const QPointF exact = u * u * c.from + 2 * t * u * c.control + t * t * c.to;
      EXPECT_TRUE(OnWholeTwips(poly[k])) << poly[k].x() << "," << poly[k].y();
      EXPECT_LE(std::abs(poly[k].x() - exact.x()), 0.025 + 1e-9);
      EXPECT_LE(std::abs(poly[k].y() - exact.y()), 0.025 + 1e-9);
    }
  }
  // Without whole twips (strokes' own outlines) the points stay the curve's.
  const auto free = FlattenedPolygons(Quad({0, 0}, {10.01, 0}, {10.01, 10.01}), false);
  ASSERT_EQ(free.size(), 1u);
  EXPECT_DOUBLE_EQ(free.front().back().x(), 10.01);
}

TEST(SwfAliasedShapes, APixelBetweenACurveAndItsChordIsLeftOut) {
  // A curve from (0, 0) over (100, 0) to (100, 100) pixels, closed along
  // the bottom: 707 twips off in one step, so 18 steps. The pixels are those
  // whose centres the 18 chords hold, not those under the curve itself.
  QPainterPath path = Quad({0, 0}, {100, 0}, {100, 100});
  path.lineTo(0, 100);
  path.closeSubpath();
  const QRegion pixels = AliasedRegion(path, QRect(0, 0, 110, 110));
  const auto polys = FlattenedPolygons(path, true);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys.front().size(), 1 + 18 + 2);  // the move, 18 steps, the two lines back
  const QPolygonF polygon = polys.front();
  QPolygonF curve;  // the curve itself, as finely as matters
  for (int k = 0; k <= 4000; ++k) {
    const double t = k / 4000.0, u = 1 - t;
    curve << u * u * QPointF(0, 0) + 2 * t * u * QPointF(100, 0) + t * t * QPointF(100, 100);
  }
  curve << QPointF(0, 100);
  int differ = 0, underCurveOnly = 0;
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 110; ++x) {
      const QPointF centre(x + 0.5, y + 0.5);
      const bool taken = pixels.contains(QPoint(x, y));
      if (polygon.containsPoint(centre, Qt::OddEvenFill) != taken) ++differ;
      if (curve.containsPoint(centre, Qt::OddEvenFill) && !taken) ++underCurveOnly;
    }
  // Only centres exactly on the chords may go either way; the chords cut
  // into the curve's side, leaving out pixels the curve itself holds.
  EXPECT_LE(differ, 4);
  EXPECT_GT(underCurveOnly, 0);
}

TEST(SwfAliasedShapes, AMaskOfSeveralShapesTakesThePixelsEachWouldFill) {
  // Two overlapping circles: alone, each filled; together, a sprite masking
  // a red square. At quality low the mask shows exactly the pixels of the
  // two fills, their curves flattened each as Flash Player does.
  auto circle = [](SwfWriter& w, double cx) {
    ShapeBuilder s;
    s.Ellipse(cx, 50.3, 37.7, 41.1, s.AddFill(Fill::Solid({255, 0, 0, 255})));
    return w.DefineShape(s);
  };
  auto alone = [&](double cx) {
    SwfWriter w(160, 100, 12);
    w.Root().Place(1, {circle(w, cx)});
    w.Root().ShowFrame();
    return RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  };
  const QImage first = alone(50.2), second = alone(103.9);
  SwfWriter w(160, 100, 12);
  swfwriter::TimelineWriter sprite;
  sprite.Place(1, {circle(w, 50.2)});
  sprite.Place(2, {circle(w, 103.9)});
  sprite.ShowFrame();
  Placement m{w.DefineSprite(sprite)};
  m.clipDepth = 2;
  w.Root().Place(1, m);
  w.Root().Place(2, {SolidRect(w, 0, 0, 160, 100, {255, 0, 0, 255})});
  w.Root().ShowFrame();
  const QImage masked = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  constexpr QRgb kRed = qRgb(255, 0, 0);
  int differ = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x)
      if ((At(masked, x, y) == kRed) != (At(first, x, y) == kRed || At(second, x, y) == kRed)) ++differ;
  EXPECT_EQ(differ, 0);
}

TEST(SwfAliasedShapes, AHairlineTakesEveryPixelItPassesThroughOnce) {
  struct Case {
    QPointF from, to;
    int first, last;  // the columns taken in row 5
  };
  for (const Case c : {Case{{10, 5.5}, {20, 5.5}, 10, 19}, Case{{10.3, 5.5}, {20.3, 5.5}, 10, 20},
                       Case{{20.3, 5.5}, {10.3, 5.5}, 10, 20}, Case{{10.7, 5.2}, {14.5, 5.9}, 10, 14}}) {
    SCOPED_TRACE(c.from.x());
    QPainterPath path;
    path.moveTo(c.from);
    path.lineTo(c.to);
    std::vector<QRect> rects;
    AliasedHairline(path, QRect(0, 0, 40, 20), rects);
    QRegion taken;
    for (const QRect& r : rects) taken += r;
    EXPECT_EQ(taken, QRegion(QRect(c.first, 5, c.last - c.first + 1, 1)));
  }
  // A polyline takes each corner once, a closed one its start too, so that
  // a translucent line is even.
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    QPainterPath corner;
    corner.moveTo(2.3, 2.5);
    corner.lineTo(8.3, 2.5);
    corner.lineTo(8.3, 9.5);
    if (closed) corner.lineTo(2.3, 2.5);
    std::vector<QRect> rects;
    AliasedHairline(corner, QRect(0, 0, 20, 20), rects);
    int area = 0;
    QRegion taken;
    for (const QRect& r : rects) {
      area += r.width() * r.height();
      taken += r;
    }
    int unique = 0;
    for (const QRect& r : taken) unique += r.width() * r.height();
    EXPECT_EQ(area, unique);
    EXPECT_TRUE(taken.contains(QPoint(2, 2)));
    EXPECT_TRUE(taken.contains(QPoint(8, 2)));
    EXPECT_TRUE(taken.contains(QPoint(8, 9)));
  }
}

TEST(SwfAliasedShapes, AGlyphTakesThePixelsOfTheSameOutlineAsAShape) {
  // A glyph of the 1024-unit em square shown 1024 twips high: its units are
  // twips, so the text covers at quality low what a shape of the same
  // ellipse covers.
  ShapeBuilder glyph;
  glyph.Ellipse(120.3, -120.1, 117.7, 105.9, 1);
  SwfWriter text(260, 260, 12);
  const auto font = text.DefineFont({glyph});
  text.Root().Place(1, {text.DefineText(font, 51.2, {200, 0, 200, 255}, 10, 250, {{0, 0}})});
  text.Root().ShowFrame();
  SwfWriter shape(260, 260, 12);
  ShapeBuilder s;
  s.Ellipse(130.3, 129.9, 117.7, 105.9, s.AddFill(Fill::Solid({200, 0, 200, 255})));
  shape.Root().Place(1, {shape.DefineShape(s)});
  shape.Root().ShowFrame();
  const QImage a = RenderFrame(text.Finish(), 0, {}, swf::Quality::Low);
  const QImage b = RenderFrame(shape.Finish(), 0, {}, swf::Quality::Low);
  int covered = 0, differ = 0;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 260; ++x) {
      covered += At(b, x, y) != qRgb(255, 255, 255);
      differ += At(a, x, y) != At(b, x, y);
    }
  EXPECT_GT(covered, 500);
  EXPECT_EQ(differ, 0);
}
