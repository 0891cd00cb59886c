// SPDX-License-Identifier: GPL-3.0-or-later
// TextField's properties as scripts see them: their conversions and
// defaults, TextField.prototype's getters and setters, and a field that is
// its own listener.
#include <gtest/gtest.h>

#include <string>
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

// _root.createTextField("t", 1, 0, 0, 80, 20).
void MakeField(ActionAssembler& a) {
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
}

void TraceMember(ActionAssembler& a, const char* object, const char* property) {
  a.GetVar(object).Push({Str(property)}).Do(Op::GetMember).Do(Op::Trace);
}

std::vector<std::string> RunMovie(SwfWriter& w, const ActionAssembler& a) {
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  return lines;
}

TEST(TextFieldScript, PropertiesHaveFlashsDefaultsAndConversions) {
  struct Case {
    const char* property;
    PushValue value;
    const char* read;
  };
  const Case cases[] = {
      {"autoSize", Str("RIght"), "right"},        {"autoSize", Str("rightish"), "none"},
      {"autoSize", true, "left"},                  {"autoSize", 1, "none"},
      {"type", Str("INPUT"), "input"},             {"type", Str("static"), "input"},  // kept
      {"tabIndex", -4, "4294967292"},              {"tabIndex", 1.5, "1"},
      {"tabIndex", Str("x"), "0"},                 {"tabIndex", swfwriter::kUndefined, "undefined"},
      {"mouseWheelEnabled", 0, "false"},           {"condenseWhite", Str("yes"), "true"},
      {"antiAliasType", Str("advanced"), "advanced"}, {"antiAliasType", Str("smooth"), "advanced"},
      {"gridFitType", Str("subpixel"), "subpixel"}, {"gridFitType", Str("whole"), "subpixel"},
      {"sharpness", 500, "500"},                   {"thickness", -7, "-7"},
      {"filters", 3, ""},
  };
  const char* defaults[] = {"mouseWheelEnabled", "condenseWhite", "antiAliasType", "gridFitType",
                            "tabIndex",          "styleSheet",    "filters"};
  SwfWriter w(100, 60, 10, 8);
  ActionAssembler a;
  MakeField(a);
  for (const char* d : defaults) TraceMember(a, "t", d);
  for (const Case& c : cases) {
    a.GetVar("t").Push({Str(c.property), c.value}).Do(Op::SetMember);
    TraceMember(a, "t", c.property);
  }
  a.Do(Op::Stop);
  std::vector<std::string> want = {"true", "false", "normal", "pixel", "undefined", "undefined", ""};
  for (const Case& c : cases) want.push_back(c.read);
  EXPECT_EQ(RunMovie(w, a), want);
}

// The prototype's properties are enumerable getters and setters, the newest
// (styleSheet) first; those of version 8 are there for older movies too, but
// their gets and sets pass them by. An object that is not a field reads and
// writes none of them.
TEST(TextFieldScript, ThePrototypesPropertiesAreEnumerableAccessors) {
  for (int version : {6, 8}) {
    SwfWriter w(100, 60, 10, version);
    ActionAssembler a;
    a.Push({Str("o"), 0, Str("TextField")}).Do(Op::NewObject).Do(Op::SetVariable);
    // The first three names a for-in visits.
    a.Push({0}).StoreRegister(1).Do(Op::Pop);
    a.GetVar("TextField").Push({Str("prototype")}).Do(Op::GetMember).Do(Op::Enumerate2);
    a.Label("next").StoreRegister(0).Push({swfwriter::kNull}).Do(Op::Equals2).If("done");
    a.Push({Reg(1), 3}).Do(Op::Less2).Do(Op::Not).If("skip");
    a.Push({Reg(0)}).Do(Op::Trace);
    a.Label("skip").Push({Reg(1), 1}).Do(Op::Add2).StoreRegister(1).Do(Op::Pop);
    a.Jump("next").Label("done");
    for (const char* p : {"text", "filters"}) {
      a.GetVar("o").Push({Str(p), Str("set")}).Do(Op::SetMember);
      TraceMember(a, "o", p);
    }
    a.GetVar("TextField").Push({Str("prototype")}).Do(Op::GetMember);
    a.Push({Str("replaceText")}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
    a.Do(Op::Stop);
    const std::vector<std::string> want = {"styleSheet",
                                           "mouseWheelEnabled",
                                           "condenseWhite",
                                           "undefined",
                                           version >= 8 ? "undefined" : "set",
                                           version >= 7 ? "function" : "undefined"};
    EXPECT_EQ(RunMovie(w, a), want) << "version " << version;
  }
}

// A field is a broadcaster whose first listener is the field itself.
TEST(TextFieldScript, AFieldListensToItself) {
  SwfWriter w(100, 60, 10, 8);
  ActionAssembler a;
  MakeField(a);
  TraceMember(a, "t", "_listeners");
  a.GetVar("t").Push({Str("_listeners")}).Do(Op::GetMember).Push({0}).Do(Op::GetMember);
  a.GetVar("t").Do(Op::Equals2).Do(Op::Trace);
  ActionAssembler handler;
  handler.Push({Str("heard ")}).GetVar("x").Do(Op::Add2).Do(Op::Trace);
  a.GetVar("t").Push({Str("onX")}).DefineFunction("", {"x"}, handler).Do(Op::SetMember);
  a.Push({Str("1"), Str("onX"), 2}).GetVar("t").Push({Str("broadcastMessage")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Do(Op::Stop);
  EXPECT_EQ(RunMovie(w, a), (std::vector<std::string>{"_level0.t", "true", "heard 1"}));
}

}  // namespace

namespace {

// duplicateMovieClip of a field: a new field where the original was placed
// (before it sized itself), of its type, with nothing else of it.
TEST(TextFieldScript, ADuplicatedFieldStartsAfresh) {
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler a;
  a.Push({20, 40, 30, 10, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  for (auto [p, v] : std::vector<std::pair<const char*, PushValue>>{
           {"autoSize", Str("right")}, {"text", Str("a longer text")}, {"type", Str("input")},
           {"border", true}, {"_rotation", 90}})
    a.GetVar("t").Push({Str(p), v}).Do(Op::SetMember);
  a.Push({Str("t"), Str("u"), 2}).Do(Op::CloneSprite);
  for (const char* p : {"_x", "_y", "_width", "_height", "type", "border", "text", "autoSize"}) TraceMember(a, "u", p);
  a.Do(Op::Stop);
  EXPECT_EQ(RunMovie(w, a),
            (std::vector<std::string>{"10", "30", "0", "0", "input", "false", "", "none"}));
}

// What htmlText reads and writes: a single-line field's tags break no lines,
// a multiline one keeps the break its text ends with (written back as the
// end of the last paragraph), FONT tags nest with what differs (closing
// back to an outer one in the same font), an
// empty text is no paragraph.
TEST(TextFieldScript, HtmlTextPerKindOfField) {
  struct Case {
    bool multiline;
    const char* html;
    const char* text;  // as read back, \r as "|"
    const char* htmlRead;
  };
  const Case cases[] = {
      {false, "a<br>b<p>c</p>", "abc", nullptr},
      {true, "a<br>b", "a|b", nullptr},
      {true, "", "", ""},
      {true, "<p></p>", "|",
       "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
       "KERNING=\"0\"></FONT></P>"},
      {true, "<p>a</p>", "a|",
       "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
       "KERNING=\"0\">a</FONT></P>"},
      {true, "a<font size=\"20\">b<font face=\"x\">c</font></font><font face=\"x\">d</font>a", "abcda",
       "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
       "KERNING=\"0\">a<FONT SIZE=\"20\">b<FONT FACE=\"x\">c<FONT SIZE=\"12\">d</FONT></FONT></FONT>a</FONT></P>"},
  };
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler a;
  MakeField(a);
  a.GetVar("t").Push({Str("html"), true}).Do(Op::SetMember);
  std::vector<std::string> want;
  for (const Case& c : cases) {
    a.GetVar("t").Push({Str("multiline"), c.multiline}).Do(Op::SetMember);
    a.GetVar("t").Push({Str("htmlText"), Str(c.html)}).Do(Op::SetMember);
    // text.split("\r").join("|")
    a.Push({Str("|"), 1, Str("\r"), 1}).GetVar("t").Push({Str("text")}).Do(Op::GetMember);
    a.Push({Str("split")}).Do(Op::CallMethod).Push({Str("join")}).Do(Op::CallMethod).Do(Op::Trace);
    want.push_back(c.text);
    if (c.htmlRead) {
      TraceMember(a, "t", "htmlText");
      want.push_back(c.htmlRead);
    }
  }
  a.Do(Op::Stop);
  EXPECT_EQ(RunMovie(w, a), want);
}

}  // namespace

namespace {

// A field's own text keeps the line break it ends with, as an empty last
// line, where it is multiline; a single-line field's tags break nothing.
TEST(TextFieldScript, AFieldsOwnTextKeepsItsLastBreak) {
  struct Case {
    bool multiline;
    const char* text;
    const char* read;  // its length
  };
  const Case cases[] = {{true, "<p>ab</p>", "3"}, {false, "<p>ab</p>", "2"}, {true, "<p>ab</p>c", "4"}};
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler a;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    swf::EditTextDef d;
    d.bounds = {0, 2000, 0, 400};
    d.html = true;
    d.readOnly = true;
    d.multiline = cases[i].multiline;
    d.text = cases[i].text;
    swfwriter::Placement place(w.DefineEditText(d));
    place.name = "f" + std::to_string(i);
    w.Root().Place(static_cast<std::uint16_t>(i + 1), place);
    a.GetVar(place.name).Push({Str("length")}).Do(Op::GetMember).Do(Op::Trace);
  }
  a.Do(Op::Stop);
  std::vector<std::string> want;
  for (const Case& c : cases) want.push_back(c.read);
  EXPECT_EQ(RunMovie(w, a), want);
}

}  // namespace

namespace {

// createTextField takes whole pixels, cut toward zero; a negative size is
// the same size.
TEST(TextFieldScript, CreateTextFieldTakesWholePixels) {
  struct Case {
    double x, y, width, height;
    const char* read;  // _x _y _width _height
  };
  const Case cases[] = {{2.1, 3.95, 2.1, 3.95, "2 3 2 3"}, {-2.9, -2.9, -2.9, -2.9, "-2 -2 2 2"}, {0.1, 0, 50, 0, "0 0 50 0"}};
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler a;
  for (const Case& c : cases) {
    a.Push({c.height, c.width, c.y, c.x, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")});
    a.Do(Op::CallMethod).Do(Op::Pop);
    a.GetVar("t").Push({Str("_x")}).Do(Op::GetMember);
    for (const char* p : {"_y", "_width", "_height"})
      a.Push({Str(" ")}).Do(Op::Add2).GetVar("t").Push({Str(p)}).Do(Op::GetMember).Do(Op::Add2);
    a.Do(Op::Trace);
  }
  a.Do(Op::Stop);
  std::vector<std::string> want;
  for (const Case& c : cases) want.push_back(c.read);
  EXPECT_EQ(RunMovie(w, a), want);
}

}  // namespace

namespace {

// scroll takes a 32-bit line number (wrapping) that counts from 0 once one
// is taken off, kept between the first line and maxscroll.
TEST(TextFieldScript, ScrollTakesAWrappedLineNumber) {
  struct Case {
    PushValue value;
    bool last;       // maxscroll
    const char* at;  // else this line
  };
  const Case cases[] = {{2, false, "2"},        {100, true, ""},           {swfwriter::kNull, false, "1"},
                        {1.5, false, "1"},      {Str("2"), false, "2"},     {-10, false, "1"},
                        {767100486418432.0, true, ""}, {767100486418433.0, false, "1"}};
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler a;
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  a.GetVar("t").Push({Str("multiline"), true}).Do(Op::SetMember);
  a.GetVar("t").Push({Str("text"), Str("a\rb\rc\rd\re\rf")}).Do(Op::SetMember);
  TraceMember(a, "t", "maxscroll");
  for (const Case& c : cases) {
    a.GetVar("t").Push({Str("scroll"), c.value}).Do(Op::SetMember);
    TraceMember(a, "t", "scroll");
  }
  a.Do(Op::Stop);
  const std::vector<std::string> lines = RunMovie(w, a);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0], "1");  // the text does not fit
  std::vector<std::string> want = {lines[0]};
  for (const Case& c : cases) want.push_back(c.last ? lines[0] : c.at);
  EXPECT_EQ(lines, want);
}

}  // namespace

namespace {

// A field keeps paragraph spacing as large as it is given.
TEST(TextFieldScript, LargeIndentsAreKept) {
  const double values[] = {64010, -5000, 1.5};
  const char* reads[] = {"64010", "-5000", "2"};
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler a;
  MakeField(a);
  a.GetVar("t").Push({Str("text"), Str("x")}).Do(Op::SetMember);
  for (double v : values) {
    a.Push({Str("f"), 0, Str("TextFormat")}).Do(Op::NewObject).Do(Op::SetVariable);
    a.GetVar("f").Push({Str("indent"), v}).Do(Op::SetMember);
    a.GetVar("f").Push({1}).GetVar("t").Push({Str("setTextFormat")}).Do(Op::CallMethod).Do(Op::Pop);
    a.Push({0}).GetVar("t").Push({Str("getTextFormat")}).Do(Op::CallMethod).Push({Str("indent")});
    a.Do(Op::GetMember).Do(Op::Trace);
  }
  a.Do(Op::Stop);
  EXPECT_EQ(RunMovie(w, a), (std::vector<std::string>(std::begin(reads), std::end(reads))));
}

}  // namespace
