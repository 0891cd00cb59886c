// SPDX-License-Identifier: GPL-3.0-or-later
// flash.filters and pictures on the stage by script: the filter classes'
// defaults and coercions, copies made by clone and by the getters of arrays,
// a displacement map's point, clips' filters (copies both ways, drawn by
// the renderer); BitmapData.draw of pictures and clips, and pictures
// attached to clips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"
#include "swf/script/BitmapData.h"
#include "swf/script/MovieClip.h"
#include "swf/ui/SwfClipDrawer.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// Pushes a call's arguments (last first, then the count); "@name" pushes
// the variable `name`.
void PushArgs(ActionAssembler& a, const std::vector<PushValue>& args) {
  // The list is walked backwards so that the first argument ends nearest the top, under the count.
  // {20, 2} is pushed as 2, 20 and then the count 2, the order in which the call opcodes take them
  // off.
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    // A lone "@" is still pushed as plain text. Longer text beginning with "@" can't be passed
    // literally, since it is read as a variable's name.
    if (it->kind == PushValue::Kind::String && it->text.size() > 1 && it->text[0] == '@')
      a.GetVar(it->text.substr(1));
    else
      a.Push({*it});
  }
  // The count goes on even for an empty list: the call opcodes pop it first, and without the 0
  // they would take some other value for it.
  a.Push({static_cast<int>(args.size())});
}

// into = new flash.filters.<cls>(args)
void NewFilter(ActionAssembler& a, const std::string& into, const std::string& cls, const std::vector<PushValue>& args) {
  // The variable's name goes in below everything else. NewMethod consumes what lies above it and
  // leaves the new object, so SetVariable then finds the name and the value in the right order.
  a.Push({Str(into)});
  PushArgs(a, args);
  a.GetVar("flash").Push({Str("filters")}).Do(Op::GetMember).Push({Str(cls)}).Do(Op::NewMethod).Do(Op::SetVariable);
}

// into = new <path>.<cls>(args), as new flash.geom.Matrix(...)
void New(ActionAssembler& a, const std::string& into, const std::string& path, const std::string& cls,
         const std::vector<PushValue>& args) {
  a.Push({Str(into)});
  PushArgs(a, args);
  // The path is split at its first dot only: "flash.geom" becomes the variable flash and its
  // member geom. The path must have exactly one dot, because the rest is looked up as a single
  // member name.
  const auto dot = path.find('.');
  a.GetVar(path.substr(0, dot)).Push({Str(path.substr(dot + 1))}).Do(Op::GetMember);
  a.Push({Str(cls)}).Do(Op::NewMethod).Do(Op::SetVariable);
}

// object.method(args), the result kept in `into` (or dropped).
void Call(ActionAssembler& a, const std::string& object, const std::string& method, const std::vector<PushValue>& args,
          const std::string& into = "") {
  // The name has to lie beneath the arguments for the SetVariable at the end, so both tests of
  // `into` must agree.
  if (!into.empty()) a.Push({Str(into)});
  PushArgs(a, args);
  a.GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
  // A method call leaves one value even when the method returns nothing. Popping it keeps the
  // stack level for the code that follows.
  a.Do(into.empty() ? Op::Pop : Op::SetVariable);
}

// Takes "@name" for a variable, as PushArgs does. The reference is read when the script runs, so
// the member gets the value the variable has at that moment.
void SetMember(ActionAssembler& a, const std::string& object, const std::string& name, const PushValue& v) {
  a.GetVar(object).Push({Str(name)});
  if (v.kind == PushValue::Kind::String && v.text.size() > 1 && v.text[0] == '@')
    a.GetVar(v.text.substr(1));
  else
    a.Push({v});
  a.Do(Op::SetMember);
}

// The member is read at this point of the script, so the same property can be traced before and
// after a change and give two different lines.
void TraceMember(ActionAssembler& a, const std::string& object, const std::string& name) {
  a.GetVar(object).Push({Str(name)}).Do(Op::GetMember).Do(Op::Trace);
}

// A 100×100 white movie of version 8 whose first frame runs `code`, started.
struct Stage {
  // Shared by the player, which runs the movie, and by the renderer that Picture makes from it.
  std::shared_ptr<const swf::Movie> movie;
  std::unique_ptr<swf::MoviePlayer> player;
  // Filled by the trace handler, which keeps a pointer to this Stage. A Stage must therefore stay
  // where it was built; the tests hold it as a local.
  std::vector<std::string> lines;

  // One frame for each piece of code; the last one stops.
  explicit Stage(const ActionAssembler& code, const std::vector<ActionAssembler>& later = {}) {
    SwfWriter w(100, 100, 10, 8);
    w.SetBackground({255, 255, 255, 255});
    w.Root().DoAction(code);
    // ShowFrame closes the frame, so the code has to be added before it. Each later piece likewise
    // gets a frame of its own, reached by one Tick of the player.
    w.Root().ShowFrame();
    for (const ActionAssembler& more : later) {
      w.Root().DoAction(more);
      w.Root().ShowFrame();
    }
    movie = Read(w.Finish());
    player = std::make_unique<swf::MoviePlayer>(movie);
    // Set before Start, because the first frame's script runs during construction. That is why the
    // tests can read `lines` as soon as the Stage exists.
    player->SetTraceHandler([this](const std::string& s) { lines.push_back(s); });
    player->SetPlaying(true);
    player->Start();
  }
  // Draws the player's state at the time of the call with a new renderer, so a picture taken after
  // a Tick shows what that frame's script changed.
  QImage Picture() {
    SwfRenderer r(movie);
    return r.Render(player->State(), QSize(100, 100), true);
  }
};

// Settings are coerced on construction and read back as trace text. Numbers are held to their
// range: a blur of 300 gives 255 and -5 gives 0, a quality of 20 gives 15, an alpha of 2 gives 1.
// Colours keep their low 24 bits, so 0x1FF00FF reads as 0xFF00FF, which is 16711935. An unknown
// bevel type reads as "inner", and a property the class lacks reads as undefined.
TEST(FilterScript, ClassesKeepCoercedSettings) {
  struct Case {
    std::string cls;
    std::vector<PushValue> args;
    std::string property;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"BlurFilter", {}, "blurX", "4"},
      {"BlurFilter", {300, -5, 20}, "blurX", "255"},
      {"BlurFilter", {300, -5, 20}, "blurY", "0"},
      {"BlurFilter", {300, -5, 20}, "quality", "15"},
      {"GlowFilter", {}, "color", "16711680"},
      {"GlowFilter", {}, "strength", "2"},
      {"GlowFilter", {}, "distance", "undefined"},
      {"DropShadowFilter", {4, 45, 0x1FF00FF, 2}, "color", "16711935"},
      {"DropShadowFilter", {4, 45, 0x1FF00FF, 2}, "alpha", "1"},
      {"DropShadowFilter", {}, "hideObject", "false"},
      {"BevelFilter", {}, "type", "inner"},
      {"BevelFilter", {4, 45, 0, 1, 0, 1, 4, 4, 1, 1, Str("bogus")}, "type", "inner"},
      {"BevelFilter", {4, 45, 0, 1, 0, 1, 4, 4, 1, 1, Str("full")}, "type", "full"},
      {"BevelFilter", {}, "highlightColor", "16777215"},
      {"ColorMatrixFilter", {}, "matrix", "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0"},
      {"ConvolutionFilter", {20, 2}, "matrixX", "15"},
      {"ConvolutionFilter", {}, "preserveAlpha", "true"},
      {"DisplacementMapFilter", {}, "mode", "wrap"},
      {"DisplacementMapFilter", {}, "scaleX", "0"},
  };
  // One script holds the whole table. The variable f is overwritten for each case and traced once,
  // so line i of the output belongs to case i.
  ActionAssembler a;
  for (const Case& c : cases) {
    NewFilter(a, "f", c.cls, c.args);
    TraceMember(a, "f", c.property);
  }
  Stage s(a);
  // Asserted rather than expected: with fewer lines than cases the loop below would read past the
  // end of the vector.
  ASSERT_EQ(s.lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(s.lines[i], cases[i].expected) << cases[i].cls << "." << cases[i].property;
}

// Each copy is changed first and the original read afterwards. If clone shared its settings with
// f, the first traced line would be 10 instead of 4.
TEST(FilterScript, CloneAndArraysAreCopies) {
  ActionAssembler a;
  NewFilter(a, "f", "BlurFilter", {});
  Call(a, "f", "clone", {}, "c");
  SetMember(a, "c", "blurX", 10);
  TraceMember(a, "f", "blurX");  // 4
  TraceMember(a, "c", "blurX");  // 10
  // InstanceOf wants the object below the constructor, so c is pushed before
  // flash.filters.BlurFilter is looked up. The answer shows that a clone belongs to the filter's
  // class and is not a plain object with the same members.
  a.GetVar("c").GetVar("flash").Push({Str("filters")}).Do(Op::GetMember).Push({Str("BlurFilter")});
  a.Do(Op::GetMember).Do(Op::InstanceOf).Do(Op::Trace);  // true
  // A gradient's colours: the getter gives a copy.
  a.Push({Str("cs"), 0xFF, 0xFF00, 2}).Do(Op::InitArray).Do(Op::SetVariable);
  NewFilter(a, "g", "GradientGlowFilter", {4, 45, Str("@cs")});
  // The value is already on the stack when the name is pushed. StackSwap puts the name underneath,
  // as SetVariable needs it.
  a.GetVar("g").Push({Str("colors")}).Do(Op::GetMember).Push({Str("got")}).Do(Op::StackSwap).Do(Op::SetVariable);
  Call(a, "got", "push", {5});
  // The getter is read a second time. A length of 2 rather than 3 shows that the 5 pushed onto
  // `got` did not reach the filter's own array.
  a.GetVar("g").Push({Str("colors")}).Do(Op::GetMember).Push({Str("length")}).Do(Op::GetMember).Do(Op::Trace);  // 2
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"4", "10", "true", "2"}));
}

TEST(FilterScript, DisplacementMapPointNeedsBothCoordinates) {
  ActionAssembler a;
  NewFilter(a, "f", "DisplacementMapFilter", {});
  // Emits f.mapPoint = <object> and then a trace of f.mapPoint. The callback runs while the script
  // is being assembled: it must add code that leaves exactly one value, between the member's name
  // and the SetMember.
  auto setPoint = [&](const std::function<void()>& object) {
    a.GetVar("f").Push({Str("mapPoint")});
    object();
    a.Do(Op::SetMember);
    a.GetVar("f").Push({Str("mapPoint")}).Do(Op::GetMember).Do(Op::Trace);
  };
  setPoint([&] { a.Push({Str("x"), 1, Str("y"), 2, 2}).Do(Op::InitObject); });
  // With y missing, x is not used either: the point becomes (0, 0), not (1, 0), and nothing stays
  // of the (1, 2) set before.
  setPoint([&] { a.Push({Str("x"), 1, 1}).Do(Op::InitObject); });
  setPoint([&] { a.Push({true}); });
  // x's valueOf throws: y still counts, x is 0x80000000, the error goes on.
  ActionAssembler thrower;
  thrower.Push({Str("bad")}).Do(Op::Throw);
  // The variable `bad` holds an object whose valueOf throws the string "bad". The handler
  // therefore traces "caught bad", which is the thrown text and not the object.
  a.Push({Str("bad"), 0, Str("Object")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.GetVar("bad").Push({Str("valueOf")});
  a.DefineFunction("", {}, thrower);
  a.Do(Op::SetMember);
  ActionAssembler body, handler;
  // Builds {x: bad, y: 8} as the new value. Reading x as a number runs valueOf and throws in the
  // middle of the assignment.
  body.GetVar("f").Push({Str("mapPoint"), Str("x")}).GetVar("bad").Push({Str("y"), 8, 2}).Do(Op::InitObject);
  body.Do(Op::SetMember);
  handler.Push({Str("caught ")}).GetVar("e").Do(Op::Add2).Do(Op::Trace);
  a.Try(body, handler, {}, "e");
  // Read after the catch, to show that the assignment took effect although its error went on to
  // the script: y is 8, and x is 0x80000000, traced as the signed number -2147483648.
  a.GetVar("f").Push({Str("mapPoint")}).Do(Op::GetMember).Do(Op::Trace);
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"(x=1, y=2)", "(x=0, y=0)", "(x=0, y=0)", "caught bad",
                                               "(x=-2147483648, y=8)"}));
}

TEST(FilterScript, ClipFiltersAreCopiesAndDrawn) {
  ActionAssembler a;
  // The first "mc" is the variable's name, left for the SetVariable below. Above it lie the call's
  // arguments, last first: depth 1, the instance name "mc", and the count 2.
  a.Push({Str("mc"), 1, Str("mc"), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  Call(a, "mc", "beginFill", {0xFF0000, 100});
  Call(a, "mc", "moveTo", {40, 40});
  Call(a, "mc", "lineTo", {60, 40});
  Call(a, "mc", "lineTo", {60, 60});
  Call(a, "mc", "lineTo", {40, 60});
  Call(a, "mc", "endFill", {});
  // An array without elements traces as an empty string, which is the first expected line.
  TraceMember(a, "mc", "filters");  // empty
  NewFilter(a, "f", "GlowFilter", {0x0000FF, 1, 10, 10, 4, 1});
  a.Push({Str("list"), 7}).GetVar("f").Push({2}).Do(Op::InitArray).Do(Op::SetVariable);
  SetMember(a, "mc", "filters", Str("@list"));
  // f is changed after the assignment. The clip has its own copy by then, so the colour read back
  // below is still 255, the blue f had when it was assigned.
  SetMember(a, "f", "color", 0);
  a.GetVar("mc").Push({Str("filters")}).Do(Op::GetMember).Push({Str("got")}).Do(Op::StackSwap).Do(Op::SetVariable);
  TraceMember(a, "got", "length");  // 1: the 7 is left out
  a.GetVar("got").Push({0}).Do(Op::GetMember).Push({Str("color")}).Do(Op::GetMember).Do(Op::Trace);  // 255
  // Objects compare by identity, so false means the getter handed out an object other than f.
  a.GetVar("got").Push({0}).Do(Op::GetMember).GetVar("f").Do(Op::Equals2).Do(Op::Trace);  // false
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"", "1", "255", "false"}));
  const QImage img = s.Picture();
  EXPECT_EQ(At(img, 50, 50), 0xFFFF0000u);
  // The square begins at x = 40, so this is three pixels outside it, within reach of a blur of 10.
  // White has equal channels, so more blue than red can only come from the glow. The exact shade
  // depends on the blur and is not fixed here.
  const QRgb glow = At(img, 37, 50);
  EXPECT_GT(qBlue(glow), qRed(glow)) << std::hex << glow;  // the glow round the square
  EXPECT_EQ(At(img, 5, 5), 0xFFFFFFFFu);
}

// A red square of 20 pixels drawn by script in a new clip `mc` at (x, y).
void RedSquareClip(ActionAssembler& a, int x, int y) {
  a.Push({Str("mc"), 1, Str("mc"), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  // The clip is moved, while the square is drawn from (0, 0) in the clip's own coordinates: it
  // covers (x, y) to (x + 20, y + 20) on the stage. Depth 1 is taken by this clip, so a further
  // clip in the same script needs another.
  SetMember(a, "mc", "_x", x);
  SetMember(a, "mc", "_y", y);
  Call(a, "mc", "beginFill", {0xFF0000, 100});
  Call(a, "mc", "moveTo", {0, 0});
  Call(a, "mc", "lineTo", {20, 0});
  Call(a, "mc", "lineTo", {20, 20});
  Call(a, "mc", "lineTo", {0, 20});
  Call(a, "mc", "endFill", {});
}

// trace(picture.getPixel32(x, y)) for each point.
void TracePixels(ActionAssembler& a, const std::string& picture, const std::vector<std::pair<int, int>>& points) {
  // Pixels come back as signed 32-bit numbers: opaque red, 0xFFFF0000, is traced as -65536, and a
  // clear pixel as 0.
  for (const auto& [x, y] : points) {
    a.Push({y, x, 2}).GetVar(picture).Push({Str("getPixel32")}).Do(Op::CallMethod);
    a.Do(Op::Trace);
  }
}

TEST(PictureScript, DrawOfAPictureGoesThroughMatrixAndClip) {
  ActionAssembler a;
  // Multiplying by 1.0 makes the colour a double, which holds 0xFFFF0000 exactly. It is too large
  // for a signed 32-bit int.
  New(a, "red", "flash.display", "BitmapData", {20, 20, false, 0xFFFF0000u * 1.0});
  // Clipped to (10, 10, 20, 20).
  New(a, "b", "flash.display", "BitmapData", {50, 50, false, 0xFF0000FFu * 1.0});
  New(a, "m", "flash.geom", "Matrix", {});
  New(a, "r", "flash.geom", "Rectangle", {15, 15, 20, 20});
  // The nulls fill the places of the colour transform and the blend mode, so that the rectangle
  // arrives as the fifth argument. It spans 15 to 35 and the red picture 0 to 20, which leaves red
  // from 15 to 19 on both axes. (14, 14) lies before the rectangle and (20, 20) past the picture.
  Call(a, "b", "draw", {Str("@red"), Str("@m"), swfwriter::kNull, swfwriter::kNull, Str("@r")});
  TracePixels(a, "b", {{16, 16}, {19, 19}, {14, 14}, {20, 20}});
  // Scaled by 2 and moved by (10, 0).
  New(a, "c", "flash.display", "BitmapData", {50, 50, true, 0});
  // Doubling and moving by 10 maps the 20 pixel picture to x 10 to 49 and y 0 to 39. The points
  // below are its two opposite corners and one pixel beyond its left and its bottom edge.
  New(a, "m2", "flash.geom", "Matrix", {2, 0, 0, 2, 10, 0});
  Call(a, "c", "draw", {Str("@red"), Str("@m2")});
  TracePixels(a, "c", {{10, 0}, {49, 39}, {9, 0}, {20, 40}});
  Stage s(a);
  const std::string red = "-65536", blue = "-16776961";
  EXPECT_EQ(s.lines, (std::vector<std::string>{red, red, blue, blue, red, red, "0", "0"}));
}

TEST(PictureScript, DrawOfAClipPaintsItInItsOwnSpace) {
  // Has to come before the Stage, since the script calls draw while the Stage is being
  // constructed.
  UseRendererForClipDrawing();
  ActionAssembler a;
  RedSquareClip(a, 60, 60);  // where it stands on the stage does not count
  New(a, "b", "flash.display", "BitmapData", {40, 40, true, 0});
  Call(a, "b", "draw", {Str("@mc")});
  // A shift by 15 puts the square at 15 to 35, so (5, 5) is clear and (30, 30) is red. Without a
  // matrix it lies at 0 to 20 and the two answers are the other way round.
  New(a, "m", "flash.geom", "Matrix", {1, 0, 0, 1, 15, 15});
  New(a, "c", "flash.display", "BitmapData", {40, 40, true, 0});
  Call(a, "c", "draw", {Str("@mc"), Str("@m")});
  TracePixels(a, "b", {{5, 5}, {30, 30}});
  TracePixels(a, "c", {{5, 5}, {30, 30}});
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"-65536", "0", "0", "-65536"}));
}

TEST(PictureScript, AttachedPictureShowsItsPixelsAsTheyAre) {
  ActionAssembler a;
  a.Push({Str("mc"), 1, Str("mc"), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  SetMember(a, "mc", "_x", 30);
  SetMember(a, "mc", "_y", 40);
  New(a, "b", "flash.display", "BitmapData", {20, 10, false, 0xFF00FF00u * 1.0});
  Call(a, "mc", "attachBitmap", {Str("@b"), 1});
  // Changed by script on the next frame, disposed on the one after.
  ActionAssembler fill, dispose;
  // The rectangle is in the picture's pixels. With the clip at (30, 40) it shows on the stage from
  // (30, 40) to (35, 45).
  New(fill, "r", "flash.geom", "Rectangle", {0, 0, 5, 5});
  Call(fill, "b", "fillRect", {Str("@r"), 0xFF0000FFu * 1.0});
  Call(dispose, "b", "dispose", {});
  // Holds the movie on its last frame; otherwise it would go round to the first one and run its
  // script again.
  dispose.Do(Op::Stop);
  Stage s(a, {fill, dispose});
  QImage img = s.Picture();
  // The 20 by 10 picture covers (30, 40) to (50, 50). These points are one inside, its last pixel,
  // and one just past the right and the bottom edge.
  EXPECT_EQ(At(img, 35, 45), 0xFF00FF00u);
  EXPECT_EQ(At(img, 49, 49), 0xFF00FF00u);
  EXPECT_EQ(At(img, 51, 45), 0xFFFFFFFFu);
  EXPECT_EQ(At(img, 35, 51), 0xFFFFFFFFu);
  s.player->Tick();
  img = s.Picture();
  EXPECT_EQ(At(img, 32, 42), 0xFF0000FFu);  // the stage shows the new pixels
  EXPECT_EQ(At(img, 45, 45), 0xFF00FF00u);
  // Disposing of the picture takes its pixels off the stage although it is still attached to the
  // clip, so the white background shows.
  s.player->Tick();
  EXPECT_EQ(At(s.Picture(), 45, 45), 0xFFFFFFFFu);
}

}  // namespace

namespace {

TEST(PictureScript, HitTestAnswersWhatItCannotTest) {
  struct Case {
    std::function<void(ActionAssembler&)> args;  // pushes the five arguments, last first
    std::string expected;
  };
  using swfwriter::kNull;
  using swfwriter::kUndefined;
  // Leaves a plain object {x, y} on the stack. hitTest takes it as a point without its being a
  // flash.geom.Point.
  auto point = [](ActionAssembler& a, int x, int y) { a.Push({Str("x"), x, Str("y"), y, 2}).Do(Op::InitObject); };
  // The answers depend on which argument fails: -2 when what is needed is undefined, -4 for a null
  // second point, and -3 for a second object that is no usable picture, be it {y: 0} or a disposed
  // one. Only the last row gets as far as comparing pixels, with b laid on itself.
  const std::vector<Case> cases = {
      {[](ActionAssembler& a) { a.Push({kUndefined, kUndefined, kUndefined, kUndefined, kUndefined}); }, "-2"},
      {[&](ActionAssembler& a) { a.Push({kUndefined, kUndefined}).GetVar("b").Push({0}), point(a, 0, 0); }, "-2"},
      {[&](ActionAssembler& a) { a.Push({kUndefined, kNull}).GetVar("b").Push({0}), point(a, 0, 0); }, "-4"},
      {[&](ActionAssembler& a) {
         a.Push({kUndefined, kUndefined, Str("y"), 0, 1}).Do(Op::InitObject).Push({0});
         point(a, 0, 0);
       }, "-3"},
      {[&](ActionAssembler& a) { a.Push({0}); point(a, 0, 0); a.GetVar("gone").Push({0}); point(a, 0, 0); }, "-3"},
      {[&](ActionAssembler& a) { a.Push({0}); point(a, 0, 0); a.GetVar("b").Push({0}); point(a, 0, 0); }, "true"},
  };
  ActionAssembler a;
  New(a, "b", "flash.display", "BitmapData", {4, 4, false, 0});
  New(a, "gone", "flash.display", "BitmapData", {4, 4, false, 0});
  Call(a, "gone", "dispose", {});
  for (const Case& c : cases) {
    c.args(a);
    // The row has already pushed its five values, so only their count is added here. A row that
    // leaves more or fewer would shift the arguments of its call.
    a.Push({5}).GetVar("b").Push({Str("hitTest")}).Do(Op::CallMethod).Do(Op::Trace);
  }
  Stage s(a);
  ASSERT_EQ(s.lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(s.lines[i], cases[i].expected) << "case " << i;
}

}  // namespace

namespace {

TEST(PictureScript, ApplyFilterFiltersAPartIntoThePicture) {
  ActionAssembler a;
  New(a, "b", "flash.display", "BitmapData", {30, 30, true, 0});
  New(a, "red", "flash.display", "BitmapData", {10, 10, false, 0xFFFF0000u * 1.0});
  New(a, "at", "flash.geom", "Point", {10, 10});
  NewFilter(a, "glow", "GlowFilter", {0x0000FF, 1, 6, 6, 2, 1});
  // red.rectangle is (0, 0, 10, 10). Together with the point (10, 10) it puts the filtered square
  // at 10 to 20 in b.
  a.Push({Str("rect")}).GetVar("red").Push({Str("rectangle")}).Do(Op::GetMember).Do(Op::SetVariable);
  Call(a, "b", "applyFilter", {Str("@red"), Str("@rect"), Str("@at"), Str("@glow")}, "answer");
  a.GetVar("answer").Do(Op::Trace);  // 0
  TracePixels(a, "b", {{15, 15}, {0, 0}});
  // Just outside the square: the glow's blue.
  a.Push({8, 15, 2}).GetVar("b").Push({Str("getPixel32")}).Do(Op::CallMethod);
  // The pixel read is (15, 8), two above the square. The mask keeps its blue byte, so the trace is
  // true for whatever strength of blue the glow has there.
  a.Push({0xFF}).Do(Op::BitAnd).Push({0}).Do(Op::Greater).Do(Op::Trace);
  // Not a filter.
  Call(a, "b", "applyFilter", {Str("@red"), Str("@rect"), Str("@at"), Str("@rect")}, "answer");
  // Passing the rectangle in the filter's place answers -5.
  a.GetVar("answer").Do(Op::Trace);
  // The rectangle a filter needs: grown on every side by what it adds.
  NewFilter(a, "blur", "BlurFilter", {4, 4, 1});
  Call(a, "b", "generateFilterRect", {Str("@rect"), Str("@blur")}, "grown");
  // A blur of 4 at quality 1 reaches 2 pixels to each side: (0, 0, 10, 10) becomes (-2, -2, 14,
  // 14).
  a.GetVar("grown").Do(Op::Trace);
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"0", "-65536", "0", "true", "-5", "(x=-2, y=-2, w=14, h=14)"}));
}

}  // namespace

namespace {

// How many pixels of the picture in the root's variable `name` are `argb`.
int CountPixels(Stage& s, const std::string& name, std::uint32_t argb) {
  // Looks the picture up in the player's script engine after the movie has run, which spares the
  // script a trace for each pixel.
  auto& vm = s.player->Script();
  const swf::BitmapDataCell* cell = swf::BitmapDataOf(vm.Get(s.player->RootObject(), name));
  // -1 marks a variable that holds no picture or one without pixels, so it can't be mistaken for a
  // picture with no matching pixel.
  if (!cell || !cell->pixels) return -1;
  int count = 0;
  for (int y = 0; y < cell->pixels->Height(); ++y)
    for (int x = 0; x < cell->pixels->Width(); ++x) count += cell->pixels->Get(x, y) == argb;
  return count;
}

TEST(PictureScript, PixelDissolveVisitsEachPixelOnceFromItsSeed) {
  ActionAssembler a;
  New(a, "pt", "flash.geom", "Point", {0, 0});
  // Rounds that go on from the seed each answers: the seed's pixel, then
  // three more each time, until every pixel has gone.
  auto rounds = [&](const std::string& picture, int count) {
    New(a, picture, "flash.display", "BitmapData", {5, 4, false, 0xFFFFFFFFu * 1.0});
    // `rect` is set anew by each call and stays set afterwards. The dissolve into `copy` below
    // uses the one left by the last round, which fits because the pictures have the same size.
    a.Push({Str("rect")}).GetVar(picture).Push({Str("rectangle")}).Do(Op::GetMember).Do(Op::SetVariable);
    // Starts at 0. Each call then stores its answer back into `seed`, so the next round continues
    // the sequence instead of repeating it.
    a.SetVar("seed", 0);
    for (int i = 0; i < count; ++i)
      Call(a, picture, "pixelDissolve",
           {Str("@" + picture), Str("@rect"), Str("@pt"), Str("@seed"), 3, 0xFFFF0000u * 1.0}, "seed");
  };
  rounds("three", 3);
  rounds("eight", 8);
  // From another picture: its pixels come over.
  New(a, "green", "flash.display", "BitmapData", {5, 4, false, 0xFF00FF00u * 1.0});
  New(a, "copy", "flash.display", "BitmapData", {5, 4, false, 0xFFFFFFFFu * 1.0});
  Call(a, "copy", "pixelDissolve", {Str("@green"), Str("@rect"), Str("@pt"), 7, 5});
  Stage s(a);
  // The first round changes the seed's pixel and three more, the next two add three each: 1 + 3 +
  // 3 + 3 = 10.
  EXPECT_EQ(CountPixels(s, "three", 0xFFFF0000u), 10);
  // Eight rounds would come to 1 + 24 = 25, but the picture has only 5 × 4 = 20 pixels, and then
  // they have all been changed.
  EXPECT_EQ(CountPixels(s, "eight", 0xFFFF0000u), 20);
  // Seed 7 with a count of 5 gives 1 + 5 = 6 pixels. With another picture as the source they take
  // its green.
  EXPECT_EQ(CountPixels(s, "copy", 0xFF00FF00u), 6);
}

}  // namespace

namespace {

TEST(PictureScript, OpaqueBackgroundFillsTheClipsBounds) {
  ActionAssembler a;
  RedSquareClip(a, 40, 40);
  // A second square 10 pixels to the right of the first: the gap is within the bounds.
  Call(a, "mc", "beginFill", {0xFF0000, 100});
  // In the clip's coordinates the squares cover x 0 to 20 and 30 to 40. The clip stands at (40,
  // 40), so its bounds on the stage run from (40, 40) to (80, 60), with the gap at x 60 to 70.
  Call(a, "mc", "moveTo", {30, 0});
  Call(a, "mc", "lineTo", {40, 0});
  Call(a, "mc", "lineTo", {40, 20});
  Call(a, "mc", "lineTo", {30, 20});
  Call(a, "mc", "endFill", {});
  TraceMember(a, "mc", "opaqueBackground");  // none
  // Bits above the 24 of a colour are dropped: 0x100FF00 is kept as 0x00FF00, which traces as
  // 65280.
  SetMember(a, "mc", "opaqueBackground", 0x100FF00);
  TraceMember(a, "mc", "opaqueBackground");  // 24 bits
  // A second clip whose background is taken away again.
  a.Push({Str("other"), 2, Str("other"), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  SetMember(a, "other", "opaqueBackground", 0x0000FF);
  // Null removes the background, and the property reads as undefined again, as on a clip that
  // never had one.
  SetMember(a, "other", "opaqueBackground", swfwriter::kNull);
  TraceMember(a, "other", "opaqueBackground");
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"undefined", "65280", "undefined"}));
  const QImage img = s.Picture();
  // The square is drawn over its background; nothing lies outside its bounds.
  EXPECT_EQ(At(img, 50, 50), 0xFFFF0000u);
  // (65, 50) lies in the gap between the squares, where only the background can put green.
  EXPECT_EQ(At(img, 65, 50), 0xFF00FF00u);
  EXPECT_EQ(At(img, 75, 50), 0xFFFF0000u);
  EXPECT_EQ(At(img, 39, 50), 0xFFFFFFFFu);
  EXPECT_EQ(At(img, 50, 61), 0xFFFFFFFFu);
}

}  // namespace

namespace {

TEST(PictureScript, ScrollRectShowsOnlyItsPartAtTheOrigin) {
  ActionAssembler a;
  RedSquareClip(a, 30, 30);  // the square covers (0, 0) to (20, 20) of the clip
  TraceMember(a, "mc", "scrollRect");  // none
  // The window starts inside the square and reaches beyond it. What is left of the square is x 10
  // to 20 and y 5 to 20, a part 10 wide and 15 high.
  New(a, "r", "flash.geom", "Rectangle", {10, 5, 30, 30});
  SetMember(a, "mc", "scrollRect", Str("@r"));
  TraceMember(a, "mc", "scrollRect");
  Stage s(a);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"undefined", "(x=10, y=5, w=30, h=30)"}));
  const QImage img = s.Picture();
  // The square's part from (10, 5) shows at the clip's origin (30, 30).
  EXPECT_EQ(At(img, 31, 31), 0xFFFF0000u);
  EXPECT_EQ(At(img, 39, 44), 0xFFFF0000u);
  // The visible part covers (30, 30) to (40, 45) on the stage. Unscrolled, the square would reach
  // to 50 and colour this point and the next.
  EXPECT_EQ(At(img, 41, 35), 0xFFFFFFFFu);
  EXPECT_EQ(At(img, 35, 46), 0xFFFFFFFFu);
  // If the content were shifted without being cut, the square's first ten columns would show at x
  // 20 to 30 and colour this point.
  EXPECT_EQ(At(img, 29, 35), 0xFFFFFFFFu);
}

}  // namespace
