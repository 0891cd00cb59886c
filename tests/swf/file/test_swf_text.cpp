// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts and texts: DefineFont/2/3 em squares, layout and kerning, static
// texts with every font kind, and edit texts laid out and drawn (embedded
// glyphs and device faces, alignment, margins, indent, leading, wrap, the
// HTML subset, border and background, a damaged glyph, a text a script set).
#include <gtest/gtest.h>

#include <functional>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swfwriter::FontOutlines;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
// The same ink in the two types the tests need, one for the writer and one for comparing pixels;
// change both together.
constexpr Rgba kInk{0, 0, 160, 255};
constexpr QRgb kInkRgb = qRgb(0, 0, 160);

// 'A' a 500 x 800 block advancing 600, 'B' a 200 x 800 block advancing 300,
// ' ' empty advancing 256; ascent 800, descent 224 (units of the 1024 em,
// twenty times more in DefineFont3). A 20-pixel text makes 'A' 9.77 pixels
// wide and 15.625 high.
FontOutlines BlockFont(int version = 2, double aWidth = 500) {
  // DefineFont3 divides the em into 20480 units instead of 1024, so each measure below grows by 20
  // and the drawn size stays the same.
  const double u = version == 3 ? 20 : 1;
  FontOutlines f;
  f.name = "Bloques";
  f.version = version;
  FontOutlines::Glyph a, b, space;
  // Rectangle takes pixels and stores twips, 20 to the pixel, which are then read as em units: 500
  // / 20 = 25 pixels become 500 units, and -40 becomes -800, the top of the block above the
  // baseline.
  a.shape.Rectangle(0, -40 * u, aWidth / 20 * u, 40 * u, 1);
  a.code = 'A';
  a.advance = 600 * u;
  b.shape.Rectangle(0, -40 * u, 10 * u, 40 * u, 1);
  b.code = 'B';
  b.advance = 300 * u;
  space.code = ' ';
  space.advance = 256 * u;
  f.glyphs = {a, b, space};
  f.ascent = 800 * u;
  f.descent = 224 * u;
  // Applies to A followed by B only: 200 units at 20 pixels pull B left by 3.9 pixels.
  f.kerning = {{'A', 'B', -200 * u}};
  return f;
}

// A 180 x 80 pixel field at (10, 10) in the block font, 20 pixels high.
swf::EditTextDef Field(std::uint16_t font, const std::string& text, double widthPx = 180) {
  swf::EditTextDef d;
  // Twips in the order xmin, xmax, ymin, ymax: 200 is pixel 10 and 1800 is pixel 90; the default
  // width of 180 pixels puts xmax at 3800, pixel 190.
  d.bounds = {200, 200 + swfwriter::Twips(widthPx), 200, 1800};
  d.font = font;
  d.height = 400;
  d.color = kInk;
  // Selects the embedded glyphs; DeviceFontsAlignAndStyle turns it off to get the system's faces.
  d.useOutlines = true;
  d.multiline = true;
  d.text = text;
  return d;
}

// Finishes the writer, so fonts and fields must be defined before this body runs. Callers may
// define the field inside the argument list, as arguments are evaluated first.
Bytes FieldMovie(SwfWriter& w, std::uint16_t field) {
  w.Root().Place(1, {field});
  w.Root().ShowFrame();
  return w.Finish();
}

// Defines the block font first and hands its id to `make`, which builds the field around it. Low
// quality leaves each pixel either full ink or paper, decided at its centre, so tests can compare
// colours exactly.
QImage DrawField(const std::function<swf::EditTextDef(std::uint16_t)>& make, int fontVersion = 2,
                 swf::Quality q = swf::Quality::Low) {
  SwfWriter w(200, 100, 12);
  const auto font = w.DefineFont2(BlockFont(fontVersion));
  return RenderFrame(FieldMovie(w, w.DefineEditText(make(font))), 0, {}, q);
}

// The columns of row `y` that hold ink (any non-white pixel), as [first, last].
std::pair<int, int> InkSpan(const QImage& img, int y) {
  // A row without ink leaves both at -1; callers test `first` for that before using the span.
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    if (At(img, x, y) != kWhite) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

}  // namespace

TEST(SwfText, StaticTextsWithEveryFontKind) {
  // The same glyph through DefineFont (+DefineFontInfo), DefineFont2 and
  // DefineFont3, in DefineText and DefineText2.
  for (int kind : {1, 2, 3}) {
    for (int textVersion : {1, 2}) {
      // The trace reads as two digits: 32 is DefineFont3 in DefineText2.
      SCOPED_TRACE(kind * 10 + textVersion);
      SwfWriter w(100, 60, 12);
      std::uint16_t font = 0;
      if (kind == 1) {
        // The outline BlockFont gives its A, 25 x 40 pixels or 500 x 800 units, so the pixel
        // checks below hold for all three kinds.
        ShapeBuilder glyph;
        glyph.Rectangle(0, -40, 25, 40, 1);
        font = w.DefineFont({glyph});
        // DefineFont holds outlines alone; the name and the character codes checked below come
        // from this second tag.
        w.DefineFontInfo(font, "Bloques", {'A'});
      } else {
        font = w.DefineFont2(BlockFont(kind));
        // One zone record for each of BlockFont's three glyphs; the tag must leave the reading and
        // the drawn pixels as they are.
        w.DefineFontAlignZones(font, 3);
      }
      const auto text = w.DefineText(font, 20, {200, 0, 200, 255}, 2, 40, {{0, 200}}, textVersion);
      w.Root().Place(1, {text});
      w.Root().ShowFrame();
      const Bytes movie = w.Finish();
      const auto m = Read(movie);
      ASSERT_TRUE(m->error.empty()) << m->error;
      EXPECT_EQ(m->fonts.at(font).name, "Bloques");
      EXPECT_EQ(m->fonts.at(font).GlyphFor('A'), 0);
      const QImage img = RenderFrame(movie, 0, {}, swf::Quality::Low);
      EXPECT_EQ(At(img, 6, 30), qRgb(200, 0, 200));
      // From x = 2 the block ends at 11.77: the centre of column 11, at 11.5, is inside and that
      // of column 12 is not.
      EXPECT_EQ(At(img, 11, 30), qRgb(200, 0, 200));  // 9.77 pixels wide from x = 2
      EXPECT_EQ(At(img, 12, 30), kWhite);
      // The top is 40 - 15.625 = 24.375, so row 24, centred on 24.5, is inked and row 23 is not.
      EXPECT_EQ(At(img, 6, 24), qRgb(200, 0, 200));  // 15.6 high on y = 40
      EXPECT_EQ(At(img, 6, 23), kWhite);
    }
  }
}

TEST(SwfText, FontLayoutAndKerningAreRead) {
  for (int version : {2, 3}) {
    SwfWriter w(10, 10, 12);
    const auto id = w.DefineFont2(BlockFont(version));
    w.Root().ShowFrame();
    const auto m = Read(w.Finish());
    const swf::FontDef& f = m->fonts.at(id);
    const double u = version == 3 ? 20 : 1;
    // The factor that turns glyph units into ems: 800 units of 1024 and 16000 of 20480 are the
    // same height.
    EXPECT_DOUBLE_EQ(f.emScale, version == 3 ? 1.0 / 20480 : 1.0 / 1024);
    EXPECT_TRUE(f.hasLayout);
    EXPECT_DOUBLE_EQ(f.ascent, 800 * u);
    EXPECT_DOUBLE_EQ(f.descent, 224 * u);
    ASSERT_EQ(f.advances.size(), 3u);
    EXPECT_DOUBLE_EQ(f.advances[1], 300 * u);
    EXPECT_EQ(f.GlyphFor('B'), 1);
    // A character the font lacks gives -1, as 0 is a valid glyph index.
    EXPECT_EQ(f.GlyphFor('Z'), -1);
    // A kerning pair is ordered: A before B has an entry, B before A falls back to 0.
    EXPECT_DOUBLE_EQ(f.Kerning('A', 'B'), -200 * u);
    EXPECT_DOUBLE_EQ(f.Kerning('B', 'A'), 0);
  }
}

TEST(SwfText, EditTextIsReadWhole) {
  SwfWriter w(10, 10, 12);
  swf::EditTextDef d = Field(0, "<b>hola</b> ñ");
  // The id 0 given to Field is only a filler; without a value here the definition is written with
  // no font, which the check on r.font relies on.
  d.font.reset();
  d.html = true;
  d.wordWrap = d.password = d.border = true;
  d.maxLength = 12;
  d.variableName = "_root.nombre";
  // Distinct values would show two measures being swapped, and the negative one a lost sign.
  d.layout = {swf::TextAlign::Center, 20, 40, -60, 0, 80, false, {}};
  const auto id = w.DefineEditText(d);
  w.Root().ShowFrame();
  const auto m = Read(w.Finish());
  ASSERT_TRUE(m->error.empty()) << m->error;
  EXPECT_EQ(m->characters.at(id), swf::CharacterKind::EditText);
  const swf::EditTextDef& r = m->editTexts.at(id);
  EXPECT_EQ(r.bounds, d.bounds);
  EXPECT_EQ(r.text, d.text);
  EXPECT_EQ(r.variableName, "_root.nombre");
  EXPECT_TRUE(r.html && r.wordWrap && r.password && r.border && r.multiline && r.useOutlines);
  // The flags left unset must come back unset, so that no flag is taken for its neighbour.
  EXPECT_FALSE(r.readOnly || r.autoSize || r.font.has_value());
  EXPECT_EQ(r.maxLength, 12);
  EXPECT_EQ(r.color, kInk);
  EXPECT_EQ(r.layout, d.layout);
}

TEST(SwfText, HtmlSubsetMakesParagraphsAndSpans) {
  swf::EditTextDef d;
  d.html = true;
  d.height = 240;
  d.color = Rgba{1, 2, 3, 255};
  // The markup covers attributes in double quotes, in single quotes and with none, entities, an
  // unknown tag and an unfinished one. Both </p> and <br> end a paragraph, as does </li>: "ab",
  // "c", "d & <e>A", the list item, then the rest, five in all.
  const auto paras = swf::EditTextParagraphs(
      d,
      "<p align=\"right\">a<b>b</b></p><p>c<br>d &amp; &lt;e&gt;&#65;</p>"
      "<textformat leftmargin='3' indent=\"4\" leading=2 blockindent=1><li><font face='_serif' size='20' "
      "color='#FF0000' kerning='1' letterspacing='2'><i><u><a href='x'>f</a></u></i></font></li></textformat>"
      "<unknown>g</unknown><font size=\"+2\">h</font><b>unfinished <");
  ASSERT_EQ(paras.size(), 5u);
  EXPECT_EQ(paras[0].format.align, swf::TextAlign::Right);
  ASSERT_EQ(paras[0].spans.size(), 2u);
  EXPECT_EQ(paras[0].spans[0].text, U"a");
  EXPECT_FALSE(paras[0].spans[0].format.bold);
  EXPECT_TRUE(paras[0].spans[1].format.bold);
  EXPECT_EQ(paras[0].spans[1].format.color, (Rgba{1, 2, 3, 255}));
  // The right alignment ended with its own paragraph and does not carry over to the next.
  EXPECT_EQ(paras[1].format.align, swf::TextAlign::Left);
  EXPECT_EQ(paras[1].spans[0].text, U"c");
  EXPECT_EQ(paras[2].spans[0].text, U"d & <e>A");
  const swf::TextParagraph& li = paras[3];
  EXPECT_TRUE(li.format.bullet);
  // Markup gives pixels and the format keeps twips: a margin of 3 becomes 60, an indent of 4
  // becomes 80, and font size 20 becomes 400.
  EXPECT_EQ(li.format.leftMargin, 60);
  EXPECT_EQ(li.format.indent, 80);
  EXPECT_EQ(li.format.leading, 40);
  EXPECT_EQ(li.format.blockIndent, 20);
  const swf::TextFormat& f = li.spans[0].format;
  EXPECT_EQ(f.face, "_serif");
  EXPECT_EQ(f.size, 400);
  EXPECT_EQ(f.color, (Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(f.kerning && f.italic && f.underline);
  EXPECT_EQ(f.letterSpacing, 40);
  EXPECT_EQ(f.url, "x");
  // The unknown tag is dropped but the text inside it stays.
  EXPECT_EQ(paras[4].spans[0].text, U"g");
  EXPECT_FALSE(paras[4].format.bullet);
  // A signed size is relative to the field's own: 240 twips plus 2 pixels, or 40 twips, makes 280.
  EXPECT_EQ(paras[4].spans[1].format.size, 280);
  // The lone "<" at the end opens no tag and is left out, while the space before it is kept.
  EXPECT_EQ(paras[4].spans[2].text, U"unfinished ");
  // Plain text: every kind of line break ends a paragraph once.
  d.html = false;
  // The \r\n pair counts as one break, so three breaks give four paragraphs; with html off, "<b>"
  // is ordinary text.
  const auto plain = swf::EditTextParagraphs(d, "uno\r\ndos\rtres\n<b>");
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_EQ(plain[3].spans[0].text, U"<b>");
}

// Each case alters one plain field and probes single pixels. The advances 600, 300, 256 and 600
// units make "AB A" 34.3 pixels long. Right-aligned it starts at 188 - 34.3 = 153.7; centred in
// the 176 pixels between the gutters it starts at 82.9. The missing X takes no room, so the second
// A begins at 23.7, where B would have stood.
TEST(SwfText, EditTextLayoutWithEmbeddedGlyphs) {
  struct Case {
    const char* name;
    std::function<void(swf::EditTextDef&)> change;
    // Points as x, y: `ink` must have the text colour exactly, `blank` must be white. Blank points
    // sit just outside a block's edge, so that a shift of a pixel or two shows up.
    std::vector<std::pair<int, int>> ink, blank;
  };
  // "AB A" from x = 12 (the 2-pixel gutter), baseline 27.625: A on
  // [12, 21.8], B on [23.7, 27.6], A on [34.6, 44.4].
  const std::vector<Case> cases = {
      {"left", [](auto&) {}, {{16, 20}, {25, 20}, {39, 20}, {16, 12}}, {{22, 20}, {30, 20}, {46, 20}, {16, 28}, {11, 20}}},
      {"right", [](auto& d) { d.layout.align = swf::TextAlign::Right; },
       {{158, 20}, {181, 20}}, {{152, 20}, {187, 20}, {16, 20}}},
      {"center", [](auto& d) { d.layout.align = swf::TextAlign::Center; }, {{87, 20}}, {{81, 20}, {16, 20}}},
      {"margin and indent", [](auto& d) { d.layout.leftMargin = 100, d.layout.indent = 100; },
       {{26, 20}}, {{21, 20}}},
      // 26 pixels of room: the last A goes to the next line (baseline 47.625).
      {"wrap", [](auto& d) { d.wordWrap = true, d.bounds.xmax = d.bounds.xmin + 600; },
       {{16, 20}, {16, 40}, {16, 47}}, {{39, 20}, {16, 48}}},
      {"wrap and leading", [](auto& d) { d.wordWrap = true, d.bounds.xmax = d.bounds.xmin + 600, d.layout.leading = 40; },
       {{16, 40}, {16, 48}}, {{16, 33}}},
      {"no wrap", [](auto& d) { d.bounds.xmax = d.bounds.xmin + 600; }, {{16, 20}, {25, 20}, {37, 20}}, {{16, 40}, {41, 20}}},
      {"kerning", [](auto& d) { d.html = true, d.text = "<font kerning='1'>AB A</font>"; },
       {{22, 20}}, {{24, 20}}},
      {"line break", [](auto& d) { d.html = true, d.text = "A<br>B"; }, {{13, 40}, {13, 47}}, {{25, 20}, {13, 48}}},
      // A list item's lines start 36 pixels in, after its bullet (which this font lacks).
      {"list item", [](auto& d) { d.html = true, d.text = "<li>AB</li>A"; }, {{52, 20}, {16, 40}}, {{16, 20}, {45, 20}}},
      {"missing glyph", [](auto& d) { d.text = "AXA"; }, {{16, 20}, {25, 20}}, {{22, 20}}},
      {"password", [](auto& d) { d.password = true; }, {}, {{16, 20}, {25, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The field is built anew for each case, so no change leaks into the next one.
    const QImage img = DrawField([&](std::uint16_t font) {
      swf::EditTextDef d = Field(font, "AB A");
      c.change(d);
      return d;
    });
    for (const auto& [x, y] : c.ink) EXPECT_EQ(At(img, x, y), kInkRgb) << x << "," << y;
    for (const auto& [x, y] : c.blank) EXPECT_EQ(At(img, x, y), kWhite) << x << "," << y;
  }
  // DefineFont3's finer em square gives the same pixels.
  auto left = [](std::uint16_t font) { return Field(font, "AB A"); };
  // The whole pictures are compared: 10000 / 20480 and 500 / 1024 of an em are the same width.
  EXPECT_EQ(DrawField(left, 2), DrawField(left, 3));
}

TEST(SwfText, BoldTextTakesTheBoldFont) {
  SwfWriter w(200, 100, 12);
  const auto regular = w.DefineFont2(BlockFont());
  FontOutlines bold = BlockFont(2, 800);
  bold.bold = true;
  // The id is not kept, because the field refers to the regular font alone. The bold one has to be
  // found by the name they share and its bold flag.
  w.DefineFont2(bold);
  swf::EditTextDef d = Field(regular, "<b>A</b>");
  d.html = true;
  const QImage img = RenderFrame(FieldMovie(w, w.DefineEditText(d)), 0, {}, swf::Quality::Low);
  // The wide A reaches 12 + 15.6 = 27.6; the regular one would stop at 21.8 and leave column 26
  // white.
  EXPECT_EQ(At(img, 26, 20), kInkRgb);  // 800 units: 15.6 pixels wide
}

TEST(SwfText, DamagedGlyphDrawsNothingAndTheRestDraws) {
  SwfWriter w(200, 100, 12);
  FontOutlines f = BlockFont();
  // Glyph 1 is B; its outline becomes unreadable while its code and advance stay good.
  f.glyphs[1].damaged = {0xFF, 0xFF, 0xFF};
  const auto font = w.DefineFont2(f);
  const QImage img = RenderFrame(FieldMovie(w, w.DefineEditText(Field(font, "AB A"))), 0, {}, swf::Quality::Low);
  EXPECT_EQ(At(img, 16, 20), kInkRgb);
  EXPECT_EQ(At(img, 25, 20), kWhite);
  // The last A keeps its place at 34.6 to 44.4, since B still advances by its 300 units.
  EXPECT_EQ(At(img, 39, 20), kInkRgb);
}

TEST(SwfText, BorderAndBackground) {
  SwfWriter w(200, 100, 12);
  // A red stage tells the field's own white filling apart from what lies outside it.
  w.SetBackground({255, 0, 0, 255});
  swf::EditTextDef d = Field(0, "");
  d.font.reset();
  d.border = true;
  const QImage img = RenderFrame(FieldMovie(w, w.DefineEditText(d)), 0, {}, swf::Quality::Low);
  EXPECT_EQ(At(img, 9, 50), qRgb(255, 0, 0));
  // The left and top lines lie on the first column and row of the bounds, 10 and 10, and so inside
  // them.
  EXPECT_EQ(At(img, 10, 50), qRgb(0, 0, 0));
  EXPECT_EQ(At(img, 11, 50), kWhite);
  EXPECT_EQ(At(img, 100, 10), qRgb(0, 0, 0));
  EXPECT_EQ(At(img, 189, 50), kWhite);
  EXPECT_EQ(At(img, 190, 50), qRgb(0, 0, 0));  // right and bottom lines just past the bounds
  EXPECT_EQ(At(img, 100, 90), qRgb(0, 0, 0));
  EXPECT_EQ(At(img, 100, 89), kWhite);
  EXPECT_EQ(At(img, 191, 50), qRgb(255, 0, 0));
}

TEST(SwfText, AutoSizedFieldFitsItsText) {
  SwfWriter w(200, 100, 12);
  w.SetBackground({255, 0, 0, 255});
  const auto font = w.DefineFont2(BlockFont());
  swf::EditTextDef d = Field(font, "AB A");
  d.border = d.autoSize = true;
  const QImage img = RenderFrame(FieldMovie(w, w.DefineEditText(d)), 0, {}, swf::Quality::Low);
  // 34.3 pixels of text and the gutters: x from 10 to 48.3; the line's
  // ascent and descent (20 pixels) and the gutters: y from 10 to 34.
  EXPECT_EQ(At(img, 16, 20), kInkRgb);
  // The right edge is 10 + 2 + 34.3 + 2 = 48.3, which puts the line on column 48; the defined
  // width of 180 pixels no longer counts, so column 49 is stage again.
  EXPECT_EQ(At(img, 47, 20), kWhite);
  EXPECT_EQ(At(img, 48, 20), qRgb(0, 0, 0));
  EXPECT_EQ(At(img, 49, 20), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 30, 33), kWhite);
  EXPECT_EQ(At(img, 30, 34), qRgb(0, 0, 0));
  EXPECT_EQ(At(img, 30, 35), qRgb(255, 0, 0));
}

TEST(SwfText, DeviceFontsAlignAndStyle) {
  // Device faces come from the system and differ between machines, so the checks on these pictures
  // use tolerances and comparisons in place of exact glyph positions.
  auto draw = [](const std::string& html) {
    SwfWriter w(200, 100, 12);
    swf::EditTextDef d = Field(0, html);
    d.font.reset();
    d.useOutlines = false;
    d.html = true;
    return RenderFrame(FieldMovie(w, w.DefineEditText(d)), 0);
  };
  const QImage centred = draw("<p align='center'><font face='_sans' size='20' color='#FF0000'>Hola</font></p>");
  const auto [first, last] = InkSpan(centred, 22);
  ASSERT_GE(first, 0);
  // Centred ink leaves equal gaps to the inner edges, columns 12 and 187; three pixels allow for
  // the blank sides of the letters.
  EXPECT_LE(std::abs((first - 12) - (187 - last)), 3) << first << " " << last;
  EXPECT_GT(last - first, 25);
  bool red = false;
  // Smoothed edges mix red with white, so one fully red pixel on the row is enough to prove the
  // colour.
  for (int x = first; x <= last; ++x) red = red || At(centred, x, 22) == qRgb(255, 0, 0);
  EXPECT_TRUE(red);
  // Bold ink is wider; underlined text inks a row below the baseline across.
  const QImage regular = draw("<font face='Arial' size='20'>Hola</font>");
  const QImage bold = draw("<font face='Arial' size='20'><b>Hola</b></font>");
  // Both texts start at the left gutter, so the last inked column alone tells which is wider.
  EXPECT_GT(InkSpan(bold, 22).second, InkSpan(regular, 22).second);
  const QImage underlined = draw("<font face='Arial' size='20'><u>Hola</u></font>");
  int row = -1;
  // "Hola" has no descenders, so the first row that is blank in the regular text and inked in the
  // underlined one is the underline, wherever the face puts it.
  for (int y = 25; y < 40 && row < 0; ++y)
    if (InkSpan(regular, y).first < 0 && InkSpan(underlined, y).first >= 0) row = y;
  ASSERT_GE(row, 0);
  const auto [uFirst, uLast] = InkSpan(underlined, row);
  // The width rules out a stray mark: the line has to run under the word.
  EXPECT_GT(uLast - uFirst, 25);
}

TEST(SwfText, ScriptSetTextIsDrawn) {
  SwfWriter w(200, 100, 12);
  const auto font = w.DefineFont2(BlockFont());
  const Bytes movie = FieldMovie(w, w.DefineEditText(Field(font, "A")));
  const auto m = Read(movie);
  swf::MoviePlayer player(m);
  player.Seek(0);
  // A copy of the player's state: changing its text below leaves the player and the movie's
  // definition alone.
  swf::TimelineState state = player.State();
  ASSERT_EQ(state.objects.size(), 1u);
  SwfRenderer renderer(m);
  renderer.SetQuality(swf::Quality::Low);
  // The defined text "A" ends at 21.8, so column 25 is blank before the change.
  EXPECT_EQ(At(renderer.Render(state, QSize(200, 100), true), 25, 20), kWhite);
  // Text set on the placed object takes precedence over the definition's. The same renderer draws
  // again, so it must not hold on to the earlier layout.
  state.objects[0].text = "BB";
  const QImage img = renderer.Render(state, QSize(200, 100), true);
  EXPECT_EQ(At(img, 14, 20), kInkRgb);
  EXPECT_EQ(At(img, 17, 20), kWhite);  // B is 3.9 pixels wide, advancing 5.9
  EXPECT_EQ(At(img, 19, 20), kInkRgb);
}
