// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels Flash Player draws by rules of its own: text-field frames, font
// advances, bevel records and VP6 packets, each through a movie of our
// writer painted and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "swf/SwfTestMovies.h"
#include "swf/file/SwfFilters.h"
#include "swf/file/SwfVideo.h"
#include "swf/ui/SwfCommands.h"

using namespace zodi;
using namespace zodi::swftest;
using swfwriter::FontOutlines;

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

swf::EditTextDef BorderedField(double x, double y, double w, double h) {
  swf::EditTextDef d;
  d.bounds = {swfwriter::Twips(x), swfwriter::Twips(x + w), swfwriter::Twips(y), swfwriter::Twips(y + h)};
  d.border = true;
  d.readOnly = true;
  d.noSelect = true;
  return d;
}

}  // namespace

TEST(SwfFlashPixels, TextFieldFrameLiesOnePixelPastTheRightAndBottom) {
  struct Case {
    int x, y, w, h;
  };
  for (const Case c : {Case{5, 10, 10, 10}, Case{30, 5, 1, 1}, Case{40, 20, 25, 6}}) {
    SCOPED_TRACE(c.w);
    SwfWriter w(80, 40, 12);
    w.Root().Place(1, {w.DefineEditText(BorderedField(c.x, c.y, c.w, c.h))});
    w.Root().ShowFrame();
    for (const auto q : {swf::Quality::Low, swf::Quality::High}) {
      const QImage img = RenderFrame(w.Finish(), 0, {}, q);
      const int r = c.x + c.w, b = c.y + c.h;
      EXPECT_EQ(At(img, c.x, c.y), kBlack);
      EXPECT_EQ(At(img, r, c.y), kBlack);      // the top line is w + 1 long
      EXPECT_EQ(At(img, c.x, b), kBlack);      // the left one h + 1
      EXPECT_EQ(At(img, r, b - 1), kBlack);    // the right line past the bounds
      EXPECT_EQ(At(img, r - 1, b), kBlack);    // the bottom one too
      EXPECT_EQ(At(img, r, b), kWhite);        // but not their corner
      EXPECT_EQ(At(img, r + 1, c.y), kWhite);
      EXPECT_EQ(At(img, c.x - 1, c.y), kWhite);
      EXPECT_EQ(At(img, c.x, c.y - 1), kWhite);
      if (c.w > 2 && c.h > 2) {
        EXPECT_EQ(At(img, c.x + 1, c.y + 1), kWhite);
      }
    }
  }
}

TEST(SwfFlashPixels, FontAdvancesAreUnsigned) {
  // An advance of 40000 units (past the signed 16-bit range) in a DefineFont3
  // font (20480 units to the em): 'B' 39 pixels after 'A' in a 20-pixel text.
  FontOutlines f;
  f.name = "Ancha";
  f.version = 3;
  FontOutlines::Glyph a, b;
  a.shape.Rectangle(0, -800, 100, 800, 1);
  a.code = 'A';
  a.advance = 40000;
  b.shape.Rectangle(0, -800, 100, 800, 1);
  b.code = 'B';
  b.advance = 2000;
  f.glyphs = {a, b};
  f.ascent = 16000;
  f.descent = 4480;
  SwfWriter w(120, 40, 12);
  const auto font = w.DefineFont2(f);
  swf::EditTextDef d;
  d.bounds = {0, swfwriter::Twips(120), 0, swfwriter::Twips(40)};
  d.font = font;
  d.height = 400;
  d.color = Rgba{0, 0, 160, 255};
  d.useOutlines = true;
  d.readOnly = true;
  d.text = "AB";
  w.Root().Place(1, {w.DefineEditText(d)});
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    if (At(img, x, 12) != kWhite) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0);
  EXPECT_LE(first, 4);
  EXPECT_NEAR(last - first, 40, 1);  // the second glyph, 2 pixels wide, 39 pixels on
}

TEST(SwfFlashPixels, BevelRecordGivesTheHighlightFirst) {
  swf::Filter bevel;
  bevel.kind = swf::FilterKind::Bevel;
  bevel.highlight = {255, 0, 0, 255};
  bevel.color = {0, 0, 255, 255};
  bevel.distance = 2;
  bevel.angle = M_PI / 4;
  bevel.passes = 1;
  bevel.inner = true;
  SwfWriter w(100, 60, 12);
  const auto id = SolidRect(w, 0, 0, 20, 20, {0, 160, 0, 255});
  Placement p{id, Translate(40, 20)};
  p.filters = {bevel};
  w.Root().Place(1, p);
  w.Root().ShowFrame();
  const Bytes movie = w.Finish();
  // The filter's record: its kind, the highlight, then the shadow.
  const Bytes record{3, 255, 0, 0, 255, 0, 0, 255, 255};
  EXPECT_NE(std::search(movie.begin(), movie.end(), record.begin(), record.end()), movie.end());
  const QImage img = RenderFrame(movie, 0);
  EXPECT_EQ(At(img, 40, 30), qRgb(255, 0, 0));  // the left edge, towards the light
  EXPECT_EQ(At(img, 59, 30), qRgb(0, 0, 255));  // the right one, away from it
}

TEST(SwfFlashPixels, Vp6PacketsAreTheFramesThemselves) {
  // A VP6 key frame of one macroblock: quantizer 0, version 8 with the
  // filter bits, 1 x 1 macroblocks shown at 1 x 1, and zero bits after.
  Bytes key{0x00, 0x46, 0x01, 0x01, 0x01, 0x01};
  key.resize(64, 0);
  for (int codec : {static_cast<int>(swf::kVideoVp6), static_cast<int>(swf::kVideoVp6Alpha)}) {
    SCOPED_TRACE(codec);
    Bytes packet = key;
    if (codec == swf::kVideoVp6Alpha) {
      // The offset to the alpha data, then the colour frame and the alpha one.
      packet = {0x00, 0x00, static_cast<std::uint8_t>(key.size())};
      packet.insert(packet.end(), key.begin(), key.end());
      packet.insert(packet.end(), key.begin(), key.end());
    }
    swf::VideoStream s;
    s.codec = codec;
    s.width = s.height = 16;
    s.frames = {packet};
    swf::VideoDecoder d(s);
    const swf::BitmapImage* frame = d.Frame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 16);
    EXPECT_FALSE(d.HadFailure());
  }
}

TEST(SwfFlashPixels, AliasedFillsTakeThePixelsWhoseCentresTheyHold) {
  // Blue left of x = 10.5 and above y = 20.5 (pixel centres on the edges),
  // green right of it and red below: a centre on an edge goes right or down.
  SwfWriter w(40, 40, 12);
  ShapeBuilder s;
  s.Rectangle(2, 2, 8.5, 18.5, s.AddFill(Fill::Solid({0, 0, 255, 255})));
  s.Rectangle(10.5, 2, 10, 18.5, s.AddFill(Fill::Solid({0, 255, 0, 255})));
  s.Rectangle(2, 20.5, 18.5, 6.25, s.AddFill(Fill::Solid({255, 0, 0, 255})));
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  EXPECT_EQ(At(img, 9, 10), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 10, 10), qRgb(0, 255, 0));
  EXPECT_EQ(At(img, 19, 10), qRgb(0, 255, 0));
  EXPECT_EQ(At(img, 20, 10), kWhite);  // the centre 20.5 on the right edge, outside it
  EXPECT_EQ(At(img, 5, 19), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 5, 20), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 5, 26), qRgb(255, 0, 0));  // 26.75 is past the centre 26.5
  EXPECT_EQ(At(img, 5, 27), kWhite);
  EXPECT_EQ(At(img, 2, 5), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 1, 5), kWhite);

  // A mask cuts by the same pixels.
  SwfWriter m(40, 40, 12);
  ShapeBuilder mask, under;
  mask.Rectangle(4.5, 4.5, 10, 10, mask.AddFill(Fill::Solid({0, 0, 0, 255})));
  under.Rectangle(0, 0, 40, 40, under.AddFill(Fill::Solid({255, 0, 0, 255})));
  Placement clip{m.DefineShape(mask)};
  clip.clipDepth = 2;
  m.Root().Place(1, clip);
  m.Root().Place(2, {m.DefineShape(under)});
  m.Root().ShowFrame();
  const QImage cut = RenderFrame(m.Finish(), 0, {}, swf::Quality::Low);
  EXPECT_EQ(At(cut, 4, 10), qRgb(255, 0, 0));
  EXPECT_EQ(At(cut, 3, 10), kWhite);
  EXPECT_EQ(At(cut, 13, 4), qRgb(255, 0, 0));
  EXPECT_EQ(At(cut, 14, 10), kWhite);
  EXPECT_EQ(At(cut, 10, 14), kWhite);
}

TEST(SwfFlashPixels, AliasedLinesOfAPixel) {
  // One-pixel lines on pixel borders take the pixel above or to the left; a
  // slanting one takes one pixel per column, both ends included.
  SwfWriter w(60, 40, 12);
  ShapeBuilder s;
  const int line = s.AddLine(swfwriter::Line(1, {0, 0, 0, 255}));
  s.SetStyles(0, 0, line);
  s.MoveTo(5, 10);
  s.LineTo(25, 10);
  s.MoveTo(30, 5);
  s.LineTo(30, 15);
  s.MoveTo(10.5, 30.5);
  s.LineTo(30.5, 20.5);
  w.Root().Place(1, {w.DefineShape(s)});
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  EXPECT_EQ(At(img, 15, 9), kBlack);
  EXPECT_EQ(At(img, 15, 10), kWhite);
  EXPECT_EQ(At(img, 29, 8), kBlack);
  EXPECT_EQ(At(img, 30, 8), kWhite);
  for (int x = 10; x <= 30; ++x) {
    SCOPED_TRACE(x);
    // The line at the column's centre: y = 30.5 - (x + 0.5 - 10.5) / 2.
    const double y = 30.5 - (x - 10) / 2.0;
    const int row = static_cast<int>(std::ceil(y)) - 1;
    EXPECT_EQ(At(img, x, row), kBlack);
    EXPECT_EQ(At(img, x, row - 1), kWhite);
    EXPECT_EQ(At(img, x, row + 1), kWhite);
  }
  EXPECT_EQ(At(img, 9, 30), kWhite);
  EXPECT_EQ(At(img, 31, 20), kWhite);
}

TEST(SwfFlashPixels, MorphColoursDropTheFraction) {
  // Red to blue at a third of the way: 255 * 43691 / 65535 is 170.004 and
  // 255 * 21844 / 65535 is 84.996, drawn as 170 and 84.
  SwfWriter w(40, 40, 12);
  ShapeBuilder a, b;
  a.Rectangle(0, 0, 40, 40, a.AddFill(Fill::Solid({255, 0, 0, 255})));
  b.Rectangle(0, 0, 40, 40, b.AddFill(Fill::Solid({0, 0, 255, 255})));
  Placement p{w.DefineMorphShape(a, b)};
  p.ratio = 43691;
  w.Root().Place(1, p);
  w.Root().ShowFrame();
  const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
  EXPECT_EQ(At(img, 20, 20), qRgb(84, 0, 170));
}

namespace {

using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

// A 60 x 40 movie: a sprite named "c" at (10, 10) holding a red 10 x 10
// square at (5, 5) and a blue one at (20, 5), placed as `place` says, whose
// first frame runs `code`; painted at low quality after its first frame.
QImage SpriteScene(const std::function<void(Placement&)>& place, const ActionAssembler& code) {
  SwfWriter w(60, 40, 12, 8);
  w.SetBackground({255, 255, 255, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {SolidRect(w, 5, 5, 10, 10, {255, 0, 0, 255})});
  inner.Place(2, {SolidRect(w, 20, 5, 10, 10, {0, 0, 255, 255})});
  inner.ShowFrame();
  Placement p{w.DefineSprite(inner), Translate(10, 10)};
  p.name = "c";
  if (place) place(p);
  w.Root().Place(1, p);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  swf::MoviePlayer player(movie);
  player.Start();
  SwfRenderer r(movie);
  r.SetQuality(swf::Quality::Low);
  return r.Render(player.State(), QSize(60, 40), true);
}

}  // namespace

TEST(SwfFlashPixels, OpaqueBackgroundFillsTheBoundsBeneath) {
  const QRgb green = qRgb(0, 255, 0);
  // From the placement and from a script.
  ActionAssembler none;
  ActionAssembler script;
  script.GetVar("c").Push({Str("opaqueBackground"), 0x00FF00}).Do(Op::SetMember);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    const QImage img = SpriteScene(
        [&](Placement& p) {
          if (way == 0) p.opaqueBackground = Rgba{0, 255, 0, 255};
        },
        way == 0 ? none : script);
    EXPECT_EQ(At(img, 20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(At(img, 27, 20), green);  // between the squares, within the bounds
    EXPECT_EQ(At(img, 25, 15), green);
    EXPECT_EQ(At(img, 29, 24), green);
    EXPECT_EQ(At(img, 27, 14), kWhite);
    EXPECT_EQ(At(img, 40, 20), kWhite);
    EXPECT_EQ(At(img, 14, 20), kWhite);
    EXPECT_EQ(At(img, 20, 25), kWhite);
  }
}

TEST(SwfFlashPixels, ScrollRectShowsAWindowOfTheClip) {
  // A 12 x 6 window from (18, 7) of the clip's own pixels, at its origin:
  // the blue square's left part, at (12..21, 10..15) on the stage.
  ActionAssembler a;
  a.Push({Str("r")});
  a.Push({6, 12, 7, 18, 4}).Push({Str("flash")}).Do(Op::GetVariable).Push({Str("geom")}).Do(Op::GetMember);
  a.Push({Str("Rectangle")}).Do(Op::NewMethod).Do(Op::SetVariable);
  a.GetVar("c").Push({Str("scrollRect")}).GetVar("r").Do(Op::SetMember);
  const QImage img = SpriteScene({}, a);
  EXPECT_EQ(At(img, 12, 10), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 21, 15), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 10, 12), kWhite);  // the window's first two columns lie before the square
  EXPECT_EQ(At(img, 22, 12), kWhite);  // past the window
  EXPECT_EQ(At(img, 15, 16), kWhite);
  EXPECT_EQ(At(img, 20, 20), kWhite);  // the red square scrolled out
}

TEST(SwfFlashPixels, StrokesThatDoNotScaleOneWayTakeTheOtherWaysScale) {
  // Horizontal 2-pixel lines in a shape stretched four times across and
  // three times down: a scaling stroke is stretched with the shape (6
  // high), one that ignores the horizontal scale is as wide as the vertical
  // scale makes it (6), one that ignores the vertical scale as the
  // horizontal one does (8), and one that ignores both keeps its width (2).
  struct Case {
    bool noH, noV;
    int rows;
  };
  const Case cases[] = {{false, false, 6}, {true, false, 6}, {false, true, 8}, {true, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    SwfWriter w(80, 40, 12, 8);
    ShapeBuilder s;
    swfwriter::Line style(2, {0, 0, 0, 255});
    style.noHScale = c.noH;
    style.noVScale = c.noV;
    s.SetStyles(0, 0, s.AddLine(style));
    s.MoveTo(2, 10);
    s.LineTo(15, 10);
    swf::Matrix m;
    m.a = 4;
    m.d = 3;
    w.Root().Place(1, {w.DefineShape(s, 4), m});
    w.Root().ShowFrame();
    const QImage img = RenderFrame(w.Finish(), 0, {}, swf::Quality::Low);
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) rows += At(img, 30, y) == kBlack;
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(SwfFlashPixels, RunSwfFitsTheStageToThePictureAsFlashFitsItsWindow) {
  // A 100 x 60 movie painted at 300 x 120: scaled twice and centred, the
  // sides in the background colour.
  SwfWriter w(100, 60, 12);
  w.SetBackground({0, 0, 255, 255});
  w.Root().Place(1, {SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255})});
  w.Root().ShowFrame();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString swfFile = dir.filePath("m.swf"), png = dir.filePath("m.png");
  QFile f(swfFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const Bytes movie = w.Finish();
  f.write(reinterpret_cast<const char*>(movie.data()), static_cast<qint64>(movie.size()));
  f.close();
  ASSERT_EQ(RunRunSwfCommand({"--run-swf", swfFile, "--frames", "1", "--out", png, "--width", "300", "--height", "120"}), 0);
  const QImage img(png);
  ASSERT_EQ(img.size(), QSize(300, 120));
  EXPECT_EQ(At(img, 49, 5), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 50, 0), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 69, 19), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 70, 19), qRgb(0, 0, 255));
  EXPECT_EQ(At(img, 250, 60), qRgb(0, 0, 255));
}
