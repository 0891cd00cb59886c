// SPDX-License-Identifier: GPL-3.0-or-later
// The focus shared by fields, buttons and clips (Selection, Tab, keys), and
// the player objects scripts keep: Stage, PrintJob, ContextMenu, blendMode,
// Key.isToggled, the flash.geom argument rules.
#include <gtest/gtest.h>

#include <functional>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kNull;
using swfwriter::Placement;
using swfwriter::PushValue;
using swfwriter::Str;
using swfwriter::Translate;

namespace {

// Calls `object.method(args)`, the result left on the stack.
ActionAssembler& Call(ActionAssembler& a, const std::string& object, const std::string& method,
                      std::vector<PushValue> args = {}) {
  // Values are pushed last first, so the first argument ends just under the count. They are pushed
  // as they stand; an argument held in a variable has to be put on the stack by hand.
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
  // The result is still on the stack. The caller has to use it up with Pop, Trace or SetVariable,
  // or it stays beneath the code that follows.
  return a;
}

// A function tracing `prefix` + its arguments joined by ">".
ActionAssembler Tracer(const std::string& prefix, int params) {
  ActionAssembler f;
  // Starting from a string makes each Add2 join text, whatever the arguments are. Tracer("focus ",
  // 2) called with null and the field t traces "focus null>_level0.t".
  f.Push({Str(prefix)});
  for (int i = 0; i < params; ++i) {
    if (i) f.Push({Str(">")}).Do(Op::Add2);
    f.GetVar("p" + std::to_string(i)).Do(Op::Add2);
  }
  f.Do(Op::Trace);
  return f;
}

// The parameters are named p0, p1 and so on, the names Tracer's body reads. Both must be given the
// same number, or the body would read a name the function does not have.
void Handler(ActionAssembler& a, const std::string& object, const std::string& name, const ActionAssembler& body,
             int params) {
  std::vector<std::string> names;
  for (int i = 0; i < params; ++i) names.push_back("p" + std::to_string(i));
  // DefineFunction with an empty name leaves the function on the stack, where SetMember takes it
  // as the value.
  a.GetVar(object).Push({Str(name)}).DefineFunction("", names, body).Do(Op::SetMember);
}

struct Playing {
  // Held through a pointer because the player's trace handler writes to this vector by reference:
  // the vector keeps its address when a Playing is moved. It is declared before the player and so
  // outlives it.
  std::unique_ptr<std::vector<std::string>> lines = std::make_unique<std::vector<std::string>>();
  std::unique_ptr<swf::MoviePlayer> player;
};

// A 200 x 100 movie running `code` in its first frame.
Playing Play(const ActionAssembler& code) {
  SwfWriter w(200, 100, 12, 8);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  Playing r;
  // The handler is in place before Start, so `lines` already holds what the first frame traced
  // when Play returns. Keys and pointer moves sent later go on adding to it.
  r.player = TracingPlayer(w.Finish(), *r.lines);
  r.player->SetPlaying(true);
  r.player->Start();
  return r;
}

// An input field `name` at (x, y), 40 x 20 pixels, at `depth`.
void Field(ActionAssembler& a, const std::string& name, int depth, double x, double y) {
  Call(a, "_root", "createTextField", {Str(name), depth, x, y, 40, 20}).Do(Op::Pop);
  // Set through a dotted path, which SetVariable resolves from the root. As an input field it can
  // be typed into and takes part in the Tab order.
  a.SetVar(name + ".type", Str("input"));
}

// A Selection listener tracing "old>new".
void ListenToSelection(ActionAssembler& a) {
  a.Push({Str("l"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  // The listener is called with the old focus first and the new one second, which gives the
  // "old>new" order.
  Handler(a, "l", "onSetFocus", Tracer("focus ", 2), 2);
  // The listener is an object in a variable, which Call has no way to pass, so this call is put
  // together by hand.
  a.Push({Str("l")}).Do(Op::GetVariable);
  a.Push({1}).GetVar("Selection").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
}

}  // namespace

// The expected lines fix the order of one change of focus: first the old object's onKillFocus with
// the new one, then the new object's onSetFocus with the old one, then the Selection listener with
// both.
TEST(SwfFocus, SetFocusGoesToFieldsButtonsAndClipsThatMayTakeIt) {
  ActionAssembler a;
  ListenToSelection(a);
  Field(a, "t", 1, 10, 10);
  Handler(a, "t", "onKillFocus", Tracer("t kill ", 1), 1);
  // b acts as a button (it has onPress), c has focusEnabled, e has neither.
  for (const char* clip : {"b", "c", "e"}) Call(a, "_root", "createEmptyMovieClip", {Str(clip), clip[0]}).Do(Op::Pop);
  // An empty handler is enough: that the clip has onPress is what makes it a button, not what the
  // handler does.
  Handler(a, "b", "onPress", ActionAssembler{}, 0);
  Handler(a, "b", "onSetFocus", Tracer("b set ", 1), 1);
  a.SetVar("c.focusEnabled", true);
  const struct {
    const char* target;
    const char* result;
  } steps[] = {{"t", "true"}, {"b", "true"}, {"e", "false"}, {"c", "true"}, {"c", "true"}};
  // The result of setFocus is traced first, then where the focus is. For e the answer is false and
  // the focus stays on b. The second setFocus to c answers true but calls no handler, since
  // nothing changes.
  for (const auto& s : steps) {
    Call(a, "Selection", "setFocus", {Str(s.target)}).Do(Op::Trace);
    Call(a, "Selection", "getFocus").Do(Op::Trace);
  }
  // Hidden: the focus goes at once; removed: it goes while the clip is still named.
  a.SetVar("c._visible", false);
  // A mark in the output. The listener's "c>null" comes before it, which shows that the focus is
  // lost during the assignment to _visible and not at the end of the frame.
  a.Push({Str("hidden")}).Do(Op::Trace);
  // Hiding c left nothing focused, so b's onSetFocus hears null as the old focus.
  Call(a, "Selection", "setFocus", {Str("b")}).Do(Op::Pop);
  // The listener still gets the clip as _level0.b, so it is called before the clip is gone.
  Call(a, "b", "removeMovieClip").Do(Op::Pop);
  Call(a, "Selection", "getFocus").Do(Op::Trace);
  Playing r = Play(a);
  EXPECT_EQ(*r.lines, (std::vector<std::string>{
                         "focus null>_level0.t", "true", "_level0.t",
                         "t kill _level0.b", "b set _level0.t", "focus _level0.t>_level0.b", "true", "_level0.b",
                         "false", "_level0.b",
                         "focus _level0.b>_level0.c", "true", "_level0.c",
                         "true", "_level0.c",
                         "focus _level0.c>null", "hidden",
                         "b set null", "focus null>_level0.b", "focus _level0.b>null", "null"}));
}

TEST(SwfFocus, TabGoesByPositionOrByTabIndex) {
  // Fields placed out of reading order; u is left out by tabEnabled.
  ActionAssembler fields;
  ListenToSelection(fields);
  Field(fields, "f1", 1, 10, 50);
  Field(fields, "f2", 2, 100, 10);
  Field(fields, "f3", 3, 10, 10);
  Field(fields, "u", 4, 150, 50);
  // Leaves u out of both orders; without this it would follow f1 in reading order, being further
  // right in the same row.
  fields.SetVar("u.tabEnabled", false);
  // Reading order goes by rows and then from left to right: f3 at (10, 10), f2 at (100, 10), f1 at
  // (10, 50). As soon as indexes are given they decide alone, and the negative one takes f3 out.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, double>> indexes;
    std::vector<std::string> focus;
  } cases[] = {
      {"reading order", {}, {"focus null>_level0.f3", "focus _level0.f3>_level0.f2", "focus _level0.f2>_level0.f1",
                             "focus _level0.f1>_level0.f3"}},
      {"tabIndex", {{"f1", 1}, {"f2", 2}, {"f3", -1}},
       {"focus null>_level0.f1", "focus _level0.f1>_level0.f2", "focus _level0.f2>_level0.f1",
        "focus _level0.f1>_level0.f2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy, so the indexes of one case don't carry over into the next.
    ActionAssembler a = fields;
    for (const auto& [name, index] : c.indexes) a.SetVar(std::string(name) + ".tabIndex", index);
    Playing r = Play(a);
    // Four presses take the focus through the three fields and back to the first. With two indexed
    // fields they go round twice.
    for (int i = 0; i < 4; ++i) r.player->KeyDown(9, 9);
    EXPECT_EQ(*r.lines, c.focus);
  }
}

TEST(SwfStage, AlignScaleModeAndDisplayStateAreKeptInFlashForm) {
  ActionAssembler a;
  a.Push({Str("l"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  Handler(a, "l", "onFullScreen", Tracer("full ", 1), 1);
  a.GetVar("l").Push({1}).GetVar("Stage").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  // An align value is searched for the letters L, T, R and B in either case, and the ones found
  // are kept once, in that order: "xbRrl" gives "LRB". The value true is read as the text "true"
  // and gives "TR", while "none" has none of them and gives an empty string. An unknown scaleMode
  // falls back to "showAll", but an unknown displayState leaves the old state.
  const struct {
    const char* property;
    PushValue value;
  } sets[] = {{"align", Str("TL")}, {"align", Str("xbRrl")}, {"align", true}, {"align", Str("none")},
              {"scaleMode", Str("NOSCALE")}, {"scaleMode", Str("nonsense")}, {"scaleMode", Str("exactfit")},
              {"displayState", Str("FULLSCREEN")}, {"displayState", Str("fullScreen")},
              {"displayState", Str("big")}, {"displayState", Str("Normal")}};
  // Read before anything is set, so the first two lines are the defaults.
  a.GetVar("Stage.scaleMode").Do(Op::Trace);
  a.GetVar("Stage.displayState").Do(Op::Trace);
  for (const auto& s : sets) {
    a.SetVar(std::string("Stage.") + s.property, s.value);
    // The listener runs during the assignment, so "full true" stands before the value traced here.
    // Setting the state it already has calls no listener: the second "fullScreen" adds only the
    // value.
    a.GetVar(std::string("Stage.") + s.property).Do(Op::Trace);
  }
  a.GetVar("System.security.sandboxType").Do(Op::Trace);
  EXPECT_EQ(*Play(a).lines, (std::vector<std::string>{"showAll", "normal", "LT", "LRB", "TR", "", "noScale", "showAll",
                                                      "exactFit", "full true", "fullScreen", "fullScreen", "fullScreen",
                                                      "full false", "normal", "localWithNetwork"}));
}

TEST(SwfPlayerClasses, PrintJobAndContextMenusAreKeptWithoutPrintingOrShowing) {
  // Each expression's value traced.
  const struct {
    // Used as the class name alone. The variable is `o` in each case, which is why the paths in
    // `reads` begin with it.
    const char* setup;  // a variable set first: name, class, arguments
    std::vector<PushValue> args;
    std::vector<std::pair<const char*, const char*>> reads;  // path, value
  } cases[] = {
      {"PrintJob", {}, {{"o.pageWidth", "0"}, {"o.orientation", "0"}}},
      {"ContextMenuItem", {Str("Ver")},
       {{"o.caption", "Ver"}, {"o.onSelect", "undefined"}, {"o.separatorBefore", "false"}, {"o.enabled", "true"},
        {"o.visible", "true"}}},
      {"ContextMenuItem", {Str("Ver"), 1, true, false, 0},
       {{"o.separatorBefore", "true"}, {"o.enabled", "false"}, {"o.visible", "0"}}},
      {"ContextMenu", {}, {{"o.customItems.length", "0"}, {"o.builtInItems.print", "true"}, {"o.builtInItems.save", "true"}}},
  };
  // ContextMenuItem takes the caption, the handler, separatorBefore, enabled and visible. Left
  // out, the last three are false, true and true; given, they are kept as they are, so a visible
  // of 0 reads as "0" and not as false.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    ActionAssembler a;
    a.Push({Str("o")});
    for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) a.Push({*it});
    // NewObject takes the class name from the top, then the count, then the arguments. The
    // variable's name, pushed first, is left below the new object for SetVariable.
    a.Push({static_cast<int>(c.args.size()), Str(c.setup)}).Do(Op::NewObject).Do(Op::SetVariable);
    std::vector<std::string> expected;
    // The expected values are gathered in the same loop that emits the traces, so the two lists
    // stay in step.
    for (const auto& [path, value] : c.reads) {
      a.GetVar(path).Do(Op::Trace);
      expected.push_back(value);
    }
    EXPECT_EQ(*Play(a).lines, expected);
  }
  // A job never starts; a menu's built-in entries can be hidden; copies are new objects.
  ActionAssembler a;
  a.Push({Str("j"), 0, Str("PrintJob")}).Do(Op::NewObject).Do(Op::SetVariable);
  Call(a, "j", "start").Do(Op::Trace);
  a.Push({Str("m"), 0, Str("ContextMenu")}).Do(Op::NewObject).Do(Op::SetVariable);
  Call(a, "m", "hideBuiltInItems").Do(Op::Pop);
  // The name is pushed before the call so that it lies under the copy that Call leaves.
  a.Push({Str("c")});
  Call(a, "m", "copy").Do(Op::SetVariable);
  // The copy is made after hideBuiltInItems, and reading false here shows that it takes over the
  // hidden entries.
  a.GetVar("c.builtInItems.zoom").Do(Op::Trace);
  // StrictEquals on objects is true only for the same object, so false means that copy made a new
  // one.
  a.GetVar("c").GetVar("m").Do(Op::StrictEquals).Do(Op::Trace);
  EXPECT_EQ(*Play(a).lines, (std::vector<std::string>{"false", "false", "false"}));
}

TEST(SwfClipLook, BlendModeIsSetByNameOrNumberAndReadAsAName) {
  // The rows run in order on one clip, so a value that is not accepted shows the name set before
  // it. "LAYER" leaves "multiply" because names must match in case. The value true is not taken as
  // the number 1, which would read as "normal", as the last row shows.
  const struct {
    PushValue value;
    const char* read;
  } cases[] = {{Str("layer"), "layer"},   {kNull, "normal"},        {3, "multiply"},       {259, "multiply"},
               {3.5, "multiply"},         {Str("LAYER"), "multiply"}, {true, "multiply"}, {-1, "multiply"},
               {Str("hardlight"), "hardlight"}, {1, "normal"}};
  ActionAssembler a;
  Call(a, "_root", "createEmptyMovieClip", {Str("mc"), 1}).Do(Op::Pop);
  a.GetVar("mc.blendMode").Do(Op::Trace);
  a.GetVar("mc.cacheAsBitmap").Do(Op::Trace);
  // The two defaults are traced before the loop and so head the expected list.
  std::vector<std::string> expected{"normal", "false"};
  for (const auto& c : cases) {
    a.SetVar("mc.blendMode", c.value);
    a.GetVar("mc.blendMode").Do(Op::Trace);
    expected.push_back(c.read);
  }
  a.SetVar("mc.cacheAsBitmap", 1);
  a.GetVar("mc.cacheAsBitmap").Do(Op::Trace);
  // The flag was set to the number 1 and comes back as a boolean.
  expected.push_back("true");
  EXPECT_EQ(*Play(a).lines, expected);
}

TEST(SwfFocus, TabShowsAButtonAsUnderThePointerUntilThePointerMoves) {
  SwfWriter w(200, 100, 12, 8);
  const auto square = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  // The four flags make the square the button's look when up, over and down and also its hit area,
  // so the pointer finds the button exactly where it is drawn.
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}}, {});
  // The buttons cover (10, 10) to (30, 30) and (110, 10) to (130, 30), in one row, so Tab reaches
  // b1 first.
  for (int i = 0; i < 2; ++i) {
    Placement pl{button, Translate(10 + 100 * i, 10)};
    pl.name = i ? "b2" : "b1";
    w.Root().Place(1 + i, pl);
  }
  ActionAssembler a;
  for (const char* b : {"b1", "b2"}) {
    Handler(a, b, "onRollOver", Tracer(std::string(b) + " over", 0), 0);
    Handler(a, b, "onRollOut", Tracer(std::string(b) + " out", 0), 0);
    Handler(a, b, "onSetFocus", Tracer(std::string(b) + " focus", 0), 0);
  }
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  // Declared before the player, whose trace handler writes into it by reference.
  std::vector<std::string> lines;
  auto player = TracingPlayer(w.Finish(), lines);
  player->SetPlaying(true);
  player->Start();
  // Tab makes its button count as under the pointer, and roll-over comes before the focus. The
  // next real move puts the pointer back in charge: the button shown as over gets its roll-out
  // first. In the last step the pointer is already on b1, which still gets a roll-out and a new
  // roll-over before it takes the focus.
  const struct {
    const char* step;
    std::vector<std::string> heard;
  } steps[] = {
      {"tab", {"b1 over", "b1 focus"}},
      {"still", {}},                      // the pointer did not move: b1 stays over
      {"away", {"b1 out"}},               // it moved off every button
      {"tab", {"b2 over", "b2 focus"}},
      {"onto b1", {"b2 out", "b1 over"}}, // what is really under the pointer
      {"tab", {"b1 out", "b1 over", "b1 focus"}},
  };
  // The pointer's x in pixels, kept from one step to the next. PointerMove takes twips, 20 to the
  // pixel, hence the factor.
  double x = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    lines.clear();
    const std::string step = s.step;
    if (step == "tab") player->KeyDown(9, 9);
    // Sends the position the pointer already has, (0, 0). A move without a change of place must
    // not end the state that Tab set.
    if (step == "still") player->PointerMove(x * 20, 0);
    if (step == "away") player->PointerMove((x = 5) * 20, 0);
    if (step == "onto b1") player->PointerMove((x = 15) * 20, 15 * 20);
    EXPECT_EQ(lines, s.heard);
  }
}

TEST(SwfFocus, TabIndexKeepsA32BitNumber) {
  // Fields keep it unsigned (NaN 0); clips signed (NaN and what does not fit: the lowest).
  const struct {
    PushValue value;
    const char* field;
    const char* clip;
  } cases[] = {{-4, "4294967292", "-4"},          {2147483648.0, "2147483648", "-2147483648"},
               {Str("x"), "0", "-2147483648"},    {1.9, "1", "1"},
               {swfwriter::kUndefined, "undefined", "undefined"}};
  // A new movie for each value, so nothing set by one case can be read in the next.
  for (const auto& c : cases) {
    ActionAssembler a;
    Field(a, "t", 1, 0, 0);
    Call(a, "_root", "createEmptyMovieClip", {Str("mc"), 2}).Do(Op::Pop);
    a.SetVar("t.tabIndex", c.value);
    a.SetVar("mc.tabIndex", c.value);
    a.GetVar("t.tabIndex").Do(Op::Trace);
    a.GetVar("mc.tabIndex").Do(Op::Trace);
    EXPECT_EQ(*Play(a).lines, (std::vector<std::string>{c.field, c.clip}));
  }
}

TEST(SwfKey, EachPressTogglesItsKeyAndTheMainButtonIsKeyOne) {
  // A key listener traces isToggled(20), isToggled(65) and isDown(1) on every key.
  ActionAssembler heard;
  // The first answer is a boolean. Adding the space turns it into text, and the later answers are
  // joined to it.
  heard.Push({20, 1}).GetVar("Key").Push({Str("isToggled")}).Do(Op::CallMethod);
  heard.Push({Str(" ")}).Do(Op::Add2);
  heard.Push({65, 1}).GetVar("Key").Push({Str("isToggled")}).Do(Op::CallMethod).Do(Op::Add2);
  heard.Push({Str(" ")}).Do(Op::Add2);
  heard.Push({1, 1}).GetVar("Key").Push({Str("isDown")}).Do(Op::CallMethod).Do(Op::Add2).Do(Op::Trace);
  ActionAssembler a;
  a.Push({Str("k"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  Handler(a, "k", "onKeyDown", heard, 0);
  a.GetVar("k").Push({1}).GetVar("Key").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  Playing r = Play(a);
  // The key is toggled before the listeners run, so the first line already shows true for 65.
  r.player->KeyDown(65, 97);
  r.player->KeyDown(65, 97);  // held: a repeat does not toggle
  r.player->KeyUp(65);
  r.player->KeyDown(20, 0);
  // A press of the pointer calls no key listener. It shows only in the next key's line, where
  // isDown(1) is true; this second real press of 65 also turns its toggle off again.
  r.player->PointerDown();
  r.player->KeyDown(65, 97);
  r.player->PointerUp();
  // Any key would do here: it makes the listener report that key 1 is up once the button is
  // released. The toggles of 20 and 65 stay as they were.
  r.player->KeyDown(16, 0);
  EXPECT_EQ(*r.lines, (std::vector<std::string>{"false true false", "false true false", "true true false",
                                                 "true false true", "true false false"}));
}

TEST(SwfFocus, TheFocusedButtonHearsKeysAndSpacePressesIt) {
  SwfWriter w(200, 100, 12, 8);
  const auto square = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  ActionAssembler left, letter;
  left.Trace(Str("keyPress left"));
  letter.Trace(Str("keyPress x"));
  // A button action's condition holds its key in the bits from 9 up, hence the shifts: 1 stands
  // for the Left key there, and a letter for itself.
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, square, 1, {}, {}}},
                                      {{static_cast<std::uint16_t>(1 << 9), left.Finish()},
                                       {static_cast<std::uint16_t>('x' << 9), letter.Finish()}});
  Placement pl{button, Translate(10, 10)};
  pl.name = "b";
  w.Root().Place(1, pl);
  ActionAssembler a;
  ActionAssembler code;
  // Key.getCode inside the handler gives the key being reported, so the trace shows which key
  // reached the button.
  code.Push({Str("down ")}).Push({0}).GetVar("Key").Push({Str("getCode")}).Do(Op::CallMethod).Do(Op::Add2).Do(Op::Trace);
  Handler(a, "b", "onKeyDown", code, 0);
  Handler(a, "b", "onPress", Tracer("press", 0), 0);
  Handler(a, "b", "onRelease", Tracer("release", 0), 0);
  Field(a, "t", 2, 100, 50);
  // Comes after b has been placed and given its handlers in the same frame, so the key steps below
  // start with b focused.
  Call(a, "Selection", "setFocus", {Str("b")}).Do(Op::Pop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto player = TracingPlayer(w.Finish(), lines);
  player->SetPlaying(true);
  player->Start();
  const struct {
    int code, ascii;
    std::vector<std::string> heard;
  } keys[] = {
      {37, 0, {"down 37", "keyPress left"}},  // Left is keyPress 1
      {32, 32, {"down 32", "press", "release"}},
      {49, '1', {"down 49"}},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.code);
    // Cleared for each key, so the comparison sees only what that key caused.
    lines.clear();
    player->KeyDown(k.code, k.ascii, false);
    player->KeyUp(k.code);
    EXPECT_EQ(lines, k.heard);
  }
  // A key a keyPress takes is not typed into the focused field.
  lines.clear();
  // b still has the focus when the key arrives and so traces "down 9"; only then does the focus
  // move to t.
  player->KeyDown(9, 9, false);  // Tab: to the field
  for (char c : std::string("xy")) {
    // Letters have the code of their capital, so x goes in as key 88 with the character 120. Its
    // keyPress fires although b has lost the focus, while b's onKeyDown stays silent for both
    // letters.
    player->KeyDown(std::toupper(c), c, false);
    player->TextInput(static_cast<char32_t>(c));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"down 9", "keyPress x"}));
}

TEST(SwfGeom, ConstructorArgumentsAreKeptAsGivenAndArithmeticFollowsScriptRules) {
  // Each row: code building `r`, then trace(r).
  auto geomNew = [](ActionAssembler& a, const char* cls, std::vector<PushValue> args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    // Leaves the new object on the stack, so the caller can trace it or put it into a variable
    // whose name it pushed before.
    a.Push({static_cast<int>(args.size())}).GetVar("flash.geom").Push({Str(cls)}).Do(Op::NewMethod);
  };
  // Only a constructor without arguments fills in defaults. Once one argument is given the missing
  // ones stay undefined, as in Point(1), and a value keeps its type: the text "s" is not turned
  // into a number.
  const struct {
    const char* name;
    std::function<void(ActionAssembler&)> build;
    const char* traced;
  } cases[] = {
      {"Point()", [&](ActionAssembler& a) { geomNew(a, "Point", {}); }, "(x=0, y=0)"},
      {"Point(1)", [&](ActionAssembler& a) { geomNew(a, "Point", {1}); }, "(x=1, y=undefined)"},
      {"Point(s, 2)", [&](ActionAssembler& a) { geomNew(a, "Point", {Str("s"), 2}); }, "(x=s, y=2)"},
      {"Matrix(1, 2)", [&](ActionAssembler& a) { geomNew(a, "Matrix", {1, 2}); },
       "(a=1, b=2, c=undefined, d=undefined, tx=undefined, ty=undefined)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionAssembler a;
    c.build(a);
    a.Do(Op::Trace);
    EXPECT_EQ(*Play(a).lines, std::vector<std::string>{c.traced});
  }
  // Methods read what is there as numbers: nothing is NaN; a point of other values is not normalised.
  ActionAssembler a;
  a.Push({Str("p")});
  geomNew(a, "Point", {});
  a.Do(Op::SetVariable);
  // add without an argument reads undefined coordinates as numbers, which makes both sums NaN
  // instead of leaving the point as it was.
  Call(a, "p", "add").Do(Op::Trace);
  a.Push({Str("q")});
  geomNew(a, "Point", {kNull, 100});
  a.Do(Op::SetVariable);
  // Its x is null, so the call leaves the point alone. Had null counted as 0, a length of 1 would
  // have given (0, 1).
  Call(a, "q", "normalize", {1}).Do(Op::Pop);
  a.GetVar("q").Do(Op::Trace);
  a.Push({Str("m")});
  geomNew(a, "Matrix", {});
  a.Do(Op::SetVariable);
  Call(a, "m", "transformPoint").Do(Op::Trace);
  // A Transform takes only a Matrix for its matrix.
  Call(a, "_root", "createEmptyMovieClip", {Str("mc"), 1}).Do(Op::Pop);
  // Gives the clip a position that is not the default, so that a matrix wrongly applied below
  // would show.
  a.SetVar("mc._x", 7);
  a.Push({Str("t")}).GetVar("mc.transform").Do(Op::SetVariable);
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  // Assigns a plain empty object. The clip keeps its _x of 7, which shows that the assignment is
  // ignored.
  a.GetVar("t").Push({Str("matrix")}).GetVar("o").Do(Op::SetMember);
  a.GetVar("mc._x").Do(Op::Trace);
  EXPECT_EQ(*Play(a).lines, (std::vector<std::string>{"(x=NaN, y=NaN)", "(x=null, y=100)", "(x=NaN, y=NaN)", "7"}));
}

TEST(SwfSound, ASoundFindsItsClipByThePathItHadWhenMade) {
  ActionAssembler a;
  Call(a, "_root", "createEmptyMovieClip", {Str("mc"), 1}).Do(Op::Pop);
  // The sound is given the text "mc" and not the clip itself, so it has a path to look up on each
  // use.
  a.Push({Str("s"), Str("mc"), 1, Str("Sound")}).Do(Op::NewObject).Do(Op::SetVariable);
  // Needed for the renaming below: once the clip is called "other", the name mc no longer leads to
  // it, but r does.
  a.Push({Str("r")}).GetVar("mc").Do(Op::SetVariable);  // the clip, whatever its name
  // While the clip is called "other" the sound finds nothing: the volume of 5 goes nowhere and
  // reads as undefined. With the old name back, 25 is there again, so the volume belongs to the
  // clip and was not touched in between.
  const struct {
    const char* name;  // the clip's name first (nullptr: unchanged)
    int volume;        // set first (-1: nothing set)
    const char* read;
  } steps[] = {{nullptr, 25, "25"}, {"other", 5, "undefined"}, {"mc", -1, "25"}, {"mc", 40, "40"}};
  std::vector<std::string> expected;
  for (const auto& s : steps) {
    // The renaming comes before setVolume, so that a step's volume is already looked up under the
    // new name.
    if (s.name) a.SetVar("r._name", Str(s.name));
    if (s.volume >= 0) Call(a, "s", "setVolume", {s.volume}).Do(Op::Pop);
    Call(a, "s", "getVolume").Do(Op::Trace);
    expected.push_back(s.read);
  }
  EXPECT_EQ(*Play(a).lines, expected);
}
