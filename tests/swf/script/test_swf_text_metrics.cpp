// SPDX-License-Identifier: GPL-3.0-or-later
// How text fields measure their text for scripts: textWidth, textHeight,
// auto-sized fields and TextFormat.getTextExtent, with embedded outlines
// (whole twips) and device text (whole pixels), leading, trailing spaces,
// letter spacing and tab stops.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/ui/SwfTextMeasure.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::FontOutlines;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// "Medida" on the 1024-unit em. At 12 pixels (240 twips): 'a' advances
// 117.19 twips (5.86 pixels), 'b' 23.44 (1.17 pixels), a space 70.31 (3.52
// pixels); ascent 210.94 twips (10.55 pixels), descent 46.88 (2.34 pixels).
FontOutlines MetricFont() {
  FontOutlines f;
  f.name = "Medida";
  f.version = 2;
  FontOutlines::Glyph a, b, space;
  a.shape.Rectangle(0, -30, 20, 30, 1);
  a.code = 'a';
  a.advance = 500;
  b.shape.Rectangle(0, -30, 4, 30, 1);
  b.code = 'b';
  b.advance = 100;
  space.code = ' ';
  space.advance = 300;
  f.glyphs = {a, b, space};
  f.ascent = 900;
  f.descent = 200;
  return f;
}

std::vector<std::string> Measured(const ActionAssembler& code) {
  SwfWriter w(400, 200, 12, 8);
  w.DefineFont2(MetricFont());
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> lines;
  swf::MoviePlayer player(movie);
  player.SetTextMeasure(std::make_shared<EditTextMeasure>(movie));
  player.SetTraceHandler([&](const std::string& s) { lines.push_back(s); });
  player.SetPlaying(true);
  player.Start();
  return lines;
}

ActionAssembler& Trace(ActionAssembler& a, const std::string& path) { return a.GetVar(path).Do(Op::Trace); }

// A 300 x 100 field "t" at (0, 0) in Medida 12 with `setup` applied to its
// new text format "f".
ActionAssembler& MakeField(ActionAssembler& a, bool embedded, const std::function<void(ActionAssembler&)>& setup) {
  a.Push({Str("t"), 100, 300, 0, 0, 5, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")});
  a.Do(Op::CallMethod).Do(Op::SetVariable);
  a.Push({Str("f"), 12, Str("Medida"), 2, Str("TextFormat")}).Do(Op::NewObject).Do(Op::SetVariable);
  setup(a);
  a.GetVar("f").Push({1}).GetVar("t").Push({Str("setNewTextFormat")}).Do(Op::CallMethod).Do(Op::Pop);
  a.SetVar("t.embedFonts", embedded);
  a.SetVar("t.multiline", true);
  return a;
}

}  // namespace

TEST(SwfTextMetrics, TextWidthAndHeightFollowTheFlashRounding) {
  struct Case {
    const char* name;
    bool embedded;
    const char* text;
    std::function<void(ActionAssembler&)> setup;
    const char *width, *height;
  };
  auto none = [](ActionAssembler&) {};
  auto align = [](const char* a) { return [a](ActionAssembler& s) { s.SetVar("f.align", Str(a)); }; };
  auto stops = [](std::vector<int> list) {
    return [list](ActionAssembler& s) {
      s.GetVar("f").Push({Str("tabStops")});
      for (auto it = list.rbegin(); it != list.rend(); ++it) s.Push({*it});
      s.Push({static_cast<int>(list.size())}).Do(Op::InitArray).Do(Op::SetMember);
    };
  };
  const Case cases[] = {
      // Embedded advances are whole twips, cut down: 8 x 117 twips is 46.8
      // pixels; the line is 210 + 46 twips high.
      {"embedded", true, "aaaaaaaa", none, "46", "12"},
      // Trailing spaces count only in text set to the left.
      {"trailing spaces, left", true, "aaaaaaaa  ", none, "53", "12"},
      {"trailing spaces, right", true, "aaaaaaaa  ", align("right"), "46", "12"},
      {"trailing spaces, center", true, "aaaaaaaa  ", align("center"), "46", "12"},
      // Leading counts between lines; a single line keeps its own.
      {"one line with leading", true, "a", [](ActionAssembler& s) { s.SetVar("f.leading", 5); }, "5", "17"},
      {"two lines with leading", true, "a\ra", [](ActionAssembler& s) { s.SetVar("f.leading", 5); }, "5", "30"},
      // CR LF is two line breaks.
      {"CR LF", true, "a\r\na", none, "5", "38"},
      // The empty line after a last line break adds nothing.
      {"last line break", true, "a\r", none, "5", "12"},
      // No text, no lines.
      {"empty", true, "", none, "0", "0"},
      // Embedded outlines the movie lacks show nothing.
      {"missing font", true, "aaaa", [](ActionAssembler& s) { s.SetVar("f.font", Str("Nada")); }, "0", "0"},
      // Device text of a face the movie carries takes the movie's metrics in
      // whole pixels: 8 x 6, and a line of 11 + 2.
      {"device", false, "aaaaaaaa", none, "48", "13"},
      // Letter spacing never brings a device character below one pixel: it
      // keeps its own advance then.
      {"device, spacing -1", false, "bbbb", [](ActionAssembler& s) { s.SetVar("f.letterSpacing", -1); }, "4", "13"},
      {"device, spacing 2", false, "bbbb", [](ActionAssembler& s) { s.SetVar("f.letterSpacing", 2); }, "12", "13"},
      {"device, spacing -2", false, "aaaa", [](ActionAssembler& s) { s.SetVar("f.letterSpacing", -2); }, "16", "13"},
      // A tab goes to the next stop, stays put past the last one, and goes
      // to the next multiple of 32.4 pixels when the paragraph sets none.
      {"tab stop", true, "a\ta", stops({30}), "35", "12"},
      {"past the last tab stop", true, "a\ta\ta", stops({10}), "21", "12"},
      {"default tab stops", true, "a\ta\ta", none, "70", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionAssembler a;
    MakeField(a, c.embedded, c.setup);
    a.SetVar("t.text", Str(c.text));
    Trace(a, "t.textWidth");
    Trace(a, "t.textHeight");
    EXPECT_EQ(Measured(a), (std::vector<std::string>{c.width, c.height}));
  }
}

TEST(SwfTextMetrics, AutoSizedFieldsTakeTheMeasuredWidth) {
  // Left-aligned trailing spaces widen the field: 8 x 117 + 2 x 70 twips
  // and the gutters, kept in twips.
  ActionAssembler a;
  MakeField(a, true, [](ActionAssembler&) {});
  a.SetVar("t.autoSize", Str("left"));
  a.SetVar("t.text", Str("aaaaaaaa  "));
  Trace(a, "t._width");
  Trace(a, "t._height");
  EXPECT_EQ(Measured(a), (std::vector<std::string>{"57.8", "16.8"}));
}

TEST(SwfTextMetrics, TextExtentMeasuresDeviceTextInAFieldOfTheGivenWidth) {
  // In a 40-pixel field 36 pixels are left for "aaaa aaaa": two lines, the
  // first 4 x 6 and a 4-pixel space.
  ActionAssembler a;
  a.Push({Str("f"), 12, Str("Medida"), 2, Str("TextFormat")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Push({Str("e"), 40, Str("aaaa aaaa"), 2}).GetVar("f").Push({Str("getTextExtent")});
  a.Do(Op::CallMethod).Do(Op::SetVariable);
  for (const char* p : {"width", "height", "ascent", "descent", "textFieldWidth", "textFieldHeight"})
    Trace(a, std::string("e.") + p);
  // The answer is a bare object.
  Trace(a, "e");
  Trace(a, "e.__proto__");
  EXPECT_EQ(Measured(a), (std::vector<std::string>{"28", "26", "11", "2", "40", "30", "[type Object]", "undefined"}));
}

TEST(SwfTextMetrics, TabStopsAreParagraphFormat) {
  // Given by a format, read back from the field's paragraphs.
  ActionAssembler a;
  MakeField(a, true, [](ActionAssembler& s) {
    s.GetVar("f").Push({Str("tabStops"), 60, 30, 2}).Do(Op::InitArray).Do(Op::SetMember);
  });
  a.SetVar("t.text", Str("a\ta"));
  a.Push({0}).GetVar("t").Push({Str("getTextFormat")}).Do(Op::CallMethod).Push({Str("tabStops")});
  a.Do(Op::GetMember).Do(Op::Trace);
  Trace(a, "t.textWidth");
  EXPECT_EQ(Measured(a), (std::vector<std::string>{"30,60", "35"}));
}
