// SPDX-License-Identifier: GPL-3.0-or-later
// DefineShape4 and line styles 2: the non-zero fill rule, caps, joins,
// gradient-filled strokes, non-scaling strokes and hairlines; fills sharing
// an edge without a seam; the drawing qualities.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swfwriter::Line;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

QImage Draw(const ShapeBuilder& s, swf::Quality q = swf::Quality::Low, const swf::Matrix& m = {}, int version = 4) {
  SwfWriter w(100, 100, 12);
  w.Root().Place(1, {w.DefineShape(s, version), m});
  w.Root().ShowFrame();
  return RenderFrame(w.Finish(), 0, {}, q);
}

// A stroke from (20, 50) to (80, 50), then up to (80, 20) when `corner`.
ShapeBuilder Stroke(const Line& l, bool corner = false) {
  ShapeBuilder s;
  s.SetStyles(0, 0, s.AddLine(l));
  s.MoveTo(20, 50);
  s.LineTo(80, 50);
  if (corner) s.LineTo(80, 20);
  return s;
}

}  // namespace

TEST(SwfShape4, FillRuleFollowsTheFlag) {
  for (bool nonZero : {false, true}) {
    ShapeBuilder s;
    const int red = s.AddFill(Fill::Solid(kRed));
    s.Rectangle(10, 10, 40, 40, red);
    s.Rectangle(30, 30, 40, 40, red);  // the same turn: the overlap counts twice
    s.SetNonZero(nonZero);
    const QImage img = Draw(s);
    EXPECT_EQ(At(img, 15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(At(img, 40, 40), nonZero ? qRgb(255, 0, 0) : kWhite) << nonZero;
    EXPECT_EQ(At(img, 65, 65), qRgb(255, 0, 0));
  }
}

TEST(SwfShape4, CapsAndJoins) {
  struct Case {
    int cap, join;
    QRgb beforeStart, startCorner, outerCorner;
  };
  // Ten pixels wide: a cap reaches 5 pixels past the end; the square
  // cap's corner (15.5, 45.5) and the miter's corner (84.5, 54.5) lie
  // outside round and bevel ends.
  const QRgb red = qRgb(255, 0, 0);
  for (const Case& c : std::vector<Case>{{0, 0, red, kWhite, kWhite}, {1, 1, kWhite, kWhite, kWhite},
                                         {2, 2, red, red, red}}) {
    SCOPED_TRACE(c.cap);
    Line l{10, kRed};
    l.startCap = l.endCap = c.cap;
    l.join = c.join;
    const QImage img = Draw(Stroke(l, true));
    EXPECT_EQ(At(img, 17, 50), c.beforeStart);
    EXPECT_EQ(At(img, 15, 45), c.startCorner);
    EXPECT_EQ(At(img, 84, 54), c.outerCorner);
    EXPECT_EQ(At(img, 50, 54), red);
    EXPECT_EQ(At(img, 50, 56), kWhite);
  }
}

TEST(SwfShape4, StartAndEndCapsDiffer) {
  // Round at the start (20, 50), square at the end (80, 50), ten pixels wide.
  Line l{10, kRed};
  l.startCap = 0;
  l.endCap = 2;
  const QImage img = Draw(Stroke(l));
  const QRgb red = qRgb(255, 0, 0);
  EXPECT_EQ(At(img, 17, 50), red);
  EXPECT_EQ(At(img, 15, 45), kWhite);  // outside the round cap
  EXPECT_EQ(At(img, 84, 45), red);     // the square cap's corner
  EXPECT_EQ(At(img, 85, 50), kWhite);
  EXPECT_EQ(At(img, 50, 54), red);
  l.startCap = 1;
  l.endCap = 0;
  const QImage flat = Draw(Stroke(l));
  EXPECT_EQ(At(flat, 18, 50), kWhite);
  EXPECT_EQ(At(flat, 83, 50), red);
  EXPECT_EQ(At(flat, 84, 45), kWhite);
}

TEST(SwfShape4, GradientFilledStroke) {
  Line l{4, {}};
  l.startCap = l.endCap = 1;
  l.fill = Fill::Linear(0, 0, 256, 100, {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}});
  ShapeBuilder s;
  s.SetStyles(0, 0, s.AddLine(l));
  s.MoveTo(0, 50);
  s.LineTo(100, 50);
  const QImage img = Draw(s);
  for (int x : {0, 10, 50, 99}) EXPECT_EQ(At(img, x, 50), qRgb(x, x, x)) << x;
  EXPECT_EQ(At(img, 50, 53), kWhite);
}

TEST(SwfShape4, NonScalingStrokesAndHairlines) {
  Line scaling{2, kBlue};
  Line fixed = scaling;
  fixed.noHScale = fixed.noVScale = true;
  // A line at y = 12.5 placed four times larger lies at y = 50.
  const swf::Matrix big = Translate(0, 0, 4, 4);
  ShapeBuilder a, b;
  for (ShapeBuilder* s : {&a, &b}) {
    s->SetStyles(0, 0, s->AddLine(s == &a ? scaling : fixed));
    s->MoveTo(0, 12.5);
    s->LineTo(25, 12.5);
  }
  const QImage wide = Draw(a, swf::Quality::Low, big);
  const QImage thin = Draw(b, swf::Quality::Low, big);
  EXPECT_EQ(At(wide, 50, 53), qRgb(0, 0, 255));  // 8 pixels wide
  EXPECT_EQ(At(thin, 50, 50), qRgb(0, 0, 255));  // still 2 pixels wide
  EXPECT_EQ(At(thin, 50, 53), kWhite);
  // A hairline (width 0) and a line scaled far down stay one pixel wide.
  Line hair{0, kBlue};
  ShapeBuilder h;
  h.SetStyles(0, 0, h.AddLine(hair));
  h.MoveTo(20, 50.5);
  h.LineTo(80, 50.5);
  EXPECT_EQ(At(Draw(h), 50, 50), qRgb(0, 0, 255));
  ShapeBuilder tiny;
  tiny.SetStyles(0, 0, tiny.AddLine({2, kBlue}));
  tiny.MoveTo(200, 505);
  tiny.LineTo(800, 505);
  const QImage small = Draw(tiny, swf::Quality::Low, Translate(0, 0, 0.1, 0.1));
  EXPECT_EQ(At(small, 50, 50), qRgb(0, 0, 255));
}

TEST(SwfShape4, AdjacentFillsShowNoSeam) {
  // Red on the left, blue on the right of a shared edge through the middle
  // of column 50; the background must not show along it.
  for (int version : {3, 4}) {
    ShapeBuilder s;
    const int red = s.AddFill(Fill::Solid(kRed));
    const int blue = s.AddFill(Fill::Solid(kBlue));
    s.SetStyles(0, red, 0);
    s.MoveTo(10, 10);
    s.LineTo(50.5, 10);
    s.SetStyles(0, blue, 0);
    s.LineTo(90, 10);
    s.LineTo(90, 30);
    s.LineTo(50.5, 30);
    s.SetStyles(0, red, 0);
    s.LineTo(10, 30);
    s.LineTo(10, 10);
    s.SetStyles(blue, red, 0);
    s.MoveTo(50.5, 10);
    s.LineTo(50.5, 30);
    const QImage img = Draw(s, swf::Quality::High, {}, version);
    const QRgb seam = At(img, 50, 20);
    EXPECT_LE(qGreen(seam), 2) << version;
    EXPECT_GE(qRed(seam) + qBlue(seam), 250) << version;
    EXPECT_EQ(At(img, 49, 20), qRgb(255, 0, 0));
    EXPECT_EQ(At(img, 51, 20), qRgb(0, 0, 255));
    EXPECT_EQ(At(img, 50, 31), kWhite);
  }
}

TEST(SwfShape4, QualityAntiAliasingAndSmoothing) {
  SwfWriter w(100, 40, 12);
  const auto bmp = w.DefineBitmap(2, 1, {0xFF000000u, 0xFFFFFFFFu});
  ShapeBuilder s;
  s.Rectangle(10.3, 5, 20, 10, s.AddFill(Fill::Solid(kRed)));
  s.Rectangle(40, 0, 20, 10, s.AddFill(Fill::Bitmap(bmp, 40, 0, 10, 10, false, true)));
  s.Rectangle(70, 0, 20, 10, s.AddFill(Fill::Bitmap(bmp, 70, 0, 10, 10, false, false)));
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  const Bytes movie = w.Finish();
  for (auto q : {swf::Quality::Low, swf::Quality::Medium, swf::Quality::High, swf::Quality::Best}) {
    SCOPED_TRACE(swf::QualityName(q));
    const QImage img = RenderFrame(movie, 0, {}, q);
    const bool low = q == swf::Quality::Low;
    if (low)
      EXPECT_EQ(At(img, 10, 10), qRgb(255, 0, 0));  // the pixel centre is inside
    else
      EXPECT_LE(Distance(At(img, 10, 10), qRgb(255, 77, 77)), 8);
    // The smoothed bitmap blends its two pixels around x = 50; the other
    // one never does.
    const int smooth = qRed(At(img, 49, 5));
    if (low)
      EXPECT_EQ(smooth, 0);
    else
      EXPECT_GT(smooth, 20);
    EXPECT_EQ(At(img, 79, 5), qRgb(0, 0, 0));
    EXPECT_EQ(At(img, 80, 5), qRgb(255, 255, 255));
  }
}

TEST(SwfShape4, QualityNames) {
  EXPECT_EQ(swf::ParseQuality("low"), swf::Quality::Low);
  EXPECT_EQ(swf::ParseQuality("MEDIUM"), swf::Quality::Medium);
  EXPECT_EQ(swf::ParseQuality("best"), swf::Quality::Best);
  EXPECT_FALSE(swf::ParseQuality("autohigh").has_value());
  EXPECT_STREQ(swf::QualityName(swf::Quality::High), "high");
}
