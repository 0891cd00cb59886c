// SPDX-License-Identifier: GPL-3.0-or-later
// ActionScript in movies: the interpreter's language rules, the built-ins,
// frame actions, clip events and script-moved clips, and its limits.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"
#include "swf/script/MovieClip.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

// A movie of one frame running `code`, played for `frames` frames; the
// trace lines (and problems, prefixed "!") in order.
std::vector<std::string> Play(const ActionAssembler& code, int version = 8, int frames = 1) {
  SwfWriter w(40, 40, 10, version);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  // The player is built by hand here because traces and problems must share one list. Their
  // relative order can then be tested, and the "!" prefix tells a report from a traced line.
  swf::MoviePlayer p(Read(w.Finish()));
  std::vector<std::string> out;
  p.SetTraceHandler([&](const std::string& s) { out.push_back(s); });
  p.SetProblemHandler([&](const std::string& s) { out.push_back("!" + s); });
  p.SetPlaying(true);
  // The handlers are in place before this call because Start already runs the first frame's
  // actions. The loop below therefore counts from 1: with `frames` = 1 there is no Tick.
  p.Start();
  for (int i = 1; i < frames; ++i) p.Tick();
  return out;
}

// Turns literals into the same type the players' output has, so that EXPECT_EQ compares whole
// lists, length and order included. Lines({}) is the empty list, meaning that nothing was traced.
std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

// Each group pushes its operands, runs one operation and traces the result, so line n of the
// output belongs to group n. The default version 8 applies to the first block.
TEST(SwfScript, ArithmeticConversionsAndNumberText) {
  ActionAssembler a;
  a.Push({1.0, 2.0}).Do(Op::Add2).Do(Op::Trace);                       // 3
  a.Push({Str("1"), 2.0}).Do(Op::Add2).Do(Op::Trace);                  // "12"
  // The binary sum is 0.30000000000000004; rounding to 15 significant digits is what brings back
  // 0.3.
  a.Push({0.1, 0.2}).Do(Op::Add2).Do(Op::Trace);                       // 0.3 at 15 digits
  a.Push({1.0, 3.0}).Do(Op::Divide).Do(Op::Trace);                     // 0.333333333333333
  a.Push({1e21}).Do(Op::Trace);                                       // 1e+21
  a.Push({0.0000001}).Do(Op::Trace);                                   // 1e-7
  a.Push({1.0, 0.0}).Do(Op::Divide).Do(Op::Trace);                     // Infinity
  a.Push({swfwriter::kUndefined, 1.0}).Do(Op::Add2).Do(Op::Trace);     // NaN in 7+
  a.Push({swfwriter::kUndefined}).Do(Op::Trace);                       // undefined
  a.Push({Str("0x1F")}).Do(Op::ToNumber).Do(Op::Trace);                // 31
  a.Push({7.0, 3.0}).Do(Op::Modulo).Do(Op::Trace);                     // 1
  // The shift is unsigned: -1 becomes 0xFFFFFFFF, and moving it 28 bits to the right leaves the
  // top four bits, 15. A signed shift would leave -1.
  a.Push({-1.0, 28.0}).Do(Op::BitURShift).Do(Op::Trace);               // 15
  EXPECT_EQ(Play(a), Lines({"3", "12", "0.3", "0.333333333333333", "1e+21", "1e-7", "Infinity", "NaN",
                           "undefined", "31", "1", "15"}));
  // Version 6: undefined is 0 and "" and names ignore case.
  ActionAssembler b;
  b.Push({swfwriter::kUndefined, 1.0}).Do(Op::Add2).Do(Op::Trace);
  b.SetVar("Nombre", Str("uno")).GetVar("nombre").Do(Op::Trace);
  EXPECT_EQ(Play(b, 6), Lines({"1", "uno"}));
  ActionAssembler c;
  // The same two actions as in version 6 above. From version 7 on the case of a name counts, so
  // "nombre" is another variable, one never set.
  c.SetVar("Nombre", Str("uno")).GetVar("nombre").Do(Op::Trace);
  EXPECT_EQ(Play(c, 7), Lines({"undefined"}));
}

TEST(SwfScript, FunctionsClosuresRegistersAndRecursion) {
  // function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } trace(fact(10));
  ActionAssembler body;
  // There is no "less or equal" action, so n <= 1 is written as not (n > 1). For n = 1, Greater
  // gives false, Not makes it true and the branch to "one" is taken; for n = 2 it falls through to
  // the recursive call.
  body.Push({Reg(1), 1.0}).Do(Op::Greater).Do(Op::Not).If("one")
      .Push({Reg(1), 1.0}).Do(Op::Subtract).Push({1, Str("fact")}).Do(Op::CallFunction)
      .Push({Reg(1)}).Do(Op::Multiply).Do(Op::Return)
      .Label("one").Push({1.0}).Do(Op::Return);
  // The function has two registers, and n arrives in register 1. The body multiplies by that
  // register after the inner call has returned, so each activation must have registers of its own.
  // If they were shared, the inner calls would leave n at 1 and the product would be wrong.
  ActionAssembler a;
  a.DefineFunction2("fact", 2, swf::avm1::kSuppressThis | swf::avm1::kSuppressArguments, {{1, "n"}}, body);
  a.Push({10.0, 1, Str("fact")}).Do(Op::CallFunction).Do(Op::Trace);
  // A closure keeps its variable: function make() { var k = 5; return function () { return k; }; }
  ActionAssembler inner;
  // By the time this body runs, `make` has returned. The name k can then be found only through the
  // scope the function kept from where it was defined.
  inner.GetVar("k").Do(Op::Return);
  ActionAssembler make;
  make.Push({Str("k"), 5.0}).Do(Op::DefineLocal).DefineFunction("", {}, inner).Do(Op::Return);
  a.DefineFunction("make", {}, make);
  // StoreRegister copies the top of the stack without taking it off, so the Pop is needed to drop
  // the copy left there.
  a.Push({0, Str("make")}).Do(Op::CallFunction).StoreRegister(1).Do(Op::Pop);
  // With undefined as the method name, CallMethod calls the object itself, here the closure in
  // register 1. This is how a function value without a name is called.
  a.Push({0, Reg(1), swfwriter::kUndefined}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("k").Do(Op::Trace);  // not on the timeline
  EXPECT_EQ(Play(a), Lines({"3628800", "5", "undefined"}));

  // Endless recursion stops at the limit, once reported.
  ActionAssembler loop;
  loop.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Return);
  ActionAssembler r;
  // The trace after the call must not appear: going over the recursion limit ends the calling
  // block too, not just the innermost function.
  r.DefineFunction("f", {}, loop).Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop).Trace(Str("no llega"));
  const auto out = Play(r);
  // Exactly one line proves two things at once: the limit is reported a single time although many
  // calls are open, and the trace after the call was not reached.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][0], '!');
}

TEST(SwfScript, ObjectsPrototypesArraysAndStrings) {
  ActionAssembler a;
  // o = {a: 1, b: "x"}; trace(o.b); trace(o.hasOwnProperty("a"));
  a.Push({Str("o"), Str("a"), 1.0, Str("b"), Str("x"), 2}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("o").Push({Str("b")}).Do(Op::GetMember).Do(Op::Trace);
  // CallMethod takes the method name from the top, then the object, the argument count and the
  // arguments. They are pushed in the opposite order, here "a", 1, o, "hasOwnProperty".
  a.Push({Str("a"), 1}).GetVar("o").Push({Str("hasOwnProperty")}).Do(Op::CallMethod).Do(Op::Trace);
  // arr = [3, 1, 10, 2]; arr.sort(); trace(arr); arr.sort(Array.NUMERIC | Array.DESCENDING); trace(arr)
  a.Push({Str("arr"), 2.0, 10.0, 1.0, 3.0, 4}).Do(Op::InitArray).Do(Op::SetVariable);
  // Without arguments sort compares the elements as texts, so 10 comes before 2 and the result is
  // 1,10,2,3. The trace prints what the call returns, which is the sorted array.
  a.Push({0}).GetVar("arr").Push({Str("sort")}).Do(Op::CallMethod).Do(Op::Trace);
  // The flags are 16 + 2 = 18: numeric and descending, giving 10,3,2,1.
  a.Push({18.0, 1}).GetVar("arr").Push({Str("sort")}).Do(Op::CallMethod).Do(Op::Trace);
  // "Hola Mundo".split(" ")[1].toUpperCase()
  a.Push({Str(" "), 1, Str("Hola Mundo"), Str("split")}).Do(Op::CallMethod).Push({1.0}).Do(Op::GetMember);
  // The word "Mundo" is already on the stack as the result of GetMember, but the argument count
  // has to lie below the object. Pushing 0 and swapping puts the two in the order CallMethod
  // needs.
  a.Push({0}).Do(Op::StackSwap).Push({Str("toUpperCase")}).Do(Op::CallMethod).Do(Op::Trace);
  // Inheritance: function A(){}; A.prototype.hi = function(){return "A"}; function B(){}; B extends A;
  ActionAssembler hi;
  hi.Push({Str("A")}).Do(Op::Return);
  a.DefineFunction("A", {}, ActionAssembler()).DefineFunction("B", {}, ActionAssembler());
  // A function defined with an empty name is bound to no variable and stays on the stack, where
  // SetMember takes it as the value.
  a.GetVar("A").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("hi")}).DefineFunction("", {}, hi).Do(Op::SetMember);
  // Extends gives B a new prototype object linked to A's. It has to run before the instance is
  // made, since an object made earlier would keep the old prototype and would not find `hi`.
  a.GetVar("B").GetVar("A").Do(Op::Extends);
  a.Push({Str("b"), 0, Str("B")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Push({0}).GetVar("b").Push({Str("hi")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("b").GetVar("A").Do(Op::InstanceOf).Do(Op::Trace);
  a.GetVar("b").Do(Op::TypeOf).Do(Op::Trace);
  EXPECT_EQ(Play(a), Lines({"x", "true", "1,10,2,3", "10,3,2,1", "MUNDO", "A", "true", "object"}));
}

TEST(SwfScript, TryCatchFinallyAndThrow) {
  ActionAssembler body, handler, last;
  // The last trace stands behind the throw and would show up as "nunca" if the body went on after
  // it.
  body.Trace(Str("antes")).Push({Str("fallo")}).Do(Op::Throw).Trace(Str("nunca"));
  handler.GetVar("e").Do(Op::Trace);
  last.Trace(Str("final"));
  ActionAssembler a;
  // The thrown value is bound to the name "e" for the handler, which reads it as a variable. A
  // caught throw does not end the block: the trace after the try still runs, after the finally
  // part.
  a.Try(body, handler, last, "e").Trace(Str("después"));
  EXPECT_EQ(Play(a), Lines({"antes", "fallo", "final", "después"}));
}

TEST(SwfScript, EndlessLoopsAreStoppedEachFrameAndReportedOnce) {
  ActionAssembler a;
  a.Label("top").Jump("top");
  SwfWriter w(20, 20, 10, 8);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  // The second frame lets the root loop back to the first one, so the endless block is entered
  // again during the four ticks.
  w.Root().ShowFrame();
  swf::MoviePlayer p(Read(w.Finish()));
  int problems = 0;
  p.SetProblemHandler([&](const std::string&) { ++problems; });
  p.SetPlaying(true);
  for (int i = 0; i < 4; ++i) p.Tick();
  // The loop is cut off on each pass, yet the count stays at 1: later cuts must not repeat the
  // report.
  EXPECT_EQ(problems, 1);
  // Stopping a runaway script must not stop the movie.
  EXPECT_TRUE(p.Playing());
}

TEST(SwfScript, DamagedRecordsEndTheirBlockOnly) {
  SwfWriter w(20, 20, 10, 8);
  // A push whose string runs past the record, then a good block.
  w.Root().RawActions({0x96, 0x09, 0x00, 0x00, 'a', 'b'});
  ActionAssembler ok;
  ok.Trace(Str("sigue"));
  // The good actions go into a DoAction of their own. If the damage ended the whole frame instead
  // of its block, the trace below would be missing.
  w.Root().DoAction(ok);
  w.Root().ShowFrame();
  swf::MoviePlayer p(Read(w.Finish()));
  std::vector<std::string> out;
  // No problem handler is set, so this test says nothing on whether the damage is reported.
  p.SetTraceHandler([&](const std::string& s) { out.push_back(s); });
  p.Start();
  EXPECT_EQ(out, Lines({"sigue"}));
}

TEST(SwfScript, NothingLeavesTheMovie) {
  ActionAssembler a;
  // Two getURL actions with different addresses and windows give a single report together.
  a.GetUrl("http://example.com/", "_blank").GetUrl("http://example.com/otra", "_self");
  a.Push({Str("http://example.com/v.txt"), Str("")}).GetUrl2(0xC0);
  a.Push({Str("x"), 0, Str("XML")}).Do(Op::NewObject).Do(Op::SetVariable);
  // The load is refused during the call itself and returns false, so its report stands before the
  // traced result in the shared list of Play.
  a.Push({Str("a.xml"), 1}).GetVar("x").Push({Str("load")}).Do(Op::CallMethod).Do(Op::Trace);
  const auto out = Play(a);
  ASSERT_EQ(out.size(), 4u);  // getURL once, loadVariables, XML.load, then the failed load's result
  EXPECT_EQ(out[0][0], '!');
  EXPECT_EQ(out[1][0], '!');
  EXPECT_EQ(out[2][0], '!');
  EXPECT_EQ(out[3], "false");
}

TEST(SwfScript, FrameActionsClipEventsAndEnterFrameMoveClips) {
  SwfWriter w(100, 40, 10, 8);
  w.SetBackground({255, 255, 255, 255});
  const auto red = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter box;
  box.Place(1, {red});
  box.ShowFrame();
  const auto boxId = w.DefineSprite(box);
  // The export name is what attachMovie looks up further down; without it the script could not
  // make a second copy.
  w.Export(boxId, "caja");
  // The placed clip moves 5 pixels a frame by its enterFrame clip event and
  // traces its load.
  ActionAssembler load, enter;
  load.Trace(Str("cargada"));
  // The name is pushed first and stays at the bottom while the sum is made above it. A clip event
  // runs on the clip it belongs to, so the plain _x is that clip's and not the root's.
  enter.Push({Str("_x")}).GetVar("_x").Push({5.0}).Do(Op::Add2).Do(Op::SetVariable);
  Placement pl{boxId, Translate(0, 0)};
  pl.name = "a";
  pl.clipActions = {{swf::avm1::kEventLoad, 0, load.Finish()}, {swf::avm1::kEventEnterFrame, 0, enter.Finish()}};
  w.Root().Place(1, pl);
  // Frame script: attach a second box at y = 20 with onEnterFrame moving it 10 px.
  ActionAssembler onEnter;
  // this._x += 10 (a plain _x would be the root's: the function's scope is where it was made)
  onEnter.GetVar("this").Push({Str("_x")}).GetVar("this").Push({Str("_x")}).Do(Op::GetMember)
      .Push({10.0}).Do(Op::Add2).Do(Op::SetMember);
  ActionAssembler frame;
  // Holds the root on its first frame. The ticks below then run enterFrame events without the
  // timeline moving on to the second frame.
  frame.Do(Op::Stop);
  // Arguments are pushed last first: this is _root.attachMovie("caja", "b", 5). The new clip is
  // kept in register 1 for the lines that follow.
  frame.Push({5.0, Str("b"), Str("caja"), 3, Str("_root")}).Do(Op::GetVariable)
      .Push({Str("attachMovie")}).Do(Op::CallMethod).StoreRegister(1).Do(Op::Pop);
  frame.Push({Reg(1), Str("_y"), 20.0}).Do(Op::SetMember);
  frame.Push({Reg(1), Str("onEnterFrame")}).DefineFunction("", {}, onEnter).Do(Op::SetMember);
  frame.Push({Reg(1), Str("_name")}).Do(Op::GetMember).Do(Op::Trace);
  // The slash and colon form reads a property of another clip. It gives 0 since no enterFrame
  // event has moved the clip yet.
  frame.Push({Str("/a:_x")}).Do(Op::GetVariable).Do(Op::Trace);
  w.Root().DoAction(frame);
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> out;
  const auto player = TracingPlayer(movie, out);
  swf::MoviePlayer& p = *player;
  p.Start();
  // The frame script's two lines come before the load event of the clip placed on the same frame.
  EXPECT_EQ(out, Lines({"b", "0", "cargada"}));
  for (int i = 0; i < 3; ++i) p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 0);  // stopped on the first frame
  const QImage img = SwfRenderer(movie).Render(p.State(), QSize(100, 40), true);
  // Clip "a" at x = 15 (three events), "b" at x = 30, y = 20.
  EXPECT_EQ(At(img, 17, 5), qRgb(255, 0, 0));
  // The white pixels at 12 and 27 lie just left of the boxes, which now cover x = 15 to 25 and 30
  // to 40. They show that the old positions are no longer painted.
  EXPECT_EQ(At(img, 12, 5), qRgb(255, 255, 255));
  EXPECT_EQ(At(img, 32, 25), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 27, 25), qRgb(255, 255, 255));
}

TEST(SwfScript, InitActionsRunOnceAndTargetsFollowPaths) {
  SwfWriter w(40, 40, 10, 6);
  const auto dot = SolidRect(w, 0, 0, 2, 2, {0, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {dot});
  inner.ShowFrame();
  inner.ShowFrame();
  const auto innerId = w.DefineSprite(inner);
  ActionAssembler init;
  init.Push({Str("_global"), 0}).Do(Op::Pop).Trace(Str("init"));
  w.Root().DoInitAction(innerId, init);
  Placement pl{innerId};
  pl.name = "hijo";
  w.Root().Place(1, pl);
  ActionAssembler a;
  // Stop acts on the target, so it halts the two-frame child while the root keeps looping. That is
  // why _currentframe, which counts from 1, stays 1 on each pass. The empty target afterwards
  // gives the actions back to the root.
  a.SetTarget("hijo").Do(Op::Stop).Push({Str("")}).Do(Op::GetVariable).Do(Op::Pop).SetTarget("");
  a.Push({Str("hijo")}).Do(Op::GetVariable).Do(Op::TargetPath).Do(Op::Trace);
  a.Push({Str("_root.hijo"), 4}).Do(Op::GetProperty).Do(Op::Trace);  // _currentframe
  a.GetVar("_level0.hijo._name").Do(Op::Trace);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  swf::MoviePlayer& p = *player;
  // Start is not called; the ticks alone get the movie going. Four of them take the root through
  // frames 0, 1, 0, 1, 0, so its actions run three times.
  for (int i = 0; i < 4; ++i) p.Tick();
  // The root loops: frame 0's actions run again, init actions do not.
  EXPECT_EQ(out, Lines({"init", "_level0.hijo", "1", "hijo", "_level0.hijo", "1", "hijo", "_level0.hijo", "1", "hijo"}));
}

TEST(SwfScript, ButtonsShowTheirStatesAndRunTheirConditions) {
  SwfWriter w(60, 40, 10, 8);
  w.SetBackground({255, 255, 255, 255});
  const auto up = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  const auto over = SolidRect(w, 0, 0, 20, 20, {0, 160, 0, 255});
  const auto down = SolidRect(w, 0, 0, 20, 20, {0, 0, 255, 255});
  ActionAssembler press, release;
  press.Trace(Str("pulsado"));
  // GotoFrame counts from 0, so 1 is the second frame. It leaves the timeline stopped, hence the
  // Play; the second frame then stops itself.
  release.Trace(Str("soltado")).GotoFrame(1).Do(Op::Play);
  // The first number of a record is a set of states: 1 up, 2 over, 4 down, 8 the area that reacts
  // to the pointer. The last action hangs on a key, whose code sits above the lowest nine bits of
  // the condition.
  const auto button = w.DefineButton2(
      {{1, up, 1, {}, {}}, {2, over, 1, {}, {}}, {4 | 8, down, 1, {}, {}}},
      {{swf::kButtonPress, press.Finish()}, {swf::kButtonRelease, release.Finish()},
       {static_cast<std::uint16_t>('r' << 9), ActionAssembler().Trace(Str("tecla r")).Finish()}});
  w.Root().Place(1, {button, Translate(10, 10)});
  w.Root().Stop();
  w.Root().ShowFrame();
  ActionAssembler second;
  second.Trace(Str("segundo")).Do(Op::Stop);
  w.Root().DoAction(second);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> out;
  const auto player = TracingPlayer(movie, out);
  swf::MoviePlayer& p = *player;
  p.Start();
  SwfRenderer r(movie);
  // Renders the player's present state anew at each call. The point (20, 20) lies inside the
  // button, which covers 10 to 30 both ways, so its colour tells which state is shown.
  auto pixel = [&] { return At(r.Render(p.State(), QSize(60, 40), true), 20, 20); };
  // The pointer calls take twips, 20 to the pixel.
  const auto twips = [](double px) { return px * 20; };
  EXPECT_EQ(pixel(), qRgb(255, 0, 0));
  p.PointerMove(twips(50), twips(5));
  EXPECT_EQ(pixel(), qRgb(255, 0, 0));
  p.PointerMove(twips(15), twips(15));
  EXPECT_EQ(pixel(), qRgb(0, 160, 0));
  p.PointerDown();
  EXPECT_EQ(pixel(), qRgb(0, 0, 255));
  p.PointerUp();
  EXPECT_EQ(pixel(), qRgb(0, 160, 0));
  // No Tick has run: the release itself carries out the jump and the second frame's actions before
  // PointerUp returns.
  EXPECT_EQ(out, Lines({"pulsado", "soltado", "segundo"}));
  EXPECT_EQ(p.CurrentFrame(), 1);
  // A release away from the button runs no release actions.
  out.clear();
  // The pointer is still at (15, 15), over the button, so the press counts; the release at (55,
  // 35) does not.
  p.PointerDown();
  p.PointerMove(twips(55), twips(35));
  p.PointerUp();
  EXPECT_EQ(out, Lines({"pulsado"}));
  EXPECT_EQ(pixel(), qRgb(255, 0, 0));
  // The key code and the typed character are passed separately; the button's condition names the
  // character 'r'.
  p.KeyDown('R', 'r');
  p.KeyUp('R');
  EXPECT_EQ(out.back(), "tecla r");
}

TEST(SwfScript, NamedButtonsAreScriptObjectsWithDragEventsAndAHand) {
  SwfWriter w(60, 40, 10, 8);
  w.SetBackground({255, 255, 255, 255});
  const auto up = SolidRect(w, 0, 0, 20, 20, {255, 0, 0, 255});
  ActionAssembler out, back;
  out.Trace(Str("fuera"));
  back.Trace(Str("dentro"));
  // One shape serves for the four states, so the picture does not change here; the test goes by
  // events, position and hand.
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, up, 1, {}, {}}},
                                      {{swf::kButtonDragOut, out.Finish()}, {swf::kButtonDragOver, back.Finish()}});
  Placement pl{button, Translate(10, 10)};
  pl.name = "boton";
  w.Root().Place(1, pl);
  ActionAssembler onRelease;
  onRelease.Trace(Str("onRelease"));
  ActionAssembler a;
  a.GetVar("boton").Push({Str("_x")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("boton").Push({Str("_x"), 30.0}).Do(Op::SetMember);
  a.GetVar("boton").Do(Op::TypeOf).Do(Op::Trace);
  a.GetVar("boton").GetVar("Button").Do(Op::InstanceOf).Do(Op::Trace);
  // Timeline depths are shifted down by 16384 for scripts, so the button placed at depth 1 reports
  // -16383.
  a.Push({0.0}).GetVar("boton").Push({Str("getDepth")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("boton").Push({Str("_target")}).Do(Op::GetMember).Do(Op::Trace);
  a.Push({-16383.0, 1.0, Str("_root")}).Do(Op::GetVariable).Push({Str("getInstanceAtDepth")}).Do(Op::CallMethod);
  // Strict equality of objects is identity: looking the button up by depth must give the very
  // object its name gives, not a second wrapper.
  a.GetVar("boton").Do(Op::StrictEquals).Do(Op::Trace);
  a.GetVar("boton").Push({Str("onRelease")}).DefineFunction("", {}, onRelease).Do(Op::SetMember);
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> lines;
  const auto player = TracingPlayer(movie, lines);
  swf::MoviePlayer& p = *player;
  p.Start();
  EXPECT_EQ(lines, Lines({"10", "object", "true", "-16383", "/boton", "true"}));
  // Moved by script: drawn and pressed at x = 30.
  const QImage img = SwfRenderer(movie).Render(p.State(), QSize(60, 40), true);
  EXPECT_EQ(At(img, 35, 15), qRgb(255, 0, 0));
  EXPECT_EQ(At(img, 15, 15), qRgb(255, 255, 255));
  const auto twips = [](double px) { return px * 20; };
  lines.clear();
  // The button now covers x = 30 to 50, so its old place must no longer react to the pointer.
  p.PointerMove(twips(15), twips(15));
  EXPECT_FALSE(p.PointerShowsHand());
  p.PointerMove(twips(35), twips(15));
  EXPECT_TRUE(p.PointerShowsHand());
  p.PointerDown();
  // Leaving and coming back with the button held run the dragOut and dragOver actions. As the
  // release then happens over the button, the script's onRelease runs as well.
  p.PointerMove(twips(55), twips(35));
  p.PointerMove(twips(56), twips(36));  // still outside: no second event
  p.PointerMove(twips(36), twips(16));
  p.PointerUp();
  EXPECT_EQ(lines, Lines({"fuera", "dentro", "onRelease"}));
  // Disabled, or without the hand, as a script says.
  swf::avm1::Vm& vm = p.Script();
  // The same script object is reached from C++, so the members set below are what the player
  // consults on the next pointer move.
  swf::avm1::Object* b = vm.Get(p.RootObject(), "boton").AsObject();
  ASSERT_NE(b, nullptr);
  vm.Set(b, "useHandCursor", swf::avm1::Value(false));
  p.PointerMove(twips(37), twips(17));
  EXPECT_FALSE(p.PointerShowsHand());
  vm.Set(b, "enabled", swf::avm1::Value(false));
  lines.clear();
  p.PointerMove(twips(35), twips(15));
  p.PointerDown();
  p.PointerUp();
  EXPECT_TRUE(lines.empty());
}

TEST(SwfScript, UnloadEventsRunWhenClipsLeaveTheStage) {
  SwfWriter w(40, 40, 10, 8);
  const auto dot = SolidRect(w, 0, 0, 2, 2, {0, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {dot});
  inner.ShowFrame();
  const auto innerId = w.DefineSprite(inner);
  w.Export(innerId, "punto");
  // Placed by the timeline on frame 1 with onClipEvent(unload), removed on frame 2.
  Placement pl{innerId};
  pl.name = "a";
  pl.clipActions = {{swf::avm1::kEventUnload, 0, ActionAssembler().Trace(Str("descarga a")).Finish()}};
  w.Root().Place(1, pl);
  // Attached by script with onUnload, removed by removeMovieClip on frame 2.
  ActionAssembler onUnload;
  // Reads a member of the clip while it is being unloaded, so the clip's own properties must
  // outlive its removal from the stage.
  onUnload.Push({Str("onUnload ")}).GetVar("this").Push({Str("marca")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
  ActionAssembler first;
  first.Push({1.0, Str("b"), Str("punto"), 3, Str("_root")}).Do(Op::GetVariable)
      .Push({Str("attachMovie")}).Do(Op::CallMethod).StoreRegister(1).Do(Op::Pop);
  first.Push({Reg(1), Str("onUnload")}).DefineFunction("", {}, onUnload).Do(Op::SetMember);
  first.Push({Reg(1), Str("marca"), Str("b")}).Do(Op::SetMember);
  w.Root().DoAction(first);
  w.Root().ShowFrame();
  w.Root().Remove(1);
  ActionAssembler second;
  second.Trace(Str("segundo"));
  second.Push({0.0}).GetVar("b").Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  // This trace comes before "onUnload b" in the result: the handler waits until the block that
  // called removeMovieClip has finished.
  second.Trace(Str("quitado")).Do(Op::Stop);
  w.Root().DoAction(second);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  const auto player = TracingPlayer(w.Finish(), lines);
  swf::MoviePlayer& p = *player;
  p.Start();
  p.Tick();
  // The root is stopped on its second frame by now. An unload event run twice would add a line
  // here.
  p.Tick();
  // The removal comes before the frame's DoAction: its unload event runs first.
  EXPECT_EQ(lines, Lines({"descarga a", "segundo", "quitado", "onUnload b"}));
}

TEST(SwfScript, MenuButtonsTakeOverAPressCarriedOntoThem) {
  SwfWriter w(60, 20, 10, 8);
  const auto face = SolidRect(w, 0, 0, 20, 20, {0, 0, 0, 255});
  // Makes a button that reports a press, a pointer entering with its button already held, and a
  // release. The final `true` marks it as a menu button, which is what lets it take over a press
  // begun on another.
  auto menuButton = [&](const char* name) {
    const std::string n = name;
    return w.DefineButton2({{1 | 2 | 4 | 8, face, 1, {}, {}}},
                           {{swf::kButtonPress, ActionAssembler().Trace(Str("pulsa " + n)).Finish()},
                            {swf::kButtonIdleToOverDown, ActionAssembler().Trace(Str("entra " + n)).Finish()},
                            {swf::kButtonRelease, ActionAssembler().Trace(Str("suelta " + n)).Finish()}},
                           true);
  };
  w.Root().Place(1, {menuButton("A"), Translate(0, 0)});
  w.Root().Place(2, {menuButton("B"), Translate(30, 0)});
  w.Root().Stop();
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  const auto player = TracingPlayer(w.Finish(), lines);
  swf::MoviePlayer& p = *player;
  p.Start();
  p.PointerMove(10 * 20, 10 * 20);
  p.PointerDown();
  // A covers x = 0 to 20 and B covers 30 to 50, so at 25 the press belongs to neither.
  p.PointerMove(25 * 20, 10 * 20);  // between the two
  p.PointerMove(40 * 20, 10 * 20);
  p.PointerUp();
  // The release goes to B, where the pointer ends, and A, which was pressed, gets none.
  EXPECT_EQ(lines, Lines({"pulsa A", "entra B", "suelta B"}));
}

TEST(SwfScript, ThePointerActsOnWhatIsDrawnNotOnItsBox) {
  // A round clip with onPress and a round button, each 20 pixels across:
  // the corners of their boxes are outside them.
  SwfWriter w(60, 30, 10, 8);
  swfwriter::ShapeBuilder disc;
  disc.Ellipse(10, 10, 10, 10, disc.AddFill(swfwriter::Fill::Solid({0, 0, 255, 255})));
  const auto discId = w.DefineShape(disc);
  swfwriter::TimelineWriter round;
  round.Place(1, {discId});
  round.ShowFrame();
  Placement pl{w.DefineSprite(round), Translate(0, 0)};
  pl.name = "disco";
  w.Root().Place(1, pl);
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, discId, 1, {}, {}}},
                                      {{swf::kButtonPress, ActionAssembler().Trace(Str("boton")).Finish()}});
  w.Root().Place(2, {button, Translate(30, 0)});
  ActionAssembler a;
  // The handler alone makes an ordinary clip answer the pointer, so it is hit-tested like the
  // button beside it.
  a.GetVar("disco").Push({Str("onPress")}).DefineFunction("", {}, ActionAssembler().Trace(Str("disco")))
      .Do(Op::SetMember);
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  const auto player = TracingPlayer(w.Finish(), lines);
  swf::MoviePlayer& p = *player;
  p.Start();
  struct Case {
    double x, y;
    const char* traced;  // nullptr: nothing
  };
  // The point (1, 1) is inside the clip's box, but about 12.7 pixels from the centre (10, 10),
  // more than the radius of 10. For the button at x = 30, (31, 19) is just as far from its centre
  // (40, 10).
  for (const Case& c : {Case{1, 1, nullptr}, Case{10, 10, "disco"}, Case{31, 19, nullptr}, Case{40, 10, "boton"}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // The list is emptied for each case, so a line left from an earlier click cannot pass for this
    // one's.
    lines.clear();
    p.PointerMove(c.x * 20, c.y * 20);
    p.PointerDown();
    p.PointerUp();
    EXPECT_EQ(lines, c.traced ? Lines({c.traced}) : Lines({}));
  }
}
