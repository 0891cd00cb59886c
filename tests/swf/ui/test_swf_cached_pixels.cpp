// SPDX-License-Identifier: GPL-3.0-or-later
// A cached picture (cacheAsBitmap) begins at its object's bounds and sits
// on whole pixels: the bounds' corner moves to the nearest pixel corner,
// the object and its opaque background with it.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;

TEST(SwfCachedPixels, BoundsCornerMovesToTheNearestPixelCorner) {
  const QRgb blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background);
    SwfWriter w(40, 40, 12);
    ShapeBuilder s;
    const int fill = s.AddFill(Fill::Solid({0, 0, 255, 255}));
    // Bounds from (0.5, 0.5) to (10.5, 10.5): on the stage from (10.5, 10.5),
    // drawn from (11, 11).
    s.Rectangle(0.5, 0.5, 4, 10, fill);
    s.Rectangle(6.5, 0.5, 4, 10, fill);
    Placement p{w.DefineShape(s), Translate(10, 10)};
    p.cacheAsBitmap = true;
    if (background) p.opaqueBackground = Rgba{0, 255, 0, 255};
    w.Root().Place(1, p);
    w.Root().ShowFrame();
    for (const auto q : {swf::Quality::Low, swf::Quality::High}) {
      const QImage img = RenderFrame(w.Finish(), 0, {}, q);
      const QRgb gap = background ? green : white;
      const std::vector<std::pair<int, QRgb>> row = {{10, white}, {11, blue}, {14, blue}, {15, gap},
                                                     {16, gap},   {17, blue}, {20, blue}, {21, white}};
      for (const auto& [x, colour] : row) EXPECT_EQ(At(img, x, 15), colour) << x;
      EXPECT_EQ(At(img, 12, 10), white);
      EXPECT_EQ(At(img, 12, 11), blue);
      EXPECT_EQ(At(img, 12, 20), blue);
      EXPECT_EQ(At(img, 12, 21), white);
      EXPECT_EQ(At(img, 15, 21), white);
    }
  }
}
