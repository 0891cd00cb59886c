// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts that draw, mask, drag and colour clips: the drawing methods,
// setMask, startDrag/stopDrag and _droptarget, Color and the flash.geom
// classes; checked by trace lines and by the pixels painted.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"
#include "swf/script/MovieClip.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// Colours as read back from a rendered picture, with alpha in the top byte. Scripts pass the same
// colours without alpha, so a fill of 0xFF0000 is expected to read as kRed.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// Pushes the arguments of a call (last first, then the count); a string
// "@name" pushes the variable `name`.
void PushArgs(ActionAssembler& a, const std::vector<PushValue>& args) {
  // The call operations pop the count first and then the first argument, so the list is pushed
  // back to front. For {1, "@q"} the stack receives the value of q, then 1, then 2.
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    // The size test comes before the index and lets a lone "@" through as ordinary text.
    if (it->kind == PushValue::Kind::String && it->text.size() > 1 && it->text[0] == '@')
      a.GetVar(it->text.substr(1));
    else
      a.Push({*it});
  }
  a.Push({static_cast<int>(args.size())});
}

// object.method(args), the result dropped (or kept in variable `into`).
void Call(ActionAssembler& a, const std::string& object, const std::string& method, const std::vector<PushValue>& args,
          const std::string& into = "") {
  // SetVariable pops the value and then the name, so the name has to lie beneath the arguments
  // before the call leaves its result on top.
  if (!into.empty()) a.Push({Str(into)});
  PushArgs(a, args);
  a.GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
  // A method call leaves a result even when nobody wants it. Popping it keeps the stack level for
  // the code that follows.
  a.Do(into.empty() ? Op::Pop : Op::SetVariable);
}

// new Class(args) into a variable (the class a global name or a member path as "flash.geom.Point").
void New(ActionAssembler& a, const std::string& into, const std::string& cls, const std::vector<PushValue>& args) {
  a.Push({Str(into)});
  PushArgs(a, args);
  // The last dot divides owner from class: "flash.geom.Point" constructs member Point of the
  // object flash.geom, while a plain name such as "Color" is looked up as a variable by NewObject.
  const auto dot = cls.rfind('.');
  if (dot == std::string::npos) {
    a.Push({Str(cls)}).Do(Op::NewObject);
  } else {
    a.GetVar(cls.substr(0, dot)).Push({Str(cls.substr(dot + 1))}).Do(Op::NewMethod);
  }
  a.Do(Op::SetVariable);
}

void SetMember(ActionAssembler& a, const std::string& object, const std::string& name, const PushValue& v) {
  a.GetVar(object).Push({Str(name), v}).Do(Op::SetMember);
}

// trace(object.name)
void TraceMember(ActionAssembler& a, const std::string& object, const std::string& name) {
  a.GetVar(object).Push({Str(name)}).Do(Op::GetMember).Do(Op::Trace);
}

// A new array [items] into a variable.
void Array(ActionAssembler& a, const std::string& into, const std::vector<PushValue>& items) {
  // InitArray takes its count and items in the same layout as call arguments, first item nearest
  // the top, so PushArgs serves here too and "@name" items work.
  a.Push({Str(into)});
  PushArgs(a, items);
  a.Do(Op::InitArray).Do(Op::SetVariable);
}

// trace(b.xMin + " " + b.yMin + " " + b.xMax + " " + b.yMax) for bounds in `b`.
void TraceBounds(ActionAssembler& a, const std::string& b) {
  const char* names[] = {"xMin", "yMin", "xMax", "yMax"};
  // The text grows from the left. The first space turns the sum into a string, so later Add2
  // operations append the numbers instead of adding them up.
  for (int i = 0; i < 4; ++i) {
    a.GetVar(b).Push({Str(names[i])}).Do(Op::GetMember);
    if (i > 0) a.Do(Op::Add2);
    if (i < 3) a.Push({Str(" ")}).Do(Op::Add2);
  }
  a.Do(Op::Trace);
}

// A movie of 100×100 pixels, white, whose first frame runs `code` (and
// whatever `more` adds before), started.
struct Stage {
  // The movie is kept because both the player and the renderer made in Picture use it. The
  // handlers set in the constructor capture `this`, so a Stage must stay where it was built and
  // not be moved.
  std::shared_ptr<const swf::Movie> movie;
  std::unique_ptr<swf::MoviePlayer> player;
  std::vector<std::string> lines;

  // `later`: a second frame.
  explicit Stage(const ActionAssembler& code, const std::function<void(SwfWriter&)>& more = {},
                 const std::function<void(SwfWriter&)>& later = {}) {
    SwfWriter w(100, 100, 10, 8);
    w.SetBackground({255, 255, 255, 255});
    // Tags from `more` go ahead of the script in the same frame, so the script can refer to clips
    // placed there by name.
    if (more) more(w);
    w.Root().DoAction(code);
    w.Root().ShowFrame();
    if (later) {
      later(w);
      w.Root().ShowFrame();
    }
    movie = Read(w.Finish());
    player = std::make_unique<swf::MoviePlayer>(movie);
    // Both handlers must be in place before Start, which runs the first frame's script; its traces
    // would otherwise be missed. Problems join the same list with a "!" in front, so an unexpected
    // one breaks a comparison of `lines`.
    player->SetTraceHandler([this](const std::string& s) { lines.push_back(s); });
    player->SetProblemHandler([this](const std::string& s) { lines.push_back("!" + s); });
    player->Start();
  }
  QImage Picture() {
    // Draws the player's state as it is at the moment of the call, so ticks and pointer moves made
    // beforehand show up.
    SwfRenderer r(movie);
    return r.Render(player->State(), QSize(100, 100), true);
  }
  const swf::TimelineState* Clip(const std::string& name) const {
    // Looks through the root's own objects and not inside nested clips. The pointer is borrowed
    // from the player's state, and is null for an unknown name or an object that is no sprite.
    for (const auto& o : player->State().objects)
      if (o.name == name) return o.sprite.get();
    return nullptr;
  }
};

// d = _root.createEmptyMovieClip(name, depth)
void Empty(ActionAssembler& a, const std::string& name, int depth) {
  // The clip is also stored in a variable of its own name, since the helpers here reach an object
  // by variable name.
  Call(a, "_root", "createEmptyMovieClip", {Str(name), depth}, name);
}

// A filled rectangle drawn by script into `clip`.
void Rectangle(ActionAssembler& a, const std::string& clip, double x, double y, double w, double h, int rgb) {
  // Three sides are drawn and endFill closes the fourth. The fill is given 100 percent alpha, so
  // pixels inside can be compared exactly.
  Call(a, clip, "beginFill", {rgb, 100});
  Call(a, clip, "moveTo", {x, y});
  Call(a, clip, "lineTo", {x + w, y});
  Call(a, clip, "lineTo", {x + w, y + h});
  Call(a, clip, "lineTo", {x, y + h});
  Call(a, clip, "endFill", {});
}

}  // namespace

// --- drawing -----------------------------------------------------------------

TEST(SwfScriptDraw, FilledSquareIsPaintedMeasuredAndHit) {
  ActionAssembler a;
  Empty(a, "d", 1);
  // A child made before the square is still drawn over it.
  Call(a, "d", "createEmptyMovieClip", {Str("kid"), 1}, "kid");
  Rectangle(a, "kid", 12, 12, 5, 5, 0x0000FF);
  Rectangle(a, "d", 10, 10, 20, 20, 0xFF0000);
  // A blue line across beneath, four pixels wide.
  Call(a, "d", "lineStyle", {4, 0x0000FF, 100});
  Call(a, "d", "moveTo", {10.0, 60.0});
  Call(a, "d", "lineTo", {70.0, 60.0});
  SetMember(a, "d", "_x", 20.0);
  // Measured in the clip's own space, so the move to _x 20 does not count. The line is 4 wide and
  // adds 2 around its ends: x runs from 10 - 2 = 8 to 70 + 2 = 72, and y from the square's top at
  // 10 to 60 + 2 = 62. That gives the width 64 and height 52.
  Call(a, "d", "getBounds", {}, "b");
  TraceBounds(a, "b");
  TraceMember(a, "d", "_width");
  TraceMember(a, "d", "_height");
  // Stage points: inside the square, in its bounds but outside any fill or line, off it.
  Call(a, "d", "hitTest", {45.0, 15.0, true}, "h");
  a.GetVar("h").Do(Op::Trace);
  // Stage (45,45) is (25,45) in the clip, between the square's end at 30 and the line's edge at
  // 58, so the shape test says false.
  Call(a, "d", "hitTest", {45.0, 45.0, true}, "h");
  a.GetVar("h").Do(Op::Trace);
  // Without the third argument the bounds decide, and the same point is a hit.
  Call(a, "d", "hitTest", {45.0, 45.0}, "h");
  a.GetVar("h").Do(Op::Trace);
  // This is (40,61) in the clip, on the line because its width covers y 58 to 62.
  Call(a, "d", "hitTest", {60.0, 61.0, true}, "h");
  a.GetVar("h").Do(Op::Trace);
  // A duplicate has the drawing too.
  Call(a, "d", "duplicateMovieClip", {Str("d2"), 5}, "d2");
  // The copy's square lands at y 70 to 90. The red pixel checked at (40,80) also needs the copy to
  // have taken over _x 20, as the square would otherwise end at x 30.
  SetMember(a, "d2", "_y", 60);
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"8 10 72 62", "64", "52", "true", "false", "true", "true"}));
  const QImage img = s.Picture();
  EXPECT_EQ(At(img, 40, 20), kRed);   // the square, moved 20 right
  EXPECT_EQ(At(img, 34, 14), kBlue);  // the child over it
  EXPECT_EQ(At(img, 20, 20), kWhite);  // where it was drawn before the move
  EXPECT_EQ(At(img, 60, 60), kBlue);
  EXPECT_EQ(At(img, 60, 55), kWhite);
  EXPECT_EQ(At(img, 40, 80), kRed);
}

TEST(SwfScriptDraw, GradientFillsFromTheirMatrixForms) {
  // A linear gradient red to blue across a 100-pixel box, given as a box,
  // as a 3×3 matrix and as a flash.geom.Matrix-like object.
  struct Case {
    const char* what;
    std::vector<PushValue> matrix;  // InitObject pairs
  };
  // Three ways to describe one box of 100×20 pixels. The box form gives its corner (0,0), the
  // other two its centre (50,10). The last form scales a gradient square 1638.4 pixels wide, so
  // 100 / 1638.4 makes it 100 wide; createGradientBox yields the same factors in the geometry test
  // below.
  const std::vector<Case> cases = {
      {"box", {Str("matrixType"), Str("box"), Str("x"), 0, Str("y"), 0, Str("w"), 100, Str("h"), 20, Str("r"), 0}},
      {"3x3", {Str("a"), 100, Str("b"), 0, Str("d"), 0, Str("e"), 20, Str("g"), 50, Str("h"), 10}},
      {"a-ty", {Str("a"), 100 / 1638.4, Str("b"), 0, Str("c"), 0, Str("d"), 20 / 1638.4, Str("tx"), 50, Str("ty"), 10}},
  };
  for (const auto& c : cases) {
    ActionAssembler a;
    Empty(a, "d", 1);
    Array(a, "colors", {0xFF0000, 0x0000FF});
    Array(a, "alphas", {100, 100});
    Array(a, "ratios", {0, 255});
    a.Push({Str("m")});
    std::vector<PushValue> pairs = c.matrix;
    // InitObject wants the number of name and value pairs on top, which is half the entries: the
    // box form has 12 entries and so 6 pairs.
    pairs.push_back(static_cast<int>(c.matrix.size() / 2));
    a.Push(pairs).Do(Op::InitObject).Do(Op::SetVariable);
    // The five arguments are pushed by hand, last first: matrix, ratios, alphas, colours, type,
    // then the count.
    a.Push({Str("m")}).Do(Op::GetVariable).Push({Str("ratios")}).Do(Op::GetVariable);
    a.Push({Str("alphas")}).Do(Op::GetVariable).Push({Str("colors")}).Do(Op::GetVariable);
    a.Push({Str("linear"), 5}).GetVar("d").Push({Str("beginGradientFill")}).Do(Op::CallMethod).Do(Op::Pop);
    Call(a, "d", "moveTo", {0, 0});
    Call(a, "d", "lineTo", {100, 0});
    Call(a, "d", "lineTo", {100, 20});
    Call(a, "d", "lineTo", {0, 20});
    Call(a, "d", "endFill", {});
    Stage s(a);
    const QImage img = s.Picture();
    // One pixel in from the edge the blend has already moved about 1.5 percent, some 4 levels of
    // 255, so the ends are compared with a tolerance.
    EXPECT_LE(Distance(At(img, 1, 10), kRed), 8) << c.what;
    EXPECT_LE(Distance(At(img, 98, 10), kBlue), 8) << c.what;
    EXPECT_GT(qRed(At(img, 30, 10)), qRed(At(img, 70, 10))) << c.what;
    EXPECT_EQ(At(img, 50, 30), kWhite) << c.what;
  }
}

TEST(SwfScriptDraw, BadArgumentsDrawNothing) {
  ActionAssembler a;
  Empty(a, "d", 1);
  // Arrays of different lengths, an unknown gradient type: no fill, so the lines fill nothing.
  Array(a, "two", {0xFF0000, 0x0000FF});
  Array(a, "one", {100});
  // Here the alphas hold one entry against two colours and two ratios. The second call below has
  // matching arrays but a gradient type that does not exist.
  a.GetVar("two").GetVar("one").GetVar("two").Push({Str("linear"), 4}).GetVar("d");
  a.Push({Str("beginGradientFill")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("two").GetVar("two").GetVar("two").Push({Str("conic"), 4}).GetVar("d");
  a.Push({Str("beginGradientFill")}).Do(Op::CallMethod).Do(Op::Pop);
  // Calls with a coordinate that is no number or is left out, here and among the next lines, must
  // add nothing. The well-formed lineTo calls between them have neither fill nor line style, so
  // they must not count towards _width either.
  Call(a, "d", "moveTo", {Str("abc"), 5});
  Call(a, "d", "lineTo", {90, 0});
  Call(a, "d", "lineTo", {90});
  Call(a, "d", "curveTo", {50, 50, 90});
  Call(a, "d", "lineTo", {90, 90});
  Call(a, "d", "lineTo", {0, 90});
  Call(a, "d", "endFill", {});
  TraceMember(a, "d", "_width");
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"0"}));
  EXPECT_EQ(At(s.Picture(), 50, 50), kWhite);
}

TEST(SwfScriptDraw, OpenFillShowsClosedAndClearEmpties) {
  ActionAssembler a;
  Empty(a, "d", 1);
  // The alpha is left out and must default to opaque. No moveTo follows, so the path starts at the
  // clip's origin.
  Call(a, "d", "beginFill", {0xFF0000});
  Call(a, "d", "lineTo", {50, 0});
  Call(a, "d", "lineTo", {50, 50});
  Call(a, "d", "lineTo", {0, 50});  // no endFill
  Empty(a, "e", 2);
  Rectangle(a, "e", 60, 60, 30, 30, 0x0000FF);
  // Must drop the finished fill as well, leaving both the measured width and the painted area
  // empty.
  Call(a, "e", "clear", {});
  TraceMember(a, "e", "_width");
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"0"}));
  const QImage img = s.Picture();
  EXPECT_EQ(At(img, 25, 25), kRed);
  EXPECT_EQ(At(img, 75, 75), kWhite);
}

TEST(SwfScriptDraw, CurvesFillAndMeasureByTheirExtent) {
  // A lens: a curve from (0,50) over (50,0) to (100,50), back straight; its top is at 25.
  ActionAssembler a;
  Empty(a, "d", 1);
  Call(a, "d", "beginFill", {0xFF0000, 100});
  Call(a, "d", "moveTo", {0, 50});
  Call(a, "d", "curveTo", {50, 0, 100, 50});
  Call(a, "d", "endFill", {});
  // At the middle of the curve y is 50/4 + 0/2 + 50/4 = 25. Bounds taken from the control point
  // would start at 0 instead.
  Call(a, "d", "getBounds", {}, "b");
  TraceBounds(a, "b");
  Call(a, "d", "hitTest", {50, 30, true}, "h");
  a.GetVar("h").Do(Op::Trace);
  // (50,20) lies within the triangle of the three curve points but above the curve itself, so
  // testing against the control polygon would wrongly hit.
  Call(a, "d", "hitTest", {50, 20, true}, "h");
  a.GetVar("h").Do(Op::Trace);
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"0 25 100 50", "true", "false"}));
  const QImage img = s.Picture();
  EXPECT_EQ(At(img, 50, 40), kRed);
  EXPECT_EQ(At(img, 50, 20), kWhite);
  // At x 10 the curve has risen just to y 41, so this pixel is still outside the lens.
  EXPECT_EQ(At(img, 10, 30), kWhite);
}

TEST(SwfScriptDraw, ALoopCannotGrowADrawingWithoutBound) {
  // for (i = 0; i < 12000; i++) { d.lineTo(i % 100, 7); d.lineTo(i % 100, 0); ... five edges }
  ActionAssembler a;
  Empty(a, "d", 1);
  Call(a, "d", "lineStyle", {1});
  a.SetVar("i", 0);
  a.Label("loop");
  // If jumps when its condition is true, so the comparison is negated to leave the loop once i
  // reaches 12000.
  a.GetVar("i").Push({12000}).Do(Op::Less2).Do(Op::Not).If("done");
  // The y is pushed before x because it is the last argument. Successive points always differ, so
  // no edge has zero length; the loop asks for 60000 edges in total.
  for (int y : {7, 0, 7, 0, 3}) {
    a.Push({y}).GetVar("i").Push({100}).Do(Op::Modulo).Push({2}).GetVar("d");
    a.Push({Str("lineTo")}).Do(Op::CallMethod).Do(Op::Pop);
  }
  a.Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable);
  a.Jump("loop");
  a.Label("done");
  // Shows that the script ran to its end: edges beyond the cap are dropped without stopping the
  // loop.
  a.GetVar("i").Do(Op::Trace);
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"12000"}));
  const swf::TimelineState* d = s.Clip("d");
  ASSERT_TRUE(d && d->drawing);
  // Equality checks both sides of the limit: the drawing fills up to the cap and does not pass it.
  EXPECT_EQ(d->drawing->Records(), swf::Drawing::kMaxRecords);
  s.Picture();  // still paints
}

// --- masks -------------------------------------------------------------------

namespace {

// clip.setMask(mask variable), or setMask(null) when `mask` is empty.
void SetMask(ActionAssembler& a, const std::string& clip, const std::string& mask) {
  if (mask.empty())
    a.Push({swfwriter::kNull});
  else
    a.GetVar(mask);
  a.Push({1}).GetVar(clip).Push({Str("setMask")}).Do(Op::CallMethod).Do(Op::Pop);
}

}  // namespace

TEST(SwfScriptDraw, SetMaskCutsTheClipAndHidesTheMask) {
  constexpr QRgb kGreen = 0xFF00FF00;
  struct Case {
    const char* what;
    std::vector<std::string> masks;  // setMask calls in order ("" for null, "-" removes the mask clip)
    QRgb both, clipOnly, nested;     // at (20,20), (70,70), (55,55)
  };
  // The first point lies in both a and m, the second in a alone, the third in a and in the clip
  // inside m. Unmasked, m and its child paint over a because m is at the higher depth. As a mask
  // they paint nothing and let a's red through. Once m is removed, a is whole again and shows at
  // all three points.
  const std::vector<Case> cases = {
      {"none", {}, kBlue, kRed, kGreen},
      {"mask", {"m"}, kRed, kWhite, kRed},
      {"mask then none", {"m", ""}, kBlue, kRed, kGreen},
      {"itself", {"a"}, kBlue, kRed, kGreen},  // a clip does not mask itself
      {"mask removed", {"m", "-"}, kRed, kRed, kRed},
  };
  for (const auto& c : cases) {
    ActionAssembler a;
    Empty(a, "a", 1);
    Rectangle(a, "a", 10, 10, 80, 80, 0xFF0000);
    Empty(a, "m", 2);
    Rectangle(a, "m", 0, 0, 40, 40, 0x0000FF);
    // A clip inside the mask adds its own drawing to the mask's area.
    Call(a, "m", "createEmptyMovieClip", {Str("inner"), 1}, "inner");
    Rectangle(a, "inner", 50, 50, 10, 10, 0x00FF00);
    for (const auto& m : c.masks)
      if (m == "-")
        Call(a, "m", "removeMovieClip", {});
      else
        SetMask(a, "a", m);
    Stage s(a);
    const QImage img = s.Picture();
    EXPECT_EQ(At(img, 20, 20), c.both) << c.what;
    EXPECT_EQ(At(img, 70, 70), c.clipOnly) << c.what;
    EXPECT_EQ(At(img, 55, 55), c.nested) << c.what;
  }
}

TEST(SwfScriptDraw, TimelineMaskAndScriptMaskBothApply) {
  ActionAssembler a;
  Empty(a, "m", 5);
  Rectangle(a, "m", 0, 0, 100, 50, 0x0000FF);  // the top half
  // The script can name clip a because the callback below places it ahead of the script in the
  // first frame.
  SetMask(a, "a", "m");
  Stage s(a, [](SwfWriter& w) {
    const auto left = SolidRect(w, 0, 0, 50, 100, {0, 0, 0, 255});  // the left half, a timeline mask
    swfwriter::TimelineWriter sprite;
    sprite.Place(1, {SolidRect(w, 0, 0, 100, 100, {255, 0, 0, 255})});
    sprite.ShowFrame();
    const auto clip = w.DefineSprite(sprite);
    Placement mask(left);
    // Makes the left half clip the depths up to 3, which takes in a at depth 2. With the script's
    // mask over the top half, just the upper left quarter of a remains.
    mask.clipDepth = 3;
    w.Root().Place(1, mask);
    Placement p(clip);
    p.name = "a";
    w.Root().Place(2, p);
  });
  const QImage img = s.Picture();
  EXPECT_EQ(At(img, 25, 25), kRed);
  EXPECT_EQ(At(img, 75, 25), kWhite);
  EXPECT_EQ(At(img, 25, 75), kWhite);
  EXPECT_EQ(At(img, 75, 75), kWhite);
}

// --- dragging ----------------------------------------------------------------

TEST(SwfScriptDraw, DraggedClipFollowsThePointerWithinItsRectangle) {
  // c: a 20-pixel square at (10,10); t: a square over the lower right corner;
  // e: another clip. The drop target is what lies under c's registration point. A Mouse listener starts the drag on press and drops on
  // release, tracing "c._x c._y c._droptarget e._x".
  struct Case {
    const char* what;
    std::function<void(ActionAssembler&)> start;
    // The first move starts from an offset of 5 pixels, as c stands at (10,10) when pressed at
    // (15,15).
    std::vector<std::pair<double, double>> moves;  // pixels, after the press at (15,15)
    // An empty _droptarget leaves two spaces in a row between c's _y and e's _x.
    const char* traced;
  };
  // The arguments are captured by value because the returned function runs later, in the loop over
  // the cases.
  auto method = [](std::vector<PushValue> args, const char* clip = "c") {
    return [args, clip](ActionAssembler& a) { Call(a, clip, "startDrag", args); };
  };
  // With the offset kept, a pointer at (30,20) puts c at (25,15), and (95,95) would give (90,90),
  // held to (60,60) by the rectangle. That is over t, which starts at 50; (60,40) is above it. A
  // rectangle with a coordinate that is no number is ignored. In the last case locking snaps c to
  // the pointer at (15,15) at once, then e takes over the drag and alone moves on to 30.
  const std::vector<Case> cases = {
      {"offset kept, rectangle", method({false, 0, 0, 60, 60}), {{30, 20}, {95, 95}}, "60 60 /t 0"},
      {"offset kept, free", method({}), {{30, 20}}, "25 15  0"},
      {"rectangle corners swapped", method({false, 60, 60, 0, 0}), {{95, 95}}, "60 60 /t 0"},
      {"rectangle keeps it off the target", method({false, 0, 0, 60, 40}), {{95, 95}}, "60 40  0"},
      {"rectangle of no numbers", method({false, Str("x"), 0, 60, 40}), {{30, 20}}, "25 15  0"},
      {"locked to the centre (StartDrag action)",
       [](ActionAssembler& a) { a.Push({0, 1, Str("c")}).Do(Op::StartDrag); },
       {{30, 20}, {80, 85}},
       "80 85 /t 0"},
      {"a mask is no target",
       [](ActionAssembler& a) {
         // k covers the same area as t at a higher depth, so it would be the drop target if masks
         // counted.
         Empty(a, "k", 4);
         Rectangle(a, "k", 50, 50, 50, 50, 0x000000);
         SetMask(a, "e", "k");
         Call(a, "c", "startDrag", {});
       },
       {{95, 95}},
       "90 90 /t 0"},
      {"one clip at a time", [](ActionAssembler& a) { Call(a, "c", "startDrag", {true}), Call(a, "e", "startDrag", {true}); },
       {{30, 20}},
       "15 15  30"},
  };
  for (const auto& c : cases) {
    // The press and release handlers are assembled on their own, since they become the bodies of
    // functions that the frame script defines.
    ActionAssembler down;
    c.start(down);
    ActionAssembler up;
    // The drag ends before the values are read, so _droptarget must keep its answer after the
    // drop.
    up.Do(Op::EndDrag);
    up.GetVar("c").Push({Str("_x")}).Do(Op::GetMember).Push({Str(" ")}).Do(Op::Add2);
    up.GetVar("c").Push({Str("_y")}).Do(Op::GetMember).Do(Op::Add2).Push({Str(" ")}).Do(Op::Add2);
    up.GetVar("c").Push({Str("_droptarget")}).Do(Op::GetMember).Do(Op::Add2).Push({Str(" ")}).Do(Op::Add2);
    up.GetVar("e").Push({Str("_x")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
    ActionAssembler a;
    Empty(a, "t", 1);
    Rectangle(a, "t", 50, 50, 50, 50, 0x00FF00);
    Empty(a, "c", 2);
    Rectangle(a, "c", 0, 0, 20, 20, 0xFF0000);
    SetMember(a, "c", "_x", 10);
    SetMember(a, "c", "_y", 10);
    Empty(a, "e", 3);
    a.Push({Str("l")}).Push({0, Str("Object")}).Do(Op::NewObject).Do(Op::SetVariable);
    // A function defined with an empty name is left on the stack, where SetMember takes it as the
    // value.
    a.GetVar("l").Push({Str("onMouseDown")}).DefineFunction("", {}, down).Do(Op::SetMember);
    a.GetVar("l").Push({Str("onMouseUp")}).DefineFunction("", {}, up).Do(Op::SetMember);
    a.GetVar("l").Push({1}).GetVar("Mouse").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
    Stage s(a);
    // The player takes pointer positions in twips, 20 to the pixel. The pointer has to reach
    // (15,15) before the press, as the drag measures its offset from there.
    s.player->PointerMove(15 * 20, 15 * 20);
    s.player->PointerDown();
    for (const auto& [x, y] : c.moves) s.player->PointerMove(x * 20, y * 20);
    // While it moves, the drop target already says what is under it.
    auto& vm = s.player->Script();
    const std::string during = vm.ToString(vm.Get(swf::ExistingScript(*s.Clip("c")), "_droptarget"));
    // The spaces on both sides make the match strict: an empty target needs two spaces together,
    // which a case ending in "/t 0" does not contain.
    EXPECT_NE(std::string(c.traced).find(" " + during + " "), std::string::npos) << c.what << ": " << during;
    s.player->PointerUp();
    EXPECT_EQ(s.lines, (std::vector<std::string>{c.traced})) << c.what;
    // Moves after the drop leave the clip.
    const swf::TimelineState* clip = s.Clip("c");
    ASSERT_TRUE(clip);
    // A clip's position is held by its entry in the parent, found by depth, and not by the clip's
    // own state.
    const double x = clip->parent->Find(clip->depth)->matrix.tx;
    s.player->PointerMove(5 * 20, 5 * 20);
    EXPECT_EQ(clip->parent->Find(clip->depth)->matrix.tx, x) << c.what;
  }
}

// --- colour and geometry -----------------------------------------------------

namespace {

// trace(object.method(args))
void TraceCall(ActionAssembler& a, const std::string& object, const std::string& method,
               const std::vector<PushValue>& args = {}) {
  PushArgs(a, args);
  a.GetVar(object).Push({Str(method)}).Do(Op::CallMethod).Do(Op::Trace);
}

// A sprite "a" of a red 40-pixel square at (10,10), on a movie of two frames
// whose second moves it with a colour transform of its own.
void RedSprite(SwfWriter& w) {
  swfwriter::TimelineWriter sprite;
  sprite.Place(1, {SolidRect(w, 0, 0, 40, 40, {255, 0, 0, 255})});
  sprite.ShowFrame();
  // The name lets the script find the sprite, while the second frame's move reaches it by depth 1.
  Placement p(w.DefineSprite(sprite), Translate(10, 10));
  p.name = "a";
  w.Root().Place(1, p);
}

}  // namespace

TEST(SwfScriptDraw, ColorTintsAClipAndTheTimelineLeavesIt) {
  struct Case {
    const char* what;
    PushValue target;
    std::function<void(ActionAssembler&)> change;
    QRgb seen;
    std::vector<std::string> traced;
  };
  // The target may be the clip itself or its path as text. setRGB zeroes the colour multipliers
  // and puts the colour in the offsets, so 0x00FF00 reads back as 65280. A path that leads nowhere
  // gives undefined results and leaves the sprite red.
  const std::vector<Case> cases = {
      {"setRGB", Str("@a"), [](ActionAssembler& a) { Call(a, "c", "setRGB", {0x00FF00}); }, 0xFF00FF00,
       {"65280", "0 0 0 0 100 0"}},
      {"setRGB by path", Str("a"), [](ActionAssembler& a) { Call(a, "c", "setRGB", {0x0000FF}); }, kBlue,
       {"255", "0 0 0 255 100 0"}},
      {"setTransform: half red, blue added", Str("@a"),
       [](ActionAssembler& a) {
         // Fields not named keep their values, as ga and aa stay 100. Red becomes half of 255,
         // 0x7F, and blue is raised to 255; getRGB reports the offsets alone, hence 255.
         a.Push({Str("t"), Str("ra"), 50, Str("bb"), 255, 2}).Do(Op::InitObject).Do(Op::SetVariable);
         Call(a, "c", "setTransform", {Str("@t")});
       },
       0xFF7F00FF, {"255", "50 0 100 255 100 0"}},
      {"no target", Str("nowhere"), [](ActionAssembler& a) { Call(a, "c", "setRGB", {0x00FF00}); }, kRed,
       {"undefined", "undefined undefined undefined undefined undefined undefined"}},
  };
  for (const auto& c : cases) {
    ActionAssembler a;
    New(a, "c", "Color", {c.target});
    c.change(a);
    TraceCall(a, "c", "getRGB");
    Call(a, "c", "getTransform", {}, "t");
    const char* fields[] = {"ra", "rb", "ga", "bb", "aa", "ab"};
    for (int i = 0; i < 6; ++i) {
      a.GetVar("t").Push({Str(fields[i])}).Do(Op::GetMember);
      if (i > 0) a.Do(Op::Add2);
      if (i < 5) a.Push({Str(" ")}).Do(Op::Add2);
    }
    a.Do(Op::Trace);
    a.Do(Op::Play);
    Stage s(a, RedSprite, [](SwfWriter& w) {
      Placement move(0, Translate(12, 12));
      // A transform that changes nothing, 256 being a factor of one. Applied to a tinted clip it
      // would bring the red back, which is what the test guards against.
      move.color = swf::ColorTransform{256, 256, 256, 256, 0, 0, 0, 0};
      w.Root().Place(1, move);
    });
    EXPECT_EQ(s.lines, c.traced) << c.what;
    s.player->Tick();  // the second frame moves the sprite; a tinted one keeps its colour
    // (30,30) is inside the square both at its first place, 10 to 50, and after the move, 12 to
    // 52.
    EXPECT_EQ(At(s.Picture(), 30, 30), c.seen) << c.what;
  }
}

TEST(SwfScriptDraw, GeometryClassesComputeAsScriptsExpect) {
  const std::string m = "flash.geom.Matrix", p = "flash.geom.Point", r = "flash.geom.Rectangle";
  const std::string cx = "flash.geom.ColorTransform";
  ActionAssembler a;
  New(a, "m", m, {});
  Call(a, "m", "createGradientBox", {100, 20, 0, 0, 0});
  TraceCall(a, "m", "toString");
  New(a, "n", m, {2, 0, 0, 2, 10, 0});
  New(a, "q", p, {1, 1});
  // (1,1) is doubled and shifted: x = 2 + 10 = 12, y = 2. The inverse traced next halves and
  // shifts by -5.
  TraceCall(a, "n", "transformPoint", {Str("@q")});
  Call(a, "n", "invert", {});
  TraceCall(a, "n", "toString");
  Call(a, "n", "identity", {});
  Call(a, "n", "rotate", {3.14159265358979 / 2});
  Call(a, "n", "transformPoint", {Str("@q")}, "q2");
  // A quarter turn takes (1,1) to x = -1, but cosine and sine are inexact here, so the value is
  // rounded before it is traced.
  a.GetVar("q2").Push({Str("x")}).Do(Op::GetMember).Push({1}).GetVar("Math").Push({Str("round")}).Do(Op::CallMethod).Do(Op::Trace);
  // Point
  New(a, "o", p, {0, 0});
  New(a, "f", p, {3, 4});
  TraceMember(a, "f", "length");
  PushArgs(a, {Str("@o"), Str("@f")});
  // distance belongs to the class and not to a point, so the call is made on flash.geom.Point
  // itself.
  a.GetVar(p).Push({Str("distance")}).Do(Op::CallMethod).Do(Op::Trace);
  TraceCall(a, "f", "add", {Str("@q")});
  // Rectangle
  New(a, "r", r, {0, 0, 10, 10});
  New(a, "s", r, {5, 5, 10, 10});
  TraceCall(a, "r", "contains", {5, 5});
  // The right edge is outside: x 10 is not contained in a rectangle running from 0 to 10.
  TraceCall(a, "r", "contains", {10, 5});
  TraceCall(a, "r", "intersection", {Str("@s")});
  TraceCall(a, "r", "union", {Str("@s")});
  TraceMember(a, "s", "right");
  // Setting left keeps the right edge at 15, so the width grows from 10 to 15 as x goes from 5 to
  // 0.
  SetMember(a, "s", "left", 0);
  a.GetVar("s").Do(Op::Trace);
  // ColorTransform
  New(a, "c", cx, {});
  // Splits the colour into offsets 51, 102 and 153 and zeroes the colour multipliers; read back it
  // is 3368601, the same number in decimal.
  SetMember(a, "c", "rgb", 0x336699);
  TraceMember(a, "c", "rgb");
  a.GetVar("c").Do(Op::Trace);
  New(a, "h", cx, {0.5, 1, 1, 1, 10, 0, 0, 0});
  New(a, "k", cx, {0.5, 1, 1, 1, 20, 0, 0, 0});
  // k's transform is applied first and h's after it: the multiplier is 0.5 × 0.5 = 0.25 and the
  // offset 10 + 0.5 × 20 = 20. The opposite order would give 25.
  Call(a, "h", "concat", {Str("@k")});
  TraceMember(a, "h", "redMultiplier");
  TraceMember(a, "h", "redOffset");
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{
                         "(a=0.06103515625, b=0, c=0, d=0.01220703125, tx=50, ty=10)",
                         "(x=12, y=2)",
                         "(a=0.5, b=0, c=0, d=0.5, tx=-5, ty=0)",
                         "-1",
                         "5",
                         "5",
                         "(x=4, y=5)",
                         "true",
                         "false",
                         "(x=5, y=5, w=5, h=5)",
                         "(x=0, y=0, w=15, h=15)",
                         "15",
                         "(x=0, y=5, w=15, h=10)",
                         "3368601",
                         "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, redOffset=51, "
                         "greenOffset=102, blueOffset=153, alphaOffset=0)",
                         "0.25",
                         "20",
                     }));
}

TEST(SwfScriptDraw, TransformReadsAndSetsAClip) {
  ActionAssembler a;
  Empty(a, "c", 1);
  Rectangle(a, "c", 0, 0, 20, 20, 0xFF0000);
  SetMember(a, "c", "_x", 10);
  SetMember(a, "c", "_xscale", 200);
  Call(a, "c", "createEmptyMovieClip", {Str("inner"), 1}, "inner");
  SetMember(a, "inner", "_y", 5);
  TraceMember(a, "c", "transform");
  a.Push({Str("t")}).GetVar("c").Push({Str("transform")}).Do(Op::GetMember).Do(Op::SetVariable);
  a.GetVar("t").Push({Str("matrix")}).Do(Op::GetMember).Do(Op::Trace);
  // The 20-pixel square is drawn twice as wide from x 10, giving 40 by 20 on the stage. The inner
  // clip has no drawing and adds nothing.
  a.GetVar("t").Push({Str("pixelBounds")}).Do(Op::GetMember).Do(Op::Trace);
  New(a, "u", "flash.geom.Transform", {Str("@inner")});
  a.GetVar("u").Push({Str("concatenatedMatrix")}).Do(Op::GetMember).Do(Op::Trace);
  // A new matrix and colour transform through the Transform.
  a.Push({Str("m")}).GetVar("t").Push({Str("matrix")}).Do(Op::GetMember).Do(Op::SetVariable);
  // The shift comes after the scale, so tx goes from 10 to 15 and not to 20. The assignment below
  // puts the matrix on the clip.
  Call(a, "m", "translate", {5, 0});
  a.GetVar("t").Push({Str("matrix"), Str("m")}).Do(Op::GetVariable).Do(Op::SetMember);
  TraceMember(a, "c", "_x");
  New(a, "blue", "flash.geom.ColorTransform", {0, 0, 0, 1, 0, 0, 255, 0});
  a.GetVar("t").Push({Str("colorTransform"), Str("blue")}).Do(Op::GetVariable).Do(Op::SetMember);
  // u stands for the inner clip, which has no colour of its own; the 255 comes from its parent c.
  a.GetVar("u").Push({Str("concatenatedColorTransform")}).Do(Op::GetMember).Push({Str("blueOffset")}).Do(Op::GetMember).Do(Op::Trace);
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"[object Object]", "(a=2, b=0, c=0, d=1, tx=10, ty=0)",
                                               "(x=10, y=0, w=40, h=20)", "(a=2, b=0, c=0, d=1, tx=10, ty=5)", "15",
                                               "255"}));
  EXPECT_EQ(At(s.Picture(), 30, 10), kBlue);
}

TEST(SwfScriptDraw, TheDrawingsOfAMovieShareOneCap) {
  auto budget = std::make_shared<swf::DrawingBudget>();
  swf::Drawing a(budget);
  a.SetLine(swf::LineStyle{});
  a.LineTo(20, 0);
  // The line style and the edge count as one record each.
  EXPECT_EQ(budget->used, 2u);
  {
    const swf::Drawing copy(a);  // a duplicate holds its records too
    EXPECT_EQ(budget->used, 4u);
  }
  EXPECT_EQ(budget->used, 2u);
  // Overwrites the count, a's two records included, so that one place is left under the cap. b's
  // line style takes it, and its first edge no longer fits.
  budget->used = swf::DrawingBudget::kMaxRecords - 1;  // as if other clips drew the rest
  swf::Drawing b(budget);
  b.SetLine(swf::LineStyle{});
  b.LineTo(20, 20);  // dropped: the movie's drawings are full
  EXPECT_EQ(b.Records(), 1u);
  EXPECT_TRUE(b.Empty() || b.Shape().groups.back().edges.empty());
  // Returns two records to the shared budget, so b can draw again; the edge dropped before does
  // not come back.
  a.Clear();  // gives its records back
  b.LineTo(40, 40);
  EXPECT_EQ(b.Shape().groups.back().edges.size(), 1u);
}

TEST(SwfScriptDraw, LineGradientStylePaintsTheLineWithAGradient) {
  ActionAssembler a;
  Empty(a, "d", 1);
  // The line is 20 pixels thick, from y 40 to 60. Its black is replaced by the gradient set next,
  // and the pixels checked near the ends must be red and blue.
  Call(a, "d", "lineStyle", {20, 0x000000, 100, false, Str("normal"), Str("none")});
  Array(a, "colors", {0xFF0000, 0x0000FF});
  Array(a, "alphas", {100, 100});
  Array(a, "ratios", {0, 255});
  // The box spans y 0 to 20 while the line lies at 50. With no rotation the colour depends on x
  // alone, so the line still runs from red to blue.
  a.Push({Str("m"), Str("matrixType"), Str("box"), Str("x"), 0, Str("y"), 0, Str("w"), 100, Str("h"), 20, Str("r"), 0, 6});
  a.Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("m").GetVar("ratios").GetVar("alphas").GetVar("colors").Push({Str("linear"), 5}).GetVar("d");
  a.Push({Str("lineGradientStyle")}).Do(Op::CallMethod).Do(Op::Pop);
  Call(a, "d", "moveTo", {0, 50});
  Call(a, "d", "lineTo", {100, 50});
  Stage s(a);
  const QImage img = s.Picture();
  EXPECT_LE(Distance(At(img, 2, 50), kRed), 8);
  EXPECT_LE(Distance(At(img, 97, 50), kBlue), 8);
  EXPECT_EQ(At(img, 50, 70), kWhite);
}

TEST(SwfScriptDraw, TheDragRectangleIsInTheParentsSpace) {
  // c inside p (at x 10, twice as wide): locked to the pointer within (0,0)-(20,20) of p.
  ActionAssembler a;
  Empty(a, "p", 1);
  SetMember(a, "p", "_x", 10);
  SetMember(a, "p", "_xscale", 200);
  Call(a, "p", "createEmptyMovieClip", {Str("c"), 1}, "c");
  Call(a, "c", "startDrag", {true, 0, 0, 20, 20});
  Stage s(a);
  const swf::TimelineState* p = s.Clip("p");
  ASSERT_TRUE(p && !p->objects.empty());
  // A reference, so it shows the clip's new place after each pointer move in the loop below.
  const swf::Matrix& m = p->objects.front().matrix;
  struct Move {
    double x, y;     // stage pixels
    double cx, cy;   // c's place in p, pixels
  };
  // Stage x is turned into p's space before the limits apply: 30 gives (30 - 10) / 2 = 10, 80
  // gives 35, held to 20, and 0 gives -5, held to 0. p has no vertical offset or scale, so y is
  // just limited.
  for (const Move& mv : {Move{30, 10, 10, 10}, Move{80, 30, 20, 20}, Move{0, -5, 0, 0}}) {
    s.player->PointerMove(mv.x * 20, mv.y * 20);
    EXPECT_EQ(m.tx, mv.cx * 20) << mv.x << "," << mv.y;
    EXPECT_EQ(m.ty, mv.cy * 20) << mv.x << "," << mv.y;
  }
}
