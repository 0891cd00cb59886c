// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered clip properties as SetProperty and member writes take their
// values: which conversion each property uses (valueOf for numbers,
// toString for names and qualities, no conversion at all for an object
// given to _focusrect), what a value that is not a number leaves, and the
// player's own settings every clip reaches (_highquality, _soundbuftime,
// the root's _focusrect) beside a clip's own _focusrect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kUndefined;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

constexpr int kName = 13, kHighQuality = 16, kFocusRect = 17, kSoundBufTime = 18, kQuality = 19;

// A function that traces `name` and returns `result`.
ActionAssembler Tracing(const std::string& name, const PushValue& result) {
  ActionAssembler body;
  body.Trace(Str(name)).Push({result}).Do(Op::Return);
  return body;
}

// Pushes an object whose valueOf and toString trace their names and give `result`.
void PushTracingObject(ActionAssembler& a, const PushValue& result) {
  a.Push({Str("valueOf")}).DefineFunction("", {}, Tracing("valueOf", result));
  a.Push({Str("toString")}).DefineFunction("", {}, Tracing("toString", result));
  a.Push({2}).Do(Op::InitObject);
}

void SetRootProperty(ActionAssembler& a, int index, const PushValue& v) {
  a.Push({Str("_level0"), index, v}).Do(Op::SetProperty);
}

void TraceRootProperty(ActionAssembler& a, int index) {
  a.Push({Str("_level0"), index}).Do(Op::GetProperty).Do(Op::Trace);
}

}  // namespace

TEST(SwfClipProps, EachPropertyConvertsItsOwnWay) {
  struct Case {
    int index;
    PushValue before;  // set first
    PushValue value;   // then this; the property is traced after
    std::string shown;
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const Case cases[] = {
      {kName, 1, nan, "0"},
      {kName, 1, inf, "Infinity"},
      {kName, 1, kUndefined, "undefined"},
      {kHighQuality, 0, -5, "1"},
      {kHighQuality, 0, 1.5, "1"},
      {kHighQuality, 0, 10, "2"},
      {kHighQuality, 0, -inf, "1"},
      {kHighQuality, 1, Str("abc"), "1"},
      {kHighQuality, 1, 0, "0"},
      {kSoundBufTime, 0, 1.5, "1"},
      {kSoundBufTime, 0, -5, "-5"},
      {kSoundBufTime, 0, inf, "-2147483648"},
      {kSoundBufTime, 3, Str("10x"), "3"},
      {kSoundBufTime, 3, true, "1"},
      {kFocusRect, 0, 2, "true"},
      {kFocusRect, 0, Str("abc"), "false"},
      {kFocusRect, 1, Str(""), "true"},
      {kFocusRect, 1, kUndefined, "true"},
      {kFocusRect, 1, false, "false"},
      {kQuality, Str("LOW"), Str("best"), "BEST"},
      {kQuality, Str("LOW"), 2, "LOW"},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    SetRootProperty(a, c.index, c.before);
    SetRootProperty(a, c.index, c.value);
    TraceRootProperty(a, c.index);
    EXPECT_EQ(TraceCode(a, 7), std::vector<std::string>{c.shown}) << "property " << c.index << ", " << c.shown;
  }
}

TEST(SwfClipProps, ObjectsMeetTheConversionTheirPropertyUses) {
  struct Case {
    int index;
    std::vector<std::string> lines;
  };
  // The object's valueOf and toString both give 2 (a number: a name made
  // from it is the object's own text).
  const Case cases[] = {
      {0, {"valueOf", "2"}},                    // _x: a number
      {kName, {"toString", "[type Object]"}},   // a text, no valueOf
      {kQuality, {"toString", "HIGH"}},         // a text ("2" names no quality)
      {kHighQuality, {"valueOf", "2"}},
      {kSoundBufTime, {"valueOf", "2"}},
      {kFocusRect, {"false"}},                  // not converted: an object turns it off
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    a.Push({Str("_level0"), c.index});
    PushTracingObject(a, 2);
    a.Do(Op::SetProperty);
    TraceRootProperty(a, c.index);
    EXPECT_EQ(TraceCode(a, 7), c.lines) << "property " << c.index;
  }
}

TEST(SwfClipProps, HighQualityAndQualityAreOneSetting) {
  ActionAssembler a;
  SetRootProperty(a, kHighQuality, 0);
  TraceRootProperty(a, kQuality);
  SetRootProperty(a, kQuality, Str("Best"));
  TraceRootProperty(a, kHighQuality);
  SetRootProperty(a, kHighQuality, 1);
  TraceRootProperty(a, kQuality);
  EXPECT_EQ(TraceCode(a, 7), (std::vector<std::string>{"LOW", "2", "HIGH"}));
}

// A clip's own _focusrect is null until set, a flag by truth value after,
// and null again for null or undefined; the root's stays the player's.
TEST(SwfClipProps, ClipsHaveTheirOwnFocusRect) {
  ActionAssembler a;
  a.Push({Str("mc"), 1, Str("_root")}).Do(Op::GetVariable).Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  auto setMc = [&a](const PushValue& v) {
    a.Push({Str("mc")}).Do(Op::GetVariable).Push({Str("_focusrect"), v}).Do(Op::SetMember);
  };
  auto traceBoth = [&a] {
    a.Push({Str("mc")}).Do(Op::GetVariable).Push({Str("_focusrect")}).Do(Op::GetMember).Do(Op::Trace);
    TraceRootProperty(a, kFocusRect);
  };
  traceBoth();
  setMc(Str("0"));
  traceBoth();
  setMc(Str(""));
  traceBoth();
  setMc(kUndefined);
  traceBoth();
  EXPECT_EQ(TraceCode(a, 7),
            (std::vector<std::string>{"null", "true", "true", "true", "false", "true", "null", "true"}));
}

// Setting _width or _height scales one of the clip's own axes: x for the
// width (y for the height) while the scales and angle a script set hold,
// even when the clip is turned so that its width does not change;
// afterwards the axis nearer the parent's.
TEST(SwfClipProps, SizeScalesOneOfTheClipsOwnAxes) {
  ActionAssembler a;
  a.Push({Str("mc"), 1, Str("mc"), 2, Str("_root")}).Do(Op::GetVariable);
  a.Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::SetVariable);
  auto call = [&a](const char* method, std::initializer_list<PushValue> args) {
    std::vector<PushValue> v(args);
    std::reverse(v.begin(), v.end());
    v.push_back(static_cast<int>(args.size()));
    v.push_back(Str("mc"));
    a.Push(v).Do(Op::GetVariable).Push({Str(method)}).Do(Op::CallMethod).Do(Op::Pop);
  };
  call("beginFill", {0});
  call("moveTo", {0, 0});
  call("lineTo", {200, 0});
  call("lineTo", {200, 100});
  call("lineTo", {0, 100});
  call("endFill", {});
  auto set = [&a](const char* name, const PushValue& v) {
    a.Push({Str("mc")}).Do(Op::GetVariable).Push({Str(name), v}).Do(Op::SetMember);
  };
  auto show = [&a] {
    for (const char* name : {"_xscale", "_yscale", "_width", "_height"})
      a.Push({Str("mc")}).Do(Op::GetVariable).Push({Str(name)}).Do(Op::GetMember).Do(Op::Trace);
  };
  set("_rotation", 90);
  set("_width", 50);
  show();
  set("_width", 50);
  show();
  EXPECT_EQ(TraceCode(a, 7),
            (std::vector<std::string>{"50", "100", "100", "100", "50", "50", "50", "100"}));
}

// A size given to an empty clip leaves it showing nothing, whatever it
// draws later, until a size is given again.
TEST(SwfClipProps, ASizeGivenToAnEmptyClipFlattensIt) {
  ActionAssembler a;
  a.Push({Str("mc"), 1, Str("mc"), 2, Str("_root")}).Do(Op::GetVariable);
  a.Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::SetVariable);
  auto call = [&a](const char* method, std::initializer_list<PushValue> args) {
    std::vector<PushValue> v(args);
    std::reverse(v.begin(), v.end());
    v.push_back(static_cast<int>(args.size()));
    v.push_back(Str("mc"));
    a.Push(v).Do(Op::GetVariable).Push({Str(method)}).Do(Op::CallMethod).Do(Op::Pop);
  };
  auto set = [&a](const char* name, const PushValue& v) {
    a.Push({Str("mc")}).Do(Op::GetVariable).Push({Str(name), v}).Do(Op::SetMember);
  };
  auto show = [&a] {
    for (const char* name : {"_width", "_height"})
      a.Push({Str("mc")}).Do(Op::GetVariable).Push({Str(name)}).Do(Op::GetMember).Do(Op::Trace);
  };
  set("_width", 40);
  call("beginFill", {0});
  call("moveTo", {0, 0});
  call("lineTo", {100, 0});
  call("lineTo", {100, 50});
  call("lineTo", {0, 50});
  call("endFill", {});
  show();
  set("_width", 40);
  set("_height", 20);
  show();
  EXPECT_EQ(TraceCode(a, 7), (std::vector<std::string>{"0", "0", "40", "20"}));
}

// An empty clip's bounds are Flash's empty box: 0x7FFFFFF twips in its own
// space, 0x8000000 in another; its _lockroot is false until set.
TEST(SwfClipProps, AnEmptyClipsBoundsAndLockRoot) {
  ActionAssembler a;
  a.Push({Str("mc"), 1, Str("mc"), 2, Str("_root")}).Do(Op::GetVariable);
  a.Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::SetVariable);
  a.Push({0, Str("mc")}).Do(Op::GetVariable).Push({Str("getBounds")}).Do(Op::CallMethod);
  a.Push({Str("xMin")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("mc").Push({1}).GetVar("mc").Push({Str("getBounds")}).Do(Op::CallMethod);
  a.Push({Str("xMax")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("_root").Push({1}).GetVar("mc").Push({Str("getBounds")}).Do(Op::CallMethod);
  a.Push({Str("yMin")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("mc").Push({Str("_lockroot")}).Do(Op::GetMember).Do(Op::Trace);
  a.GetVar("mc").Push({Str("_lockroot"), true}).Do(Op::SetMember);
  a.GetVar("mc").Push({Str("_lockroot")}).Do(Op::GetMember).Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 7),
            (std::vector<std::string>{"6710886.35", "6710886.35", "6710886.4", "false", "true"}));
}
