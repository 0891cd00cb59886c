// SPDX-License-Identifier: GPL-3.0-or-later
// Flash Player's rules for filters, video pictures and placements: each
// through a movie of our writer (or a packet of our own) painted and read
// back.
#include <gtest/gtest.h>

#include <algorithm>

#include "swf/SwfTestMovies.h"
#include "swf/file/SwfFilters.h"
#include "swf/file/SwfVideo.h"

using namespace zodi;
using namespace zodi::swftest;

TEST(SwfEffects, VideoColourIsVideoRangeAndPremultipliedWithAlpha) {
  struct Case {
    int y, u, v, a;
    std::uint32_t pixel;
  };
  for (const Case c : {
           Case{16, 128, 128, 255, 0xFF000000u},   // video black
           Case{235, 128, 128, 255, 0xFFFFFFFFu},  // video white
           Case{79, 128, 128, 255, 0xFF494949u},   // (79 - 16) * 255 / 219
           Case{147, 128, 128, 255, 0xFF999999u},  // 152.5 rounds up
           Case{79, 128, 128, 235, 0xEB494949u},   // with alpha the same colour, premultiplied
           Case{167, 128, 128, 120, 0x78787878u},  // no channel above its alpha
           Case{235, 128, 128, 0, 0x00000000u},
           Case{81, 90, 240, 255, 0xFFFE0000u},    // a strong red, green and blue clamped
       }) {
    SCOPED_TRACE(c.y * 1000 + c.a);
    EXPECT_EQ(swf::VideoPixel(c.y, c.u, c.v, c.a), c.pixel);
  }
}

TEST(SwfEffects, PlacedHiddenObjectsDrawNothingNorTheirFilters) {
  swf::Filter glow;
  glow.kind = swf::FilterKind::Glow;
  glow.color = {255, 0, 255, 255};
  glow.blurX = glow.blurY = 4;
  glow.passes = 1;
  SwfWriter w(80, 40, 12);
  const auto id = SolidRect(w, 0, 0, 20, 20, {0, 0, 0, 255});
  for (int i = 0; i < 2; ++i) {
    Placement p{id, Translate(10 + 40 * i, 10)};
    p.filters = {glow};
    p.visible = i == 0;
    w.Root().Place(static_cast<std::uint16_t>(i + 1), p);
  }
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0);
  EXPECT_EQ(At(img, 20, 20), qRgb(0, 0, 0));
  EXPECT_NE(At(img, 9, 20), qRgb(255, 255, 255));  // the shown one's glow
  for (int x = 48; x < 72; ++x) EXPECT_EQ(At(img, x, 20), qRgb(255, 255, 255)) << x;
}

TEST(SwfEffects, FilteredObjectsSitOnWholePixels) {
  // A filtered object is drawn as a picture of its own, as a cached one:
  // its bounds' corner moves to the nearest pixel corner.
  swf::Filter identity;
  identity.kind = swf::FilterKind::ColorMatrix;
  identity.matrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered);
    SwfWriter w(60, 30, 12);
    Placement p{SolidRect(w, 0, 0, 20, 10, {0, 0, 0, 255}), Translate(10.4, 10.3)};
    if (filtered) p.filters = {identity};
    w.Root().Place(1, p);
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0);
    if (filtered) {
      EXPECT_EQ(At(img, 10, 15), qRgb(0, 0, 0));
      EXPECT_EQ(At(img, 29, 15), qRgb(0, 0, 0));
      EXPECT_EQ(At(img, 30, 15), qRgb(255, 255, 255));
      EXPECT_EQ(At(img, 20, 10), qRgb(0, 0, 0));
      EXPECT_EQ(At(img, 20, 20), qRgb(255, 255, 255));
    } else {
      EXPECT_NE(At(img, 10, 15), qRgb(0, 0, 0));
      EXPECT_NE(At(img, 30, 15), qRgb(255, 255, 255));
    }
  }
}

TEST(SwfEffects, UnrotatedFieldBoxesSitOnWholePixels) {
  // The background and frame of a field take whole pixels: each corner on
  // the nearest pixel corner, a half going up and left. A rotation or skew
  // too small to move a corner to another pixel draws the same pixels.
  struct Case {
    double x, y, scale, skew;
    int left, top, right, bottom;  // the background's pixels, right and bottom excluded
  };
  for (const Case c : {Case{20.5, 10.5, 1, 0, 20, 10, 30, 20}, Case{5.25, 10.25, 1, 0, 5, 10, 15, 20},
                       Case{30.2, 8.2, 1.365, 0, 30, 8, 44, 22}, Case{7.5, 11.5, 1, 0, 7, 11, 17, 21},
                       Case{10, 10, 1, 0.004, 10, 10, 20, 20}, Case{10, 10, 1, -0.004, 10, 10, 20, 20}}) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.skew);
    SwfWriter w(60, 40, 12);
    swf::EditTextDef d;
    d.bounds = {0, swfwriter::Twips(10), 0, swfwriter::Twips(10)};
    d.border = true;
    d.readOnly = true;
    d.noSelect = true;
    swf::Matrix m = Translate(c.x, c.y, c.scale, c.scale);
    m.b = c.skew, m.c = -c.skew;  // a rotation of about a quarter of a degree
    w.Root().Place(1, {w.DefineEditText(d), m});
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(At(img, c.left, c.top), black);               // the frame's corner
    EXPECT_EQ(At(img, c.left - 1, c.top + 2), white);
    EXPECT_EQ(At(img, c.left + 2, c.top - 1), white);
    EXPECT_EQ(At(img, c.left + 1, c.top + 1), white);       // the background inside
    EXPECT_EQ(At(img, c.right, c.top + 2), black);          // the right line just past it
    EXPECT_EQ(At(img, c.right + 1, c.top + 2), white);
    EXPECT_EQ(At(img, c.left + 2, c.bottom), black);        // the bottom one
    EXPECT_EQ(At(img, c.left + 2, c.bottom + 1), white);
    EXPECT_EQ(At(img, c.right - 1, c.bottom - 1), white);
  }
}
