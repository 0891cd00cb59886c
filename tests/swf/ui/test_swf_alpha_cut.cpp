// SPDX-License-Identifier: GPL-3.0-or-later
// The alpha blend mode inside a layer: where the object has alpha the layer
// keeps that share of itself; where it has none the layer stays as it is.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/file/SwfBlend.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::BlendMode;

TEST(SwfAlphaCut, OnlyPixelsWithAlphaCutTheLayer) {
  for (swf::Quality quality : {swf::Quality::Low, swf::Quality::High}) {
    SCOPED_TRACE(static_cast<int>(quality));
    SwfWriter w(100, 60, 12);
    swfwriter::TimelineWriter layerSprite;
    layerSprite.Place(1, {SolidRect(w, 0, 0, 100, 60, {255, 0, 0, 255})});
    // The cutting object: a transparent part (x 20 to 45), then a half
    // transparent one (45 to 70).
    swfwriter::TimelineWriter cutSprite;
    cutSprite.Place(1, {SolidRect(w, 20, 0, 25, 60, {0, 0, 0, 0})});
    cutSprite.Place(2, {SolidRect(w, 45, 0, 25, 60, {0, 0, 0, 128})});
    cutSprite.ShowFrame();
    Placement cut{w.DefineSprite(cutSprite)};
    cut.blend = BlendMode::Alpha;
    layerSprite.Place(2, cut);
    layerSprite.ShowFrame();
    Placement layer{w.DefineSprite(layerSprite)};
    layer.blend = BlendMode::Layer;
    w.Root().Place(1, layer);
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0, {}, quality);
    struct Case {
      int x;
      QRgb want;
    } cases[] = {
        {10, qRgb(255, 0, 0)},      // beside the object
        {19, qRgb(255, 0, 0)},      // the pixel just before it
        {30, qRgb(255, 0, 0)},      // its transparent part
        {60, qRgb(255, 127, 127)},  // half the layer kept over the white stage
        {70, qRgb(255, 0, 0)},      // just after it
        {90, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.x);
      EXPECT_LE(Distance(At(img, c.x, 30), c.want), 2);
    }
  }
  // The pixel rule itself: alpha 0 leaves the layer's pixel.
  EXPECT_EQ(swf::BlendPixel(0xFFFF0000u, 0x00000000u, BlendMode::Alpha), 0xFFFF0000u);
  EXPECT_EQ(swf::BlendPixel(0xFFFF0000u, 0xFF000000u, BlendMode::Alpha), 0xFFFF0000u);
}
