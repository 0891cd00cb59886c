// SPDX-License-Identifier: GPL-3.0-or-later
// Target paths and special names: how a text names a clip (slash, dot and
// colon forms, by version), what tellTarget does when it names nothing,
// the case of the special names, and the target path of a clip.
#include <gtest/gtest.h>

#include <algorithm>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Reg;
using swfwriter::Str;

namespace {

// A movie whose root holds clip "a" (with a child clip "child" and a
// shape named "box") and a shape named "dot"; the sprite's frame defines
// `variable`, the root's second frame runs `code` after `root_var` = 5
// and stops. `frames` frames are played; the trace lines in order.
std::vector<std::string> PlayPaths(const ActionAssembler& code, int version, int frames = 2) {
  SwfWriter w(40, 40, 10, version);
  const auto shape = SolidRect(w, 0, 0, 4, 4, {0, 0, 0, 255});
  swfwriter::TimelineWriter empty;
  empty.ShowFrame();
  const auto emptyId = w.DefineSprite(empty);
  swfwriter::TimelineWriter sprite;
  Placement child{emptyId, Translate(1, 1)};
  child.name = "child";
  sprite.Place(1, child);
  Placement box{shape};
  box.name = "box";
  sprite.Place(2, box);
  ActionAssembler define;
  define.Push({Str("variable"), Str("value")}).Do(Op::SetVariable);
  sprite.DoAction(define);
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  Placement a{spriteId, Translate(2, 2)};
  a.name = "a";
  w.Root().Place(1, a);
  Placement dot{shape};
  dot.name = "dot";
  w.Root().Place(2, dot);
  w.Root().ShowFrame();
  ActionAssembler first;
  first.Push({Str("root_var"), 5.0}).Do(Op::SetVariable);
  w.Root().DoAction(first);
  w.Root().DoAction(code);
  ActionAssembler stop;
  stop.Do(Op::Stop);
  w.Root().DoAction(stop);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  for (int i = 1; i < frames; ++i) p->Tick();
  return out;
}

struct PathCase {
  const char* path;
  const char* swf4;  // _name of the clip it names ("-": none)
  const char* swf6;
};

}  // namespace

// GetProperty(path, _name) and tellTarget(path) + GetProperty("", _name)
// give the same clip; SWF 4 knows only slashes, "..", and a leading
// _levelN, later versions also dots, colons and the special names. A
// named shape stands for the clip it is in.
TEST(SwfPaths, TargetPathsByVersion) {
  const PathCase cases[] = {
      {"/", "", ""},
      {"//", "-", "-"},
      {"/a", "a", "a"},
      {"//a", "-", "-"},
      {"a/", "a", "a"},
      {"a/..", "", ""},
      {"a/../a", "a", "a"},
      {"../a", "-", "-"},
      {"a/..:a", "-", "a"},
      {"a/child", "child", "child"},
      {"a.child", "-", "child"},
      {"a:child", "-", "child"},
      {"_level0.a/child", "-", "child"},
      {"_level0/a.child", "-", "-"},
      {"_level0.variable", "", "-"},
      {"_level0/_level0", "-", ""},
      {"/_level0", "-", ""},
      {"_root/a", "-", "a"},
      {"_flash0/a", "a", "a"},
      {"_level/a", "a", "a"},
      {"this", "-", "-"},
      {"a/box", "a", "a"},
      {"dot", "", ""},
      {"root_var", "-", "-"},
  };
  for (int version : {4, 6}) {
    ActionAssembler code;
    for (const auto& c : cases) {
      code.Push({Str(c.path), 13}).Do(Op::GetProperty).Do(Op::Trace);
      code.SetTarget(c.path).Push({Str(""), 13}).Do(Op::GetProperty).Do(Op::Trace).SetTarget("");
    }
    const auto out = PlayPaths(code, version);
    ASSERT_EQ(out.size(), 2 * std::size(cases)) << version;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      std::string want = version == 4 ? cases[i].swf4 : cases[i].swf6;
      if (want == "-") want = "undefined";  // no clip
      EXPECT_EQ(out[2 * i], want) << version << " GetProperty " << cases[i].path;
      EXPECT_EQ(out[2 * i + 1], want) << version << " tellTarget " << cases[i].path;
    }
  }
}

// Variables by path: the last colon (or, with a slash or colon, the last
// dot) ends the clip's path; SWF 4 has no clip values.
TEST(SwfPaths, VariablesByPath) {
  struct Case {
    const char* name;
    const char* swf4;
    const char* swf6;
  } cases[] = {
      {"/:root_var", "number", "number"},
      {":root_var", "undefined", "undefined"},
      {"a", "undefined", "movieclip"},
      {"/a", "undefined", "movieclip"},
      {"_level0/:root_var", "number", "number"},
      {"_level0.root_var", "undefined", "number"},
      {"_level0/a.child", "undefined", "movieclip"},
      {"_level0.a/child", "undefined", "undefined"},
      {"a/../a", "undefined", "undefined"},
      {"a.box", "undefined", "movieclip"},
      {"_level", "undefined", "movieclip"},
  };
  for (int version : {4, 6}) {
    ActionAssembler code;
    for (const auto& c : cases) code.GetVar(c.name).Do(Op::TypeOf).Do(Op::Trace);
    const auto out = PlayPaths(code, version);
    ASSERT_EQ(out.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(out[i], version == 4 ? cases[i].swf4 : cases[i].swf6) << version << " " << cases[i].name;
  }
}

// tellTarget to a clip stands for the clip's path; tellTarget to a path
// that names nothing sends the timeline actions to the root; GotoFrame
// stops there; targetPath gives the dot form.
TEST(SwfPaths, TellTargetAndTargetPath) {
  ActionAssembler code;
  code.SetTarget("nothing").Push({Str(""), 13}).Do(Op::GetProperty).Do(Op::Trace).GotoFrame(0).SetTarget("");
  code.Push({Str("_currentframe")}).Do(Op::GetVariable).Do(Op::Trace);
  code.GetVar("a").Do(Op::SetTarget2).Push({Str(""), 11}).Do(Op::GetProperty).Do(Op::Trace).SetTarget("");
  code.GetVar("a/child").Do(Op::TargetPath).Do(Op::Trace);
  code.Push({Str("a"), 11}).Do(Op::GetProperty).Do(Op::Trace);
  const auto out = PlayPaths(code, 8, 3);
  EXPECT_EQ(out, (std::vector<std::string>{"undefined", "1", "/a", "_level0.a.child", "/a"}));
}

// Special names ignore case only where all names do (before SWF 7); a
// function that keeps `this` in a register sees its timeline as `this`.
TEST(SwfPaths, SpecialNamesAndThis) {
  ActionAssembler body;
  body.GetVar("this").Do(Op::Trace).Push({Reg(1)}).Do(Op::Trace);
  for (int version : {6, 7}) {
    ActionAssembler code;
    code.GetVar("tHiS").Do(Op::Trace).GetVar("_ROOT").Do(Op::Trace).GetVar("_Level0").Do(Op::Trace);
    code.DefineFunction2("f", 2, 0x01 /* preload this */, {}, body);
    code.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
    code.GetVar("o").Push({Str("m")}).GetVar("f").Do(Op::SetMember);
    code.Push({0, Str("o")}).Do(Op::GetVariable).Push({Str("m")}).Do(Op::CallMethod).Do(Op::Pop);
    const auto out = PlayPaths(code, version);
    const std::string special = version == 6 ? "_level0" : "undefined";
    EXPECT_EQ(out, (std::vector<std::string>{special, special, special, "_level0", "[object Object]"})) << version;
  }
}

// A call that takes the clip of the running code off the stage ends that
// code; a method of undefined is no call and the code goes on.
TEST(SwfPaths, CodeOfARemovedClipStops) {
  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter sprite;
  ActionAssembler code;
  code.Trace(Str("start"));
  code.Push({0, swfwriter::kUndefined, Str("f")}).Do(Op::CallMethod).Do(Op::Pop).Trace(Str("go on"));
  code.Push({2, 1, Str("_parent")}).Do(Op::GetVariable).Push({Str("gotoAndStop")}).Do(Op::CallMethod).Do(Op::Pop);
  code.Trace(Str("not reached"));
  sprite.DoAction(code);
  sprite.ShowFrame();
  Placement clip{w.DefineSprite(sprite)};
  clip.name = "clip";
  w.Root().Place(1, clip);
  w.Root().ShowFrame();
  w.Root().Remove(1);
  ActionAssembler root;
  root.Trace(Str("root frame 2"));
  w.Root().DoAction(root);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  p->Tick();
  EXPECT_EQ(out, (std::vector<std::string>{"start", "go on", "root frame 2"}));
}

// Frame numbers of gotos wrap to 32 bits; 0, negative numbers and NaN name
// no frame; a method goes to the last frame at most, the GotoFrame action
// past the last frame does nothing; "path:frame" names another clip's.
TEST(SwfPaths, GotoFrameNumbers) {
  struct Case {
    swfwriter::PushValue frame;
    int after;  // _currentframe of the clip after gotoAndStop from frame 2
  } cases[] = {
      {999.0, 3}, {0.0, 2}, {-99.0, 2}, {4294967297.0, 1}, {-2147483648.0, 3},
      {2.9, 2}, {Str("3"), 3}, {Str("x"), 2},
  };
  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter sprite;
  for (int i = 0; i < 3; ++i) sprite.ShowFrame();
  Placement clip{w.DefineSprite(sprite)};
  clip.name = "clip";
  w.Root().Place(1, clip);
  ActionAssembler code;
  for (const auto& c : cases) {
    code.Push({2, 1, Str("clip")}).Do(Op::GetVariable).Push({Str("gotoAndStop")}).Do(Op::CallMethod).Do(Op::Pop);
    code.Push({c.frame, 1, Str("clip")}).Do(Op::GetVariable).Push({Str("gotoAndStop")}).Do(Op::CallMethod);
    code.Do(Op::Pop).Push({Str("clip"), 4}).Do(Op::GetProperty).Do(Op::Trace);
  }
  code.SetTarget("clip").GotoFrame(1).GotoFrame(7).SetTarget("").Push({Str("clip"), 4}).Do(Op::GetProperty).Do(Op::Trace);
  code.Push({Str("/clip:3"), 1, Str("_root")}).Do(Op::GetVariable).Push({Str("gotoAndStop")}).Do(Op::CallMethod);
  code.Do(Op::Pop).Push({Str("clip"), 4}).Do(Op::GetProperty).Do(Op::Trace);
  code.Do(Op::Stop);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  std::vector<std::string> want;
  for (const auto& c : cases) want.push_back(std::to_string(c.after));
  want.push_back("2");
  want.push_back("3");
  EXPECT_EQ(out, want);
}

// The property index of GetProperty and SetProperty: numbers are cut to
// integers, a text with a leading 0 is octal, other texts that are no
// number name no property (SetProperty then does nothing).
TEST(SwfPaths, PropertyIndexes) {
  struct Case {
    swfwriter::PushValue index;
    const char* value;  // GetProperty("a", index)
  } cases[] = {
      {-0.8, "2"}, {-1.0, "undefined"}, {Str("013"), "/a"}, {Str("0x0D"), "a"}, {Str("11ABC"), "undefined"},
      {Str("ABC"), "undefined"}, {22.0, "undefined"},
  };
  ActionAssembler code;
  for (const auto& c : cases) code.Push({Str("a"), c.index}).Do(Op::GetProperty).Do(Op::Trace);
  code.Push({Str("a"), Str("x"), 50.0}).Do(Op::SetProperty).Push({Str("a"), 0}).Do(Op::GetProperty).Do(Op::Trace);
  const auto out = PlayPaths(code, 8);
  std::vector<std::string> want;
  for (const auto& c : cases) want.push_back(c.value);
  want.push_back("2");
  EXPECT_EQ(out, want);
}

// for-in over a clip visits its own properties, then its named children
// (the clips, not the shapes).
TEST(SwfPaths, ForInListsNamedChildren) {
  ActionAssembler code;
  code.GetVar("a").Push({Str("foo"), 1}).Do(Op::SetMember);
  code.GetVar("a").Do(Op::Enumerate2).Label("next").StoreRegister(0).Push({swfwriter::kNull}).Do(Op::Equals2);
  code.If("done").Push({Reg(0)}).Do(Op::Trace).Jump("next").Label("done");
  auto out = PlayPaths(code, 8);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out.back(), "child");
  std::sort(out.begin(), out.end() - 1);
  EXPECT_EQ(out, (std::vector<std::string>{"foo", "variable", "child"}));
}

// A function whose clip has been removed runs on `this` when that is a
// clip, else on the root.
TEST(SwfPaths, FunctionOfARemovedClip) {
  SwfWriter w(40, 40, 10, 8);
  ActionAssembler body;
  body.Push({Str(""), 11}).Do(Op::GetProperty).Do(Op::Trace);
  swfwriter::TimelineWriter definer;
  ActionAssembler define;
  define.Push({Str("/:f")}).DefineFunction("", {}, body).Do(Op::SetVariable);
  definer.DoAction(define);
  definer.ShowFrame();
  swfwriter::TimelineWriter empty;
  empty.ShowFrame();
  Placement d{w.DefineSprite(definer)};
  d.name = "definer";
  Placement e{w.DefineSprite(empty)};
  e.name = "e";
  w.Root().Place(1, d);
  w.Root().Place(2, e);
  ActionAssembler first;
  first.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
  w.Root().ShowFrame();
  w.Root().DoAction(first);
  w.Root().ShowFrame();
  w.Root().Remove(1);
  ActionAssembler second;
  second.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
  second.GetVar("e").Push({Str("m")}).GetVar("f").Do(Op::SetMember);
  second.Push({0, Str("e")}).Do(Op::GetVariable).Push({Str("m")}).Do(Op::CallMethod).Do(Op::Pop).Do(Op::Stop);
  w.Root().DoAction(second);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  for (int i = 0; i < 3; ++i) p->Tick();
  EXPECT_EQ(out, (std::vector<std::string>{"/definer", "/", "/e"}));
}

// Delete2 of a name with a path deletes the last name of the object the
// path names.
TEST(SwfPaths, DeleteByPath) {
  ActionAssembler code;
  code.Push({Str("o"), Str("a"), 1, Str("b"), 2, Str("c"), 3, 3}).Do(Op::InitObject).Do(Op::SetVariable);
  code.Push({Str("a/:w"), 4}).Do(Op::SetVariable);
  for (const char* name : {"o.a", "o:b", "a/:w", "o.x.y"}) code.Push({Str(name)}).Do(Op::Delete2).Do(Op::Trace);
  code.GetVar("o.a").Do(Op::Trace).GetVar("o.b").Do(Op::Trace).GetVar("o.c").Do(Op::Trace).GetVar("a/:w").Do(Op::Trace);
  EXPECT_EQ(PlayPaths(code, 8), (std::vector<std::string>{"true", "true", "true", "false", "undefined", "undefined",
                                                          "3", "undefined"}));
}

// WaitForFrame and WaitForFrame2 skip their actions only for frames past
// Flash Player's limit of 16000 (0-based 16000 is the last it loads).
TEST(SwfPaths, WaitForFrameBeyondTheLimit) {
  ActionAssembler code;
  code.WaitForFrame(16000, 2).Trace(Str("16000"));
  code.WaitForFrame(16001, 2).Trace(Str("16001"));
  for (const swfwriter::PushValue& v : {swfwriter::PushValue(16001.0), swfwriter::PushValue(16002.0),
                                        swfwriter::PushValue(-5.0), swfwriter::PushValue(4294967297.0 + 16001)})
    code.Push({v}).Raw(Op::WaitForFrame2, {2}).Push({v}).Do(Op::Trace);
  EXPECT_EQ(PlayPaths(code, 8), (std::vector<std::string>{"16000", "16001", "-5"}));
}

// A function called by a name with a path is a method of the object the
// path names: a clip's methods act on that clip.
TEST(SwfPaths, FunctionsCalledByPathActOnTheirHolder) {
  ActionAssembler code;
  code.Push({Str("o"), Str("n"), Str("o's"), 1}).Do(Op::InitObject).Do(Op::SetVariable);
  ActionAssembler body;
  body.Push({Str("this")}).Do(Op::GetVariable).Push({Str("n")}).Do(Op::GetMember).Do(Op::Return);
  code.GetVar("o").Push({Str("f")}).DefineFunction("", {}, body).Do(Op::SetMember);
  for (const char* name : {"o.f", "a.getDepth", "/a:getDepth", "_root.a.child.getDepth"})
    code.Push({0, Str(name)}).Do(Op::CallFunction).Do(Op::Trace);
  EXPECT_EQ(PlayPaths(code, 8), (std::vector<std::string>{"o's", "-16383", "-16383", "-16383"}));
}

// A function preloading _parent and _global on a level: the level has no
// parent and _global takes the first register.
TEST(SwfPaths, PreloadedParentOfALevel) {
  ActionAssembler body;
  body.Push({Reg(1)}).Do(Op::TypeOf).Do(Op::Trace).Push({Reg(2)}).Do(Op::TypeOf).Do(Op::Trace);
  ActionAssembler code;
  code.DefineFunction2("f", 3, 0x80 /* preload _parent */ | 0x100 /* preload _global */ | 0x02 | 0x08 | 0x20, {}, body);
  code.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
  EXPECT_EQ(PlayPaths(code, 8), (std::vector<std::string>{"object", "undefined"}));
}

// A removed clip still prints as its path, in its onUnload and after.
// A removed clip that hears its unload prints as its path.
TEST(SwfPaths, RemovedClipPrintsItsPath) {
  ActionAssembler code;
  code.Push({Str("c"), 5, Str("gone"), 2, Str("a")}).Do(Op::GetVariable).Push({Str("createEmptyMovieClip")});
  code.Do(Op::CallMethod).Do(Op::SetVariable);
  ActionAssembler unload;
  unload.GetVar("this").Do(Op::Trace);
  code.GetVar("c").Push({Str("onUnload")}).DefineFunction("", {}, unload).Do(Op::SetMember);
  code.Push({0, Str("c")}).Do(Op::GetVariable).Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  code.GetVar("c").Do(Op::Trace);
  EXPECT_EQ(PlayPaths(code, 8), (std::vector<std::string>{"_level0.a.gone", "_level0.a.gone"}));
  // One that does not hear its unload is gone at once and prints as nothing.
  ActionAssembler plain;
  plain.Push({Str("c"), 5, Str("gone"), 2, Str("a")}).Do(Op::GetVariable).Push({Str("createEmptyMovieClip")});
  plain.Do(Op::CallMethod).Do(Op::SetVariable);
  plain.Push({0, Str("c")}).Do(Op::GetVariable).Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  plain.GetVar("c").Do(Op::Trace);
  EXPECT_EQ(PlayPaths(plain, 8), (std::vector<std::string>{""}));
}

// The unload actions of a removed clip run whole, calls and all.
TEST(SwfPaths, UnloadActionsOfARemovedClipRunWhole) {
  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter sprite;
  sprite.ShowFrame();
  ActionAssembler unload;
  unload.Trace(Str("unload")).Push({0, Str("String")}).Do(Op::CallFunction).Do(Op::Pop).Trace(Str("whole"));
  Placement clip{w.DefineSprite(sprite)};
  clip.name = "clip";
  clip.clipActions.push_back({swf::avm1::kEventUnload, 0, unload.Finish()});
  w.Root().Place(1, clip);
  w.Root().ShowFrame();
  w.Root().Remove(1);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  p->Tick();
  EXPECT_EQ(out, (std::vector<std::string>{"unload", "whole"}));
}

// The GotoFrame2 action (gotoAndStop(expression)): a number with a fraction
// names no frame, a whole one does.
TEST(SwfPaths, GotoFrame2TakesWholeFrameNumbers) {
  SwfWriter w(40, 40, 10, 8);
  swfwriter::TimelineWriter sprite;
  for (int i = 0; i < 4; ++i) sprite.ShowFrame();
  Placement clip{w.DefineSprite(sprite)};
  clip.name = "clip";
  w.Root().Place(1, clip);
  ActionAssembler code;
  code.SetTarget("clip");
  for (const swfwriter::PushValue& frame : {swfwriter::PushValue(2.0), swfwriter::PushValue(3.5), swfwriter::PushValue(4.0)}) {
    code.Push({frame}).GotoFrame2(false).Push({Str(""), 4}).Do(Op::GetProperty).Do(Op::Trace);
  }
  code.SetTarget("").Do(Op::Stop);
  w.Root().DoAction(code);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto p = TracingPlayer(w.Finish(), out);
  p->Start();
  EXPECT_EQ(out, (std::vector<std::string>{"2", "2", "4"}));
}
