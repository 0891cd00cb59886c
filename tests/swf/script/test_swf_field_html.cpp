// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields as scripts see them: placed properties, htmlText written back,
// style sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

std::vector<std::string> RunFrame(const ActionAssembler& a, int version = 8) {
  SwfWriter w(100, 60, 10, version);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  return lines;
}

// A field keeps its position and size in whole twips cut toward zero
// (3.94 pixels are 78 twips, read back as 3.9), where a clip rounds.
TEST(FieldScript, PositionAndSizeAreCutToWholeTwips) {
  struct Case {
    const char* property;
    double value;
    const char* read;
  };
  const Case cases[] = {{"_x", 2.1, "2.1"},     {"_y", 3.94, "3.9"},     {"_y", -3.94, "-3.9"},
                        {"_width", 3.94, "3.9"}, {"_height", 2.1, "2.1"}, {"_height", 3.99, "3.95"}};
  ActionAssembler a;
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  for (const Case& c : cases) {
    a.GetVar("t").Push({Str(c.property), c.value}).Do(Op::SetMember);
    a.GetVar("t").Push({Str(c.property)}).Do(Op::GetMember).Do(Op::Trace);
  }
  std::vector<std::string> want;
  for (const Case& c : cases) want.push_back(c.read);
  EXPECT_EQ(RunFrame(a), want);
}

// An object that only inherits TextField.prototype has no tabIndex to keep.
TEST(FieldScript, TabIndexBelongsToFieldsOnly) {
  ActionAssembler a;
  a.Push({Str("o"), 0, Str("TextField")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.GetVar("o").Push({Str("tabIndex"), 5}).Do(Op::SetMember);
  a.GetVar("o").Push({Str("tabIndex")}).Do(Op::GetMember).Do(Op::Trace);
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  a.GetVar("t").Push({Str("tabIndex"), 5}).Do(Op::SetMember);
  a.GetVar("t").Push({Str("tabIndex")}).Do(Op::GetMember).Do(Op::Trace);
  EXPECT_EQ(RunFrame(a), (std::vector<std::string>{"undefined", "5"}));
}

// Pushes `new TextField.StyleSheet()` into variable `name`.
void NewSheet(ActionAssembler& a, const char* name) {
  a.Push({Str(name), 0}).GetVar("TextField").Push({Str("StyleSheet")}).Do(Op::NewMethod).Do(Op::SetVariable);
}

// transform reads a style's CSS properties into a TextFormat: numbers by
// parseInt (units ignored), words exactly as CSS spells them, colours only
// as #RRGGBB; kerning is false and display "block" unless the style says.
TEST(StyleSheetScript, TransformReadsCssProperties) {
  struct Case {
    const char* css;
    PushValue value;
    const char* property;
    const char* read;
  };
  const Case cases[] = {
      {"fontSize", Str("42px"), "size", "42"},        {"fontSize", Str(" 10 "), "size", "10"},
      {"fontSize", -5, "size", "null"},               {"fontSize", 1.9, "size", "1"},
      {"color", Str("#faFAfa"), "color", "16448250"}, {"color", Str("#456"), "color", "null"},
      {"color", Str(" #faFAfa"), "color", "null"},    {"display", Str("none"), "display", "none"},
      {"display", Str("Inline"), "display", "block"}, {"fontFamily", Str("  Font1  ,   Font2 ,, Font3 "), "font", "Font1  ,Font2 ,Font3 "},
      {"fontFamily", 0, "font", "null"},              {"fontStyle", Str("italic"), "italic", "true"},
      {"fontStyle", Str("Italic"), "italic", "null"}, {"fontWeight", Str("normal"), "bold", "false"},
      {"kerning", Str("true"), "kerning", "true"},    {"kerning", true, "kerning", "false"},
      {"kerning", -1.5, "kerning", "true"},           {"kerning", Str("x"), "kerning", "false"},
      {"leading", Str("x"), "leading", "0"},          {"leading", -1.5, "leading", "-1"},
      {"leading", Str(""), "leading", "null"},        {"letterSpacing", Str("x"), "letterSpacing", "NaN"},
      {"marginLeft", -5, "leftMargin", "0"},          {"marginRight", Str("10suffix"), "rightMargin", "10"},
      {"textAlign", Str("CenTeR"), "align", "center"}, {"textAlign", Str(" center"), "align", "null"},
      {"textDecoration", Str("underline"), "underline", "true"}, {"textDecoration", Str("Underline"), "underline", "null"},
  };
  ActionAssembler a;
  NewSheet(a, "s");
  a.Push({0}).GetVar("s").Push({Str("transform")}).Do(Op::CallMethod).Do(Op::Trace);  // no style: null
  for (const Case& c : cases) {
    a.Push({Str(c.css), c.value, 1}).Do(Op::InitObject);
    a.Push({1}).GetVar("s").Push({Str("transform")}).Do(Op::CallMethod);
    a.Push({Str(c.property)}).Do(Op::GetMember).Do(Op::Trace);
  }
  a.Push({0, Str("Object")}).Do(Op::NewObject);
  a.Push({1}).GetVar("s").Push({Str("transform")}).Do(Op::CallMethod);
  a.Push({Str("kerning")}).Do(Op::GetMember).Do(Op::Trace);
  std::vector<std::string> want = {"null"};
  for (const Case& c : cases) want.push_back(c.read);
  want.push_back("false");
  EXPECT_EQ(RunFrame(a), want);
}

// Styles go in and out as copies; parseCSS replaces the styles its rules
// name (property names in camel case, values as written after the colon)
// and keeps the others; a text that is no CSS changes nothing.
TEST(StyleSheetScript, StylesAreSetParsedAndCleared) {
  ActionAssembler a;
  NewSheet(a, "s");
  auto call = [&a](const char* method, std::initializer_list<PushValue> args) {
    std::vector<PushValue> pushed(args);
    std::reverse(pushed.begin(), pushed.end());
    pushed.push_back(static_cast<int>(args.size()));
    a.Push(pushed).GetVar("s").Push({Str(method)}).Do(Op::CallMethod);
  };
  auto traceStyle = [&](const char* name, const char* property) {
    call("getStyle", {Str(name)});
    a.Push({Str(property)}).Do(Op::GetMember).Do(Op::Trace);
  };
  a.Push({Str("color"), Str("#FF0000"), 1}).Do(Op::InitObject).StoreRegister(1).Do(Op::Pop);
  call("setStyle", {Str("b"), Reg(1)});
  a.Do(Op::Pop);
  a.Push({Reg(1), Str("color"), Str("#00FF00")}).Do(Op::SetMember);  // the sheet kept a copy
  traceStyle("b", "color");
  call("parseCSS", {Str("a { color: blue }\n/* note */ .x, p { font-style: italic; margin-left:3px }")});
  a.Do(Op::Trace);
  traceStyle("a", "color");
  traceStyle(".x", "fontStyle");
  traceStyle("p", "marginLeft");
  traceStyle("b", "color");
  call("parseCSS", {Str("c has no braces")});
  a.Do(Op::Trace);
  call("getStyleNames", {});
  a.Do(Op::Trace);
  call("getStyle", {Str("missing")});
  a.Do(Op::Trace);
  call("clear", {});
  a.Do(Op::Pop);
  call("getStyleNames", {});
  a.Push({Str("length")}).Do(Op::GetMember).Do(Op::Trace);
  EXPECT_EQ(RunFrame(a), (std::vector<std::string>{"#FF0000", "true", "blue ", "italic", "3px ", "#FF0000", "false",
                                                  "b,a,.x,p", "null", "0"}));
}

// TextField.StyleSheet is there for movies of version 7 on.
TEST(StyleSheetScript, FromVersionSeven) {
  ActionAssembler a;
  a.GetVar("TextField").Push({Str("StyleSheet")}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
  EXPECT_EQ(RunFrame(a, 6), (std::vector<std::string>{"undefined"}));
  EXPECT_EQ(RunFrame(a, 7), (std::vector<std::string>{"function"}));
}

// What htmlText set on a single-line field keeps, by version (traced line
// breaks are new lines): text between
// tags that is only white space is none; up to version 6 the tags still
// break lines; FONT's KERNING counts from version 8.
TEST(FieldHtml, SetTextByVersion) {
  struct Case {
    const char* html;
    int version;
    const char* text;
  };
  const Case cases[] = {
      {"<b> </b>\n", 6, ""},           {" <b>a</b> <b>b</b>\n", 7, "ab"},  {"<b> a </b>", 7, " a "},
      {"<p>a</p> <p>b</p>", 6, "a\nb\n"}, {"<p>a</p> <p>b</p>", 7, "ab"},    {"a\nb", 7, "a\nb"},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
    a.Do(Op::Pop);
    a.GetVar("t").Push({Str("html"), true}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str(c.html)}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("text")}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(RunFrame(a, c.version), (std::vector<std::string>{c.text})) << c.html << " in version " << c.version;
  }
  for (int version : {7, 8}) {
    ActionAssembler a;
    a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
    a.Do(Op::Pop);
    a.GetVar("t").Push({Str("html"), true}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str("<font kerning=\"1\">k</font>")}).Do(Op::SetMember);
    a.Push({0}).GetVar("t").Push({Str("getTextFormat")}).Do(Op::CallMethod).Push({Str("kerning")}).Do(Op::GetMember);
    a.Do(Op::Trace);
    EXPECT_EQ(RunFrame(a, version), (std::vector<std::string>{version >= 8 ? "true" : "false"}));
  }
}

// A field's style sheet formats the tags of htmlText it has styles for, by
// name and by class; a style shown as a block breaks lines around its tag,
// one shown as none hides what the tag holds.
TEST(StyleSheetScript, AFieldsSheetFormatsItsHtml) {
  ActionAssembler a;
  NewSheet(a, "s");
  // (A value keeps the white space before the brace that ends it: "none }" would not be none.)
  a.Push({Str("p { color: #FF0000; } .big { font-size: 20px } h1 { display: block; font-weight: bold; }"
              " .gone { display: none; }"),
          1})
      .GetVar("s")
      .Push({Str("parseCSS")})
      .Do(Op::CallMethod)
      .Do(Op::Pop);
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  for (const char* flag : {"html", "multiline"}) a.GetVar("t").Push({Str(flag), true}).Do(Op::SetMember);
  a.GetVar("t").Push({Str("styleSheet")}).GetVar("s").Do(Op::SetMember);
  a.GetVar("t")
      .Push({Str("htmlText"), Str("<p>red</p><span class=\"big\">big</span><h1>head</h1>x<span class=\"gone\">no</span>y")})
      .Do(Op::SetMember);
  a.GetVar("t").Push({Str("text")}).Do(Op::GetMember).Do(Op::Trace);
  auto traceFormat = [&a](int index, const char* property) {
    a.Push({index, 1}).GetVar("t").Push({Str("getTextFormat")}).Do(Op::CallMethod);
    a.Push({Str(property)}).Do(Op::GetMember).Do(Op::Trace);
  };
  traceFormat(0, "color");
  traceFormat(4, "size");
  traceFormat(4, "color");
  traceFormat(8, "bold");
  EXPECT_EQ(RunFrame(a), (std::vector<std::string>{"red\nbig\nhead\nxy", "16711680", "20", "0", "true"}));
}

// In a multiline field a paragraph ends a line where it closes, never where
// it opens, and does not nest in another; a list item starts a line, and
// one that closes with no line open is an empty item of its own. A closing
// tag other than that of the innermost open one is passed over.
TEST(FieldHtml, ParagraphsAndListItems) {
  struct Case {
    const char* html;
    const char* read;  // text, or htmlText
    const char* want;
  };
  const Case cases[] = {
      {"<p>a<p>b</p>c<p>d</p>e</p>", "text", "ab\ncd\ne"},
      {"<p>a</p>\nb<p>c</p>", "text", "a\n\nbc\n"},
      {"x<li>a<li>b</li></li>", "text", "x\na\nb\n\n"},
      {"<b>a<i>b</b>c</i>d</b>e", "htmlText",  // only the innermost open tag closes
       "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
       "KERNING=\"0\"><B>a</B><B><I>bc</I></B><B>d</B>e</FONT></P>"},
      {"<li></li>", "htmlText",
       "<LI><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\"></FONT></LI>"},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
    a.Do(Op::Pop);
    for (const char* flag : {"html", "multiline"}) a.GetVar("t").Push({Str(flag), true}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str(c.html)}).Do(Op::SetMember);
    a.GetVar("t").Push({Str(c.read)}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(RunFrame(a), (std::vector<std::string>{c.want})) << c.html;
  }
}

// With condenseWhite each run of white space of htmlText, line breaks too,
// is one space.
TEST(FieldHtml, CondenseWhiteMakesRunsOneSpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"\n \tasdf \t  \n", " asdf "}, {"test \ntest\n\ntest", "test test test"}, {"<b>\ntest\n</b>", " test "}};
  for (const auto& [html, text] : cases) {
    ActionAssembler a;
    a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
    a.Do(Op::Pop);
    for (const char* flag : {"html", "multiline", "condenseWhite"})
      a.GetVar("t").Push({Str(flag), true}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str(html)}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("text")}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(RunFrame(a), (std::vector<std::string>{text})) << html;
  }
}

// FONT's SIZE is a whole number of pixels from the digits it starts with
// (a sign makes it relative to the size in force), kept from 1 to 127; one
// without digits changes nothing.
TEST(FieldHtml, FontSizesAreWholePixels) {
  const std::pair<const char*, const char*> cases[] = {
      {"<font size=\"1.9\">a</font>", "1"},      {"<font size=\"256\">a</font>", "127"},
      {"<font size=\"0\">a</font>", "1"},        {"<font size=\"+2\">a</font>", "14"},
      {"<font size=\"x\">a</font>", "12"},       {"<font size=\"20\"><font size=\"-3.5\">a</font></font>", "17"},
  };
  for (const auto& [html, size] : cases) {
    ActionAssembler a;
    a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
    a.Do(Op::Pop);
    a.GetVar("t").Push({Str("html"), true}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str(html)}).Do(Op::SetMember);
    a.Push({0, 1}).GetVar("t").Push({Str("getTextFormat")}).Do(Op::CallMethod).Push({Str("size")}).Do(Op::GetMember);
    a.Do(Op::Trace);
    EXPECT_EQ(RunFrame(a), (std::vector<std::string>{size})) << html;
  }
}

// A paragraph's line break keeps a format of its own, written back as an
// empty span where it differs from the paragraph's last text: a <br> that of
// the tags around it; a </p> none of them, but that of an empty FONT before.
TEST(FieldHtml, LineBreaksKeepTheirFormat) {
  const std::pair<const char*, const char*> cases[] = {
      {"<font color=\"#010101\">ab<b><br></b></font>", ">ab<B></B></FONT></P>"},
      {"<p>x<font color=\"#121212\"></font></p>", ">x<FONT COLOR=\"#121212\"></FONT></FONT></P>"},
      {"<b><p align=\"right\"></p></b>", "KERNING=\"0\"></FONT></P>"},
  };
  for (const auto& [html, part] : cases) {
    ActionAssembler a;
    a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
    a.Do(Op::Pop);
    for (const char* flag : {"html", "multiline"}) a.GetVar("t").Push({Str(flag), true}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str(html)}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText")}).Do(Op::GetMember).Do(Op::Trace);
    const std::vector<std::string> lines = RunFrame(a);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(part), std::string::npos) << html << " gave " << lines[0];
  }
}

}  // namespace
