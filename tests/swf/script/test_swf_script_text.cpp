// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields for scripts: TextField objects of placed and script-made edit
// texts (properties, formats by range, HTML), TextFormat, variables shown in
// fields, fields that size themselves, scrolling, input fields with the
// focus (typing, selecting, restrict, maxChars, onChanged, Selection, the
// caret) and what is drawn.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/script/MovieClip.h"
#include "swf/script/TextField.h"
#include "swf/script/TextFields.h"
#include "swf/ui/SwfTextMeasure.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::FontOutlines;
using swfwriter::kNull;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// A field of the block font, 20 pixels, at (10, 10) 180 x 40 pixels.
swf::EditTextDef BlockField(std::uint16_t font, const std::string& text = "", const std::string& variable = "") {
  swf::EditTextDef d;
  d.bounds = {0, 3600, 0, 800};
  d.font = font;
  d.height = 400;
  d.color = Rgba{0, 0, 160, 255};
  d.useOutlines = true;
  d.readOnly = true;
  d.text = text;
  d.variableName = variable;
  return d;
}

// Calls `object.method(args)`, leaving the result on the stack; a string
// argument "@name" passes the variable `name`.
ActionAssembler& Call(ActionAssembler& a, const std::string& object, const std::string& method,
                      std::vector<PushValue> args = {}) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (it->kind == PushValue::Kind::String && !it->text.empty() && it->text[0] == '@')
      a.GetVar(it->text.substr(1));
    else
      a.Push({*it});
  }
  a.Push({static_cast<int>(args.size())}).GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
  return a;
}

// new TextFormat(args) into variable `name`.
ActionAssembler& NewFormat(ActionAssembler& a, const std::string& name, std::vector<PushValue> args) {
  std::vector<PushValue> push{Str(name)};
  push.insert(push.end(), args.rbegin(), args.rend());
  push.push_back(static_cast<int>(args.size()));
  push.push_back(Str("TextFormat"));
  a.Push(push).Do(Op::NewObject).Do(Op::SetVariable);
  return a;
}

ActionAssembler& TraceVar(ActionAssembler& a, const std::string& path) { return a.GetVar(path).Do(Op::Trace); }

// A movie with the block font (character 1) and what `build` adds, played
// with the renderer's measure; trace lines collected.
struct Played {
  std::shared_ptr<const swf::Movie> movie;
  std::unique_ptr<swf::MoviePlayer> player;
  std::vector<std::string> lines;

  QImage Draw() {
    SwfRenderer r(movie);
    r.SetQuality(swf::Quality::Low);
    return r.Render(player->State(), QSize(movie->WidthPixels(), movie->HeightPixels()), true);
  }
  void Click(double x, double y) {
    player->PointerMove(x * 20, y * 20);
    player->PointerDown();
    player->PointerUp();
  }
  void Type(const std::string& s) {
    for (char c : s) player->KeyDown(std::toupper(static_cast<unsigned char>(c)), static_cast<unsigned char>(c));
  }
};

Played Play(const std::function<void(SwfWriter&, std::uint16_t font)>& build, int version = 8, int frames = 1) {
  SwfWriter w(200, 100, 12, version);
  w.SetBackground({255, 255, 255, 255});
  const auto font = w.DefineFont2(BlocksFont());
  build(w, font);
  Played p;
  p.movie = Read(w.Finish());
  p.player = std::make_unique<swf::MoviePlayer>(p.movie);
  p.player->SetTextMeasure(std::make_shared<EditTextMeasure>(p.movie));
  p.player->SetTraceHandler([&lines = p.lines](const std::string& s) { lines.push_back(s); });
  p.player->SetProblemHandler([&lines = p.lines](const std::string& s) { lines.push_back("!" + s); });
  p.player->SetPlaying(true);
  p.player->Start();
  for (int i = 1; i < frames; ++i) p.player->Tick();
  return p;
}

// One frame running `code` (a second frame when `frames` is 2).
Played PlayCode(const ActionAssembler& code, int version = 8, const ActionAssembler& next = {}) {
  return Play(
      [&](SwfWriter& w, std::uint16_t) {
        w.Root().DoAction(code);
        w.Root().ShowFrame();
        if (!next.Code().empty()) {
          w.Root().DoAction(next);
          w.Root().ShowFrame();
        }
      },
      version, next.Code().empty() ? 1 : 2);
}

std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// Whether some pixel of the rectangle has exactly colour `c`.
bool Has(const QImage& img, QRect r, QRgb c) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (At(img, x, y) == (c | 0xFF000000u)) return true;
  return false;
}

// The text a field a script owns shows, paragraphs joined by '\r'.
std::string ShownText(const swf::DisplayObject& o) {
  if (!o.field) return "(sin vista)";
  std::u32string all;
  for (const auto& p : o.field->paragraphs) {
    if (!all.empty() || &p != &o.field->paragraphs.front()) all += U'\r';
    for (const auto& span : p.spans) all += span.text;
  }
  return CodePointsToUtf8(all);
}

// t = createTextField("t", 5, 10, 10, 180, 40) with the block font, 20 pixels.
ActionAssembler& MakeBlockField(ActionAssembler& a, const std::string& name = "t", double x = 10, double y = 10,
                                double width = 180, double height = 40, int depth = 5) {
  a.Push({Str(name)});
  Call(a, "_root", "createTextField", {Str(name), depth, x, y, width, height}).Do(Op::SetVariable);
  NewFormat(a, "blocks", {Str("Bloques"), 20});
  Call(a, name, "setNewTextFormat", {Str("@blocks")}).Do(Op::Pop);
  a.SetVar(name + ".embedFonts", true);
  return a;
}

}  // namespace

TEST(SwfScriptText, PlacedAndMadeFieldsAreTextFieldObjects) {
  ActionAssembler a;
  TraceVar(a, "campo.text");                           // Hola
  a.GetVar("campo").Do(Op::TypeOf).Do(Op::Trace);      // object
  TraceVar(a, "campo");                                // _level0.campo
  a.SetVar("campo.text", Str("Adiós\nya"));
  TraceVar(a, "campo.length");                         // 8: the line feed is one '\r'
  a.GetVar("campo.text").Push({Str("Adiós\rya")}).Do(Op::Equals2).Do(Op::Trace);  // true
  a.Push({Str("t")});
  Call(a, "_root", "createTextField", {Str("t"), 5, 10.0, 20.0, 100.0, 30.0}).Do(Op::SetVariable);
  for (const char* p : {"t._x", "t._y", "t._width", "t._height", "t._name", "t._target", "t.type", "t.autoSize",
                        "t.variable", "t.html", "t.selectable", "t.maxChars", "t.textColor"})
    TraceVar(a, p);
  Call(a, "t", "getDepth").Do(Op::Trace);  // 5
  a.SetVar("t.html", true).SetVar("t.htmlText", Str("<b>x</b> &amp; y"));
  TraceVar(a, "t.text");
  TraceVar(a, "t.htmlText");
  a.SetVar("t._width", 50.0);
  TraceVar(a, "t._width");
  Call(a, "t", "removeTextField").Do(Op::Pop);
  TraceVar(a, "t.text");
  TraceVar(a, "t._name");
  Played p = Play([&](SwfWriter& w, std::uint16_t font) {
    swfwriter::Placement place(w.DefineEditText(BlockField(font, "Hola")));
    place.name = "campo";
    w.Root().Place(1, place);
    w.Root().DoAction(a);
    w.Root().ShowFrame();
  });
  EXPECT_EQ(p.lines, Lines({"Hola", "object", "_level0.campo", "8", "true", "10", "20", "100", "30", "t", "/t",
                            "dynamic", "none", "null", "false", "true", "null", "0", "5", "x & y",
                            "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
                            "LETTERSPACING=\"0\" KERNING=\"0\"><B>x</B> &amp; y</FONT></P>",
                            "50", "undefined", "undefined"}));

  // Before version 8 createTextField returns nothing, yet makes the field.
  ActionAssembler b;
  Call(b, "_root", "createTextField", {Str("u"), 1, 0.0, 0.0, 10.0, 10.0}).Do(Op::Trace);
  TraceVar(b, "u._width");
  EXPECT_EQ(PlayCode(b, 7).lines, Lines({"undefined", "10"}));
}

TEST(SwfScriptText, TextFormatsByRange) {
  ActionAssembler a;
  NewFormat(a, "f", {Str("Arial"), 14, 0xFF0000, true});
  for (const char* p : {"f.font", "f.size", "f.color", "f.bold", "f.italic", "f.align", "f.leftMargin"})
    TraceVar(a, p);
  MakeBlockField(a);
  a.SetVar("t.text", Str("AAAA"));
  NewFormat(a, "red", {kNull, kNull, 0xFF0000});
  Call(a, "t", "setTextFormat", {1, 3, Str("@red")}).Do(Op::Pop);
  a.Push({Str("g")});
  Call(a, "t", "getTextFormat").Do(Op::SetVariable);
  TraceVar(a, "g.color");  // null: two colours
  TraceVar(a, "g.font");   // Bloques everywhere
  TraceVar(a, "g.size");
  a.Push({Str("g")});
  Call(a, "t", "getTextFormat", {2}).Do(Op::SetVariable);
  TraceVar(a, "g.color");  // 16711680
  // Paragraph properties apply to whole paragraphs.
  NewFormat(a, "para", {kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, 4});
  Call(a, "t", "setTextFormat", {0, 1, Str("@para")}).Do(Op::Pop);
  a.Push({Str("g")});
  Call(a, "t", "getTextFormat", {3}).Do(Op::SetVariable);
  TraceVar(a, "g.leading");
  // The new text format; text set again loses the ranges' formats.
  a.Push({Str("g")});
  Call(a, "t", "getNewTextFormat").Do(Op::SetVariable);
  TraceVar(a, "g.color");
  // Extent of a text in a format (a device face: twice "AA" is as wide
  // as "AAAA").
  for (const char* text : {"AA", "AAAA"}) {
    a.Push({Str("e")});
    Call(a, "blocks", "getTextExtent", {Str(text)}).Do(Op::SetVariable);
    TraceVar(a, "e.width");
  }
  Played p = PlayCode(a);
  ASSERT_EQ(p.lines.size(), 15u);
  const double two = std::stod(p.lines[13]), four = std::stod(p.lines[14]);
  EXPECT_GT(two, 15);
  EXPECT_NEAR(four, 2 * two, 1);
  p.lines.resize(13);
  EXPECT_EQ(p.lines, Lines({"Arial", "14", "16711680", "true", "null", "null", "null", "null", "Bloques", "20",
                            "16711680", "4", "0"}));
  // What is drawn: the first A in the field's colour, the middle ones red.
  const QImage img = p.Draw();
  EXPECT_TRUE(Has(img, {13, 22, 6, 3}, qRgb(0, 0, 0)));
  EXPECT_TRUE(Has(img, {25, 22, 6, 3}, qRgb(255, 0, 0)));
  EXPECT_TRUE(Has(img, {37, 22, 6, 3}, qRgb(255, 0, 0)));
  EXPECT_TRUE(Has(img, {49, 22, 6, 3}, qRgb(0, 0, 0)));
  EXPECT_FALSE(Has(img, {25, 22, 6, 3}, qRgb(0, 0, 0)));
}

TEST(SwfScriptText, FieldsDrawTheirColoursBorderAndBackground) {
  ActionAssembler a;
  MakeBlockField(a, "t", 50, 40, 100, 30);
  a.SetVar("t.text", Str("A"));
  a.SetVar("t.textColor", 0x00A000);
  a.SetVar("t.border", true).SetVar("t.borderColor", 0x0000FF);
  a.SetVar("t.background", true).SetVar("t.backgroundColor", 0xFFFF00);
  Played p = PlayCode(a);
  const QImage img = p.Draw();
  EXPECT_EQ(At(img, 56, 54), qRgb(0, 160, 0));      // the A
  EXPECT_EQ(At(img, 80, 55), qRgb(255, 255, 0));    // background
  EXPECT_EQ(At(img, 50, 55), qRgb(0, 0, 255));      // border
  EXPECT_EQ(At(img, 40, 55), kWhite);               // outside
  // Hidden, it draws nothing.
  ActionAssembler hidden = a;
  hidden.SetVar("t._visible", false);
  EXPECT_EQ(At(PlayCode(hidden).Draw(), 80, 55), kWhite);
}

TEST(SwfScriptText, VariablesShowInTheirFields) {
  // A placed field bound to "puntos" at the root, one in a sprite bound to
  // "_root.total" and one to "/:nivel".
  ActionAssembler first, second;
  TraceVar(first, "puntos");  // the field's initial text
  first.SetVar("puntos", 5);
  first.SetVar("total", Str("T"));
  TraceVar(second, "campo.text");
  TraceVar(second, "hijo.dentro.text");
  TraceVar(second, "hijo.otro.text");
  TraceVar(second, "nivel");
  second.SetVar("puntos", 7);
  TraceVar(second, "campo.text");  // read at once
  // A variable given by script.
  MakeBlockField(second);
  second.SetVar("t.variable", Str("nombre"));
  TraceVar(second, "nombre");  // the field's text: empty
  second.SetVar("nombre", Str("Ana"));
  TraceVar(second, "t.text");
  second.SetVar("t.text", Str("Luis"));
  TraceVar(second, "nombre");
  Played p = Play(
      [&](SwfWriter& w, std::uint16_t font) {
        swfwriter::Placement place(w.DefineEditText(BlockField(font, "0", "puntos")));
        place.name = "campo";
        w.Root().Place(1, place);
        swfwriter::TimelineWriter sprite;
        swfwriter::Placement inner(w.DefineEditText(BlockField(font, "", "_root.total")));
        inner.name = "dentro";
        sprite.Place(1, inner);
        swfwriter::Placement other(w.DefineEditText(BlockField(font, "N", "/:nivel")));
        other.name = "otro";
        sprite.Place(2, other);
        sprite.ShowFrame();
        swfwriter::Placement child(w.DefineSprite(sprite));
        child.name = "hijo";
        w.Root().Place(2, child);
        w.Root().DoAction(first);
        w.Root().ShowFrame();
        w.Root().DoAction(second);
        w.Root().ShowFrame();
      },
      8, 2);
  EXPECT_EQ(p.lines, Lines({"0", "5", "T", "N", "N", "7", "", "Ana", "Luis"}));

  // A field named as its variable gives the variable its text, and does
  // not show itself.
  Played named = Play([&](SwfWriter& w, std::uint16_t font) {
    swfwriter::Placement place(w.DefineEditText(BlockField(font, "x", "igual")));
    place.name = "igual";
    w.Root().Place(1, place);
    w.Root().ShowFrame();
  });
  ASSERT_FALSE(named.player->State().objects.empty());
  EXPECT_EQ(ShownText(named.player->State().objects[0]), "x");
  swf::avm1::Vm& vm = named.player->Script();
  EXPECT_EQ(vm.ToString(vm.Get(named.player->RootObject(), "igual")), "x");

  // Before version 6 a field is reached through its variable only.
  ActionAssembler five;
  five.GetVar("campo").Do(Op::TypeOf).Do(Op::Trace);
  TraceVar(five, "puntos");
  Played old = Play(
      [&](SwfWriter& w, std::uint16_t font) {
        swfwriter::Placement place(w.DefineEditText(BlockField(font, "3", "puntos")));
        place.name = "campo";
        w.Root().Place(1, place);
        w.Root().DoAction(five);
        w.Root().ShowFrame();
      },
      5);
  EXPECT_EQ(old.lines, Lines({"undefined", "3"}));
}

TEST(SwfScriptText, AutoSizeKeepsTheEdgeItNames) {
  struct Case {
    PushValue value;
    const char* name;
    double x, width;
  };
  // Four As: 46.8 pixels of text (advances in whole twips) and the 2-pixel
  // gutters, from a 100-pixel field at x 100.
  const Case cases[] = {{Str("left"), "left", 100, 50.8}, {Str("right"), "right", 149.2, 50.8},
                        {Str("center"), "center", 124.6, 50.8}, {true, "left", 100, 50.8},
                        {Str("none"), "none", 100, 100}};
  for (const Case& c : cases) {
    ActionAssembler a;
    MakeBlockField(a, "t", 100, 10, 100, 30);
    a.SetVar("t.autoSize", c.value);
    a.SetVar("t.text", Str("AAAA"));
    TraceVar(a, "t.autoSize");
    TraceVar(a, "t._x");
    TraceVar(a, "t._width");
    TraceVar(a, "t._height");
    TraceVar(a, "t.textWidth");
    TraceVar(a, "t.textHeight");
    const auto lines = PlayCode(a).lines;
    ASSERT_EQ(lines.size(), 6u) << c.name;
    EXPECT_EQ(lines[0], c.name);
    EXPECT_NEAR(std::stod(lines[1]), c.x, 0.1) << c.name;
    EXPECT_NEAR(std::stod(lines[2]), c.width, 0.1) << c.name;
    EXPECT_NEAR(std::stod(lines[3]), std::string(c.name) == "none" ? 30 : 24, 0.1) << c.name;
    EXPECT_EQ(lines[4], "46");
    EXPECT_EQ(lines[5], "19");
  }
}

TEST(SwfScriptText, InputFieldsTakeTheLearnersKeys) {
  constexpr int kBack = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kDelete = 46;
  struct Case {
    const char* name;
    std::function<void(ActionAssembler&)> setup;
    std::function<void(Played&)> keys;
    const char* text;
  };
  const Case cases[] = {
      {"typing and backspace", [](ActionAssembler&) {},
       [](Played& p) {
         p.Type("hola");
         p.player->KeyDown(kBack, 0);
         p.Type("a");
       },
       "hola"},
      {"caret keys", [](ActionAssembler&) {},
       [](Played& p) {
         p.Type("ab");
         p.player->KeyDown(kLeft, 0);
         p.player->KeyDown(kLeft, 0);
         p.Type("x");
         p.player->KeyDown(kEnd, 0);
         p.Type("y");
         p.player->KeyDown(kHome, 0);
         p.player->KeyDown(kDelete, 0);
       },
       "aby"},
      {"restrict to capitals", [](ActionAssembler& a) { a.SetVar("t.restrict", Str("A-Z")); },
       [](Played& p) { p.Type("ab1"); }, "AB"},
      {"restrict without digits", [](ActionAssembler& a) { a.SetVar("t.restrict", Str("^0-9")); },
       [](Played& p) { p.Type("a1b"); }, "ab"},
      {"maxChars", [](ActionAssembler& a) { a.SetVar("t.maxChars", 3); }, [](Played& p) { p.Type("abcd"); }, "abc"},
      {"shift selects", [](ActionAssembler&) {},
       [](Played& p) {
         p.Type("abc");
         p.player->KeyDown(16, 0);
         p.player->KeyDown(kLeft, 0);
         p.player->KeyDown(kLeft, 0);
         p.player->KeyUp(16);
         p.Type("x");
       },
       "ax"},
      {"ctrl A selects all", [](ActionAssembler&) {},
       [](Played& p) {
         p.Type("abc");
         p.player->KeyDown(17, 0);
         p.player->KeyDown('A', 1);
         p.player->KeyUp(17);
         p.Type("z");
       },
       "z"},
      {"enter in one line", [](ActionAssembler&) {},
       [](Played& p) {
         p.Type("a");
         p.player->KeyDown(kEnter, 13);
         p.Type("b");
       },
       "ab"},
      {"enter in several lines", [](ActionAssembler& a) { a.SetVar("t.multiline", true); },
       [](Played& p) {
         p.Type("a");
         p.player->KeyDown(kEnter, 13);
         p.Type("b");
       },
       "a\rb"},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    MakeBlockField(a, "t", 10, 10, 180, 40);
    a.SetVar("t.type", Str("input"));
    a.SetVar("t.variable", Str("escrito"));
    c.setup(a);
    Played p = PlayCode(a);
    p.Click(50, 20);
    c.keys(p);
    EXPECT_EQ(p.player->Script().ToString(p.player->Script().Get(p.player->RootObject(), "escrito")), c.text)
        << c.name;
  }
}

TEST(SwfScriptText, FocusSelectionAndChangeHandlers) {
  ActionAssembler a;
  MakeBlockField(a, "t", 10, 10, 180, 30);
  MakeBlockField(a, "u", 10, 50, 180, 30, 6);
  a.SetVar("t.type", Str("input")).SetVar("u.type", Str("input"));
  // t.onChanged = function (f) { trace("cambio " + f.text); } and the focus handlers.
  ActionAssembler changed, setFocus, killFocus;
  changed.Push({Str("cambio ")}).GetVar("f").Push({Str("text")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
  setFocus.Push({Str("entra ")}).Push({Str("this")}).Do(Op::GetVariable).Push({Str("_name")}).Do(Op::GetMember)
      .Do(Op::Add2).Do(Op::Trace);
  killFocus.Push({Str("sale ")}).Push({Str("this")}).Do(Op::GetVariable).Push({Str("_name")}).Do(Op::GetMember)
      .Do(Op::Add2).Do(Op::Trace);
  a.GetVar("t").Push({Str("onChanged")}).DefineFunction("", {"f"}, changed).Do(Op::SetMember);
  for (const char* f : {"t", "u"}) {
    a.GetVar(f).Push({Str("onSetFocus")}).DefineFunction("", {}, setFocus).Do(Op::SetMember);
    a.GetVar(f).Push({Str("onKillFocus")}).DefineFunction("", {}, killFocus).Do(Op::SetMember);
  }
  // A listener of t hears its changes too: l.onChanged = function (f) { trace("oye " + f._name); }
  ActionAssembler heard;
  heard.Push({Str("oye ")}).GetVar("f").Push({Str("_name")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
  a.Push({Str("l"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("l").Push({Str("onChanged")}).DefineFunction("", {"f"}, heard).Do(Op::SetMember);
  Call(a, "t", "addListener", {Str("@l")}).Do(Op::Pop);
  Call(a, "Selection", "getFocus").Do(Op::Trace);  // null
  Played p = PlayCode(a);
  p.Click(50, 20);  // on t
  p.Type("AA");
  p.Click(50, 60);  // on u
  p.Click(150, 95); // on nothing
  EXPECT_EQ(p.lines,
            Lines({"null", "entra t", "cambio A", "oye t", "cambio AA", "oye t", "sale t", "entra u", "sale u"}));

  // Selection: focus by path, indexes, selection replaced.
  ActionAssembler s;
  Call(s, "Selection", "setFocus", {Str("t")}).Do(Op::Trace);
  Call(s, "Selection", "getFocus").Do(Op::Trace);
  s.SetVar("t.text", Str("AAAA"));
  Call(s, "Selection", "setSelection", {1, 3}).Do(Op::Pop);
  Call(s, "Selection", "getBeginIndex").Do(Op::Trace);
  Call(s, "Selection", "getEndIndex").Do(Op::Trace);
  Call(s, "t", "replaceSel", {Str("x")}).Do(Op::Pop);
  TraceVar(s, "t.text");
  Call(s, "Selection", "getCaretIndex").Do(Op::Trace);
  Call(s, "t", "replaceText", {0, 1, Str("yy")}).Do(Op::Pop);
  TraceVar(s, "t.text");
  Call(s, "Selection", "setFocus", {kNull}).Do(Op::Pop);
  Call(s, "Selection", "getCaretIndex").Do(Op::Trace);
  Call(s, "Selection", "setFocus", {Str("nada")}).Do(Op::Trace);
  Call(s, "Selection", "setFocus", {Str("t")}).Do(Op::Pop);  // selects the whole text
  Call(s, "Selection", "getBeginIndex").Do(Op::Trace);
  Call(s, "Selection", "getEndIndex").Do(Op::Trace);
  Call(s, "Selection", "setFocus", {Str("_root")}).Do(Op::Trace);  // a clip without focusEnabled does not take it
  Call(s, "Selection", "getFocus").Do(Op::Trace);
  ActionAssembler both;
  MakeBlockField(both, "t", 10, 10, 180, 30);
  both.SetVar("t.type", Str("input"));
  EXPECT_EQ(PlayCode(both, 8, s).lines, Lines({"true", "_level0.t", "1", "3", "AxA", "2", "yyxA", "-1", "false", "0", "4", "false", "_level0.t"}));
}

TEST(SwfScriptText, TheFocusedInputFieldShowsItsCaret) {
  ActionAssembler a;
  MakeBlockField(a, "t", 10, 10, 180, 30);
  a.SetVar("t.type", Str("input")).SetVar("t.textColor", 0x0000FF);
  Played p = PlayCode(a);
  EXPECT_FALSE(Has(p.Draw(), {10, 12, 60, 20}, qRgb(0, 0, 0)));
  p.Click(100, 20);
  p.Type("A");
  // After the A (12 + 11.7 pixels): a black caret; the A is blue.
  const QImage img = p.Draw();
  EXPECT_TRUE(Has(img, {23, 14, 3, 14}, qRgb(0, 0, 0)));
  EXPECT_TRUE(Has(img, {13, 22, 6, 3}, qRgb(0, 0, 255)));
  // The caret blinks: hidden after half a second, shown again by a key.
  for (int i = 0; i < 7; ++i) p.player->Tick();  // 12 frames a second
  EXPECT_FALSE(Has(p.Draw(), {23, 14, 3, 14}, qRgb(0, 0, 0)));
  p.player->KeyDown(36, 0);  // Home
  p.player->KeyDown(35, 0);  // End
  EXPECT_TRUE(Has(p.Draw(), {23, 14, 3, 14}, qRgb(0, 0, 0)));
  // A selection: white on black.
  p.Type("A");
  swf::TextFieldObject* f = p.player->Fields().Focus();
  ASSERT_NE(f, nullptr);
  f->selBegin = 1;
  f->selEnd = 2;
  f->Changed();
  const QImage selected = p.Draw();
  EXPECT_TRUE(Has(selected, {13, 22, 6, 3}, qRgb(0, 0, 255)));
  EXPECT_TRUE(Has(selected, {25, 22, 6, 3}, qRgb(255, 255, 255)));
  EXPECT_TRUE(Has(selected, {25, 28, 6, 3}, qRgb(0, 0, 0)));  // under the A
}

TEST(SwfScriptText, FieldTextEditsAndFormatsByRange) {
  swf::CharFormat plain;
  plain.text.face = "Arial";
  plain.text.size = 240;
  swf::CharFormat bold = plain;
  bold.text.bold = true;
  swf::FieldText t;
  t.Replace(0, 0, U"uno\rdos\ntres", plain);
  EXPECT_EQ(t.Chars(), U"uno\rdos\rtres");
  t.Replace(4, 7, U"DOS", bold);  // "uno\rDOS\rtres"
  EXPECT_TRUE(*t.Common(4, 7, plain).bold);
  EXPECT_FALSE(t.Common(0, 7, plain).bold.has_value());
  swf::FormatPatch right;
  right.align = swf::TextAlign::Right;
  t.Format(5, 6, right);  // the whole second paragraph
  const auto paras = t.Paragraphs(plain);
  ASSERT_EQ(paras.size(), 3u);
  EXPECT_EQ(paras[0].format.align, swf::TextAlign::Left);
  EXPECT_EQ(paras[1].format.align, swf::TextAlign::Right);
  EXPECT_EQ(paras[2].format.align, swf::TextAlign::Left);
  ASSERT_EQ(paras[1].spans.size(), 1u);
  EXPECT_TRUE(paras[1].spans[0].format.bold);
  // An empty text is one empty paragraph, written as nothing; positions past
  // the end are clamped.
  swf::FieldText e;
  e.Replace(5, 9, U"", plain);
  EXPECT_EQ(e.Paragraphs(plain).size(), 1u);
  EXPECT_EQ(e.Html(plain), "");
  // Paragraph spacing shows as TEXTFORMAT, bullets as LI, links inside the FONT.
  swf::CharFormat linked = plain;
  linked.text.url = "http://x";
  linked.para.bullet = true;
  linked.para.leading = 40;
  swf::FieldText l;
  l.Replace(0, 0, U"a<b", linked);
  EXPECT_EQ(l.Html(plain),
            "<TEXTFORMAT LEADING=\"2\"><LI><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
            "KERNING=\"0\"><A HREF=\"http://x\" TARGET=\"\">a&lt;b</A></FONT></LI></TEXTFORMAT>");
}

TEST(SwfScriptText, AClickPutsTheCaretWhereItWas) {
  ActionAssembler a;
  MakeBlockField(a, "t", 10, 10, 180, 30);
  a.SetVar("t.type", Str("input")).SetVar("t.text", Str("AAA"));
  Played p = PlayCode(a);
  // The As start at 12, 23.7 and 35.4 pixels and end at 47.2.
  for (const auto& [x, index] : {std::pair{13.0, 0}, std::pair{22.0, 1}, std::pair{26.0, 1}, std::pair{44.0, 3},
                                 std::pair{150.0, 3}}) {
    p.Click(x, 20);
    swf::TextFieldObject* f = p.player->Fields().Focus();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->selEnd, static_cast<std::size_t>(index)) << x;
  }
  // A drag selects from where the button went down.
  p.player->PointerMove(13 * 20, 20 * 20);
  p.player->PointerDown();
  p.player->PointerMove(26 * 20, 20 * 20);
  p.player->PointerUp();
  p.player->PointerMove(44 * 20, 20 * 20);  // the button is up: no change
  swf::TextFieldObject* f = p.player->Fields().Focus();
  EXPECT_EQ(f->selBegin, 0u);
  EXPECT_EQ(f->selEnd, 1u);
}

TEST(SwfScriptText, ScrollShowsLaterLines) {
  // Three 20-pixel lines in a field that shows one: the last one blue.
  ActionAssembler a;
  MakeBlockField(a, "t", 10, 10, 180, 30);
  a.SetVar("t.multiline", true).SetVar("t.text", Str("A\rA\rA"));
  NewFormat(a, "blue", {kNull, kNull, 0x0000FF});
  Call(a, "t", "setTextFormat", {4, 5, Str("@blue")}).Do(Op::Pop);
  TraceVar(a, "t.maxscroll");
  TraceVar(a, "t.bottomScroll");
  a.SetVar("t.scroll", 2);
  TraceVar(a, "t.bottomScroll");
  a.SetVar("t.scroll", 10);
  TraceVar(a, "t.scroll");
  Played p = PlayCode(a);
  EXPECT_EQ(p.lines, Lines({"3", "1", "2", "3"}));
  const QImage img = p.Draw();
  EXPECT_TRUE(Has(img, {13, 22, 6, 3}, qRgb(0, 0, 255)));
  EXPECT_FALSE(Has(img, {13, 22, 6, 3}, qRgb(0, 0, 0)));
}

TEST(SwfScriptText, TypedTextReachesScriptsInTheMoviesEncoding) {
  // Up to version 5 a script's strings are code page 1252 bytes, later UTF-8.
  for (const auto& [version, expected] : {std::pair{5, std::string("S\xED")}, std::pair{8, std::string("S\xC3\xAD")}}) {
    Played p = Play(
        [](SwfWriter& w, std::uint16_t font) {
          swf::EditTextDef d = BlockField(font, "", "r");
          d.readOnly = false;
          w.Root().Place(1, {w.DefineEditText(d), Translate(20, 30)});
          w.Root().ShowFrame();
        },
        version);
    p.Click(40, 40);
    p.player->KeyDown('S', 'S');
    p.player->KeyDown(0, 0xED);
    swf::avm1::Vm& vm = p.player->Script();
    EXPECT_EQ(vm.ToString(vm.Get(p.player->RootObject(), "r")), expected) << version;
    // And back: the variable set by script shows as the same text.
    vm.Set(p.player->RootObject(), "r", vm.Str(expected + "!"));
    p.player->Tick();
    EXPECT_EQ(ShownText(p.player->State().objects[0]), "S\xC3\xAD!") << version;
  }
}

TEST(SwfScriptText, PlacedInputFieldFillsItsVariable) {
  // An input field of the movie bound to "respuesta", at most 4 characters.
  Played p = Play([](SwfWriter& w, std::uint16_t font) {
    swf::EditTextDef d = BlockField(font, "", "respuesta");
    d.readOnly = false;
    d.maxLength = 4;
    w.Root().Place(1, {w.DefineEditText(d), Translate(20, 30)});
    w.Root().ShowFrame();
  });
  p.Click(40, 40);
  p.Type("hola mundo");
  swf::avm1::Vm& vm = p.player->Script();
  EXPECT_EQ(vm.ToString(vm.Get(p.player->RootObject(), "respuesta")), "hola");
  p.player->Tick();
  EXPECT_EQ(vm.ToString(vm.Get(p.player->RootObject(), "respuesta")), "hola");
}

TEST(SwfScriptText, TabGoesThroughTheInputFieldsInReadingOrder) {
  // u above t, v beside u on its right; w is not an input field.
  ActionAssembler a;
  MakeBlockField(a, "t", 10, 60, 80, 30, 1);
  MakeBlockField(a, "u", 10, 10, 80, 30, 2);
  MakeBlockField(a, "v", 100, 10, 80, 30, 3);
  MakeBlockField(a, "w", 100, 60, 80, 30, 4);
  for (const char* f : {"t", "u", "v"}) a.SetVar(std::string(f) + ".type", Str("input"));
  Played p = PlayCode(a);
  auto focused = [&p] {
    swf::TextFieldObject* f = p.player->Fields().Focus();
    return f ? f->TargetPath(false) : std::string("nada");
  };
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    p.player->KeyDown(9, 9);
    seen.push_back(focused());
  }
  p.player->KeyDown(16, 0);
  p.player->KeyDown(9, 9);
  p.player->KeyUp(16);
  seen.push_back(focused());
  EXPECT_EQ(seen, Lines({"_level0.u", "_level0.v", "_level0.t", "_level0.u", "_level0.t"}));

  // With tabIndex set, the fields that have one in its order.
  a.SetVar("t.tabIndex", 1).SetVar("v.tabIndex", 2);
  Played q = PlayCode(a);
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    q.player->KeyDown(9, 9);
    swf::TextFieldObject* f = q.player->Fields().Focus();
    seen.push_back(f ? f->TargetPath(false) : "nada");
  }
  EXPECT_EQ(seen, Lines({"_level0.t", "_level0.v", "_level0.t"}));
}

TEST(SwfScriptText, AClickGoesToTheFieldOrTheClipPaintedAbove) {
  // A clip with onPress over the whole stage, and an input field on it;
  // then the clip brought above the field.
  for (const bool clipAbove : {false, true}) {
    SCOPED_TRACE(clipAbove ? "clip above" : "field above");
    Played p = Play([&](SwfWriter& w, std::uint16_t) {
      swfwriter::TimelineWriter cover;
      cover.Place(1, {SolidRect(w, 0, 0, 200, 100, {200, 200, 200, 255})});
      cover.ShowFrame();
      Placement pl{w.DefineSprite(cover)};
      pl.name = "tapa";
      w.Root().Place(1, pl);
      ActionAssembler a;
      MakeBlockField(a, "t");
      a.SetVar("t.type", Str("input"));
      a.GetVar("tapa").Push({Str("onPress")}).DefineFunction("", {}, ActionAssembler().Trace(Str("tapa")))
          .Do(Op::SetMember);
      if (clipAbove) Call(a, "tapa", "swapDepths", {100}).Do(Op::Pop);
      w.Root().DoAction(a);
      w.Root().ShowFrame();
    });
    p.Click(50, 20);
    EXPECT_EQ(p.lines, clipAbove ? std::vector<std::string>{"tapa"} : std::vector<std::string>{});
    EXPECT_EQ(p.player->Fields().Focus() != nullptr, !clipAbove);
  }
}
