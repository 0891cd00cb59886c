// SPDX-License-Identifier: GPL-3.0-or-later
// Clips as Flash Player models them: default instance names, what each
// depth answers, a sprite's own size in bytes, damaged clip actions, the
// header's frame count against the frames given, the root's own
// transform, and display properties kept as set.
#include <gtest/gtest.h>

#include <sstream>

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

// Pushes the value of a dotted path ("_root.clip._x"): the first name as a
// variable, the rest as members.
ActionAssembler& PushPath(ActionAssembler& a, const std::string& path) {
  std::stringstream parts(path);
  std::string part;
  bool first = true;
  while (std::getline(parts, part, '.')) {
    if (first) a.GetVar(part);
    else a.Push({Str(part)}).Do(Op::GetMember);
    first = false;
  }
  return a;
}

ActionAssembler& TracePath(ActionAssembler& a, const std::string& path) { return PushPath(a, path).Do(Op::Trace); }

// target.member = value, the target a dotted path.
ActionAssembler& SetPath(ActionAssembler& a, const std::string& target, const std::string& member, const PushValue& v) {
  PushPath(a, target);
  return a.Push({Str(member), v}).Do(Op::SetMember);
}

// Calls target.method(args...) and traces what it gives.
ActionAssembler& TraceCall(ActionAssembler& a, const std::string& target, const std::string& method,
                           std::vector<PushValue> args) {
  std::vector<PushValue> reversed(args.rbegin(), args.rend());
  reversed.push_back(static_cast<int>(args.size()));
  a.Push(reversed);
  PushPath(a, target);
  return a.Push({Str(method)}).Do(Op::CallMethod).Do(Op::Trace);
}

std::vector<std::string> PlayMovie(const Bytes& movie, int frames) {
  std::vector<std::string> lines;
  auto p = TracingPlayer(movie, lines);
  p->Start();
  for (int i = 1; i < frames; ++i) p->Tick();
  return lines;
}

std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

TEST(SwfClipModel, UnnamedObjectsCountFromOneAndDepthsAnswerWithTheirObject) {
  SwfWriter w(100, 100, 10, 8);
  const auto shape = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {shape});
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  auto& root = w.Root();
  root.Place(1, {shape});   // shapes take no name
  root.Place(2, {sprite});  // instance1 (its shape takes none)
  swfwriter::Placement named(sprite);
  named.name = "named";
  root.Place(3, named);     // a named clip counts for nothing
  root.Place(4, {sprite});  // instance2
  ActionAssembler a;
  struct Case {
    int depth;
    const char* expected;  // the object's target path, "" for none
  } cases[] = {{-16384, "undefined"}, {-16383, "_level0"}, {-16382, "_level0.instance1"},
               {-16381, "_level0.named"}, {-16380, "_level0.instance2"}, {-16379, "undefined"}};
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    TraceCall(a, "_root", "getInstanceAtDepth", {static_cast<double>(c.depth)});
    expected.push_back(c.expected);
  }
  root.DoAction(a);
  root.ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 1), expected);
}

TEST(SwfClipModel, ASpriteCountsItsOwnBytesAndAnEmptyClipIsOnNoFrame) {
  SwfWriter w(100, 100, 10, 8);
  const auto shape = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter inner;
  inner.Place(1, {shape});  // PlaceObject2 of 6 bytes + 2 of header
  inner.ShowFrame();        // 2
  const auto sprite = w.DefineSprite(inner);  // and End: 2
  swfwriter::Placement pl(sprite);
  pl.name = "clip";
  w.Root().Place(1, pl);
  ActionAssembler a;
  TraceCall(a, "clip", "getBytesTotal", {});
  TraceCall(a, "clip", "getBytesLoaded", {});
  a.Push({0, Str("empty"), 2, Str("_root")}).Do(Op::GetVariable).Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  TraceCall(a, "_root.empty", "getBytesTotal", {});
  TracePath(a, "_root.empty._currentframe");  // no frames: on none
  TracePath(a, "clip._currentframe");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  const Bytes movie = w.Finish();
  EXPECT_EQ(PlayMovie(movie, 1), Lines({"12", "12", "0", "0", "1"}));
}

TEST(SwfClipModel, ClipActionsCutShortKeepTheRecordsReadWhole) {
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  // PlaceObject2 with a character and clip actions: load and enterFrame
  // records, the end marker cut to two of its four bytes.
  Bytes body{0x82, 1, 0, static_cast<std::uint8_t>(sprite & 0xFF), static_cast<std::uint8_t>(sprite >> 8), 0, 0};
  auto u32 = [&body](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Events are written first byte first as the file has them.
  auto events = [&body](std::uint32_t event) {
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<std::uint8_t>(event >> shift));
  };
  events(swf::avm1::kEventLoad | swf::avm1::kEventEnterFrame);
  for (const auto& [event, text] : {std::pair{swf::avm1::kEventLoad, "load"}, {swf::avm1::kEventEnterFrame, "enterFrame"}}) {
    const Bytes code = ActionAssembler().Trace(Str(text)).Finish();
    events(event);
    u32(static_cast<std::uint32_t>(code.size()));
    body.insert(body.end(), code.begin(), code.end());
  }
  body.push_back(0);
  body.push_back(0);
  w.Root().Tag(26, body);
  w.Root().ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 2), Lines({"load", "enterFrame"}));
}

TEST(SwfClipModel, TheRootPlaysTheFramesItHasWhateverTheHeaderSays) {
  // The frames a header promises beyond the file's never come: the root
  // waits on its last frame. Frames beyond the header's count are played.
  struct Case {
    int declared, real;
    std::vector<std::string> entered;  // frames whose actions ran, in six frames' time
    int last;                          // the frame shown at the end (from 0)
  } cases[] = {{5, 2, {"1", "2"}, 1}, {1, 3, {"1", "2", "3", "1", "2", "3"}, 2}, {3, 3, {"1", "2", "3", "1", "2", "3"}, 2}};
  for (const auto& c : cases) {
    SwfWriter w(100, 100, 10, 8);
    for (int f = 0; f < c.real; ++f) {
      ActionAssembler a;
      a.Push({Str("_root"), 4}).Do(Op::GetProperty).Do(Op::Trace);  // _currentframe
      w.Root().DoAction(a);
      w.Root().ShowFrame();
    }
    w.SetDeclaredFrameCount(c.declared);
    std::vector<std::string> lines;
    auto p = TracingPlayer(w.Finish(), lines);
    p->Start();
    for (int i = 1; i < 6; ++i) p->Tick();
    EXPECT_EQ(lines, c.entered) << c.declared << "/" << c.real;
    EXPECT_EQ(p->CurrentFrame(), c.last) << c.declared << "/" << c.real;
  }
}

TEST(SwfClipModel, TheRootHasItsOwnTransform) {
  SwfWriter w(100, 100, 10, 8);
  w.SetBackground({255, 255, 255, 255});
  const auto shape = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  w.Root().Place(1, {shape});
  ActionAssembler a;
  SetPath(a, "_root", "_x", 42.0);
  SetPath(a, "_root", "_y", 7.0);
  SetPath(a, "_root", "_alpha", 50.0);
  for (const char* p : {"_root._x", "_root._y", "_root._alpha", "_root._xscale", "_root._name"}) TracePath(a, p);
  // A point of the root's space on the stage.
  a.Push({Str("pt"), Str("x"), 1.0, Str("y"), 2.0, 2}).Do(Op::InitObject).Do(Op::SetVariable);
  a.Push({swfwriter::Str("pt")}).Do(Op::GetVariable).Push({1, Str("_root")}).Do(Op::GetVariable);
  a.Push({Str("localToGlobal")}).Do(Op::CallMethod).Do(Op::Pop);
  TracePath(a, "pt.x");
  TracePath(a, "pt.y");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  const auto movie = Read(w.Finish());
  std::vector<std::string> lines;
  auto p = TracingPlayer(movie, lines);
  p->Start();
  EXPECT_EQ(lines, Lines({"42", "7", "50", "100", "", "43", "9"}));
  // Drawn where the root now sits, faded by half.
  SwfRenderer renderer(movie);
  const QImage img = renderer.Render(p->State(), QSize(100, 100), true);
  EXPECT_EQ(At(img, 5, 5), qRgb(255, 255, 255));
  const QRgb moved = At(img, 47, 12);
  EXPECT_EQ(qRed(moved), 255);
  EXPECT_NEAR(qGreen(moved), 128, 3);
}

TEST(SwfClipModel, ScalesAndRotationReadBackAsSet) {
  struct Case {
    const char* property;
    PushValue value;
    const char* expected;
  } cases[] = {
      {"_xscale", -321.0, "-321"},    {"_yscale", -5.0, "-5"},         {"_xscale", 1.5, "1.5"},
      {"_rotation", 370.0, "10"},     {"_rotation", 190.0, "-170"},    {"_rotation", -27.0, "-27"},
      {"_xscale", Str("10"), "10"},   {"_x", 1.0 / 0.0, "-107374182.4"}, {"_alpha", 1.0 / 0.0, "0"},
      {"_xscale", 1.0 / 0.0, "Infinity"},
  };
  std::vector<std::string> expected;
  ActionAssembler a;
  for (const auto& c : cases) {
    SetPath(a, "clip", c.property, c.value);
    TracePath(a, std::string("clip.") + c.property);
    expected.push_back(c.expected);
    // Not a number: the value stays.
    SetPath(a, "clip", c.property, 0.0 / 0.0);
    TracePath(a, std::string("clip.") + c.property);
    expected.push_back(c.expected);
    SetPath(a, "clip", c.property, std::string(c.property) == "_x" ? 0.0 : std::string(c.property) == "_rotation" ? 0.0 : 100.0);
  }
  // The angle and the other scale stay when one scale changes sign.
  SetPath(a, "clip", "_rotation", 30.0);
  SetPath(a, "clip", "_yscale", -50.0);
  SetPath(a, "clip", "_xscale", -200.0);
  for (const char* p : {"clip._rotation", "clip._yscale", "clip._xscale"}) TracePath(a, p);
  expected.insert(expected.end(), {"30", "-50", "-200"});
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.ShowFrame();
  swfwriter::Placement pl(w.DefineSprite(inner));
  pl.name = "clip";
  w.Root().Place(1, pl);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 1), expected);
}

TEST(SwfClipModel, RegisteredClassesMakeTheClipsOfTheirSymbol) {
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.DoAction(ActionAssembler().Trace(Str("frame")));
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  w.Export(sprite, "thing");
  // function Thing() { trace("ctor " + this.v + " " + this._name); }
  ActionAssembler ctor;
  ctor.Push({Str("ctor ")}).GetVar("this").Push({Str("v")}).Do(Op::GetMember).Do(Op::Add2);
  ctor.Push({Str(" ")}).Do(Op::Add2).GetVar("this").Push({Str("_name")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
  ActionAssembler a;
  a.DefineFunction("Thing", {}, ctor);
  a.GetVar("Thing").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("hello"), Str("proto")}).Do(Op::SetMember);
  for (const char* linkage : {"thing", "nothing"})
    a.GetVar("Thing").Push({Str(linkage), 2}).GetVar("Object").Push({Str("registerClass")}).Do(Op::CallMethod).Do(Op::Trace);
  // attachMovie("thing", "a", 1, {v: 5}): the init object before the constructor.
  a.Push({Str("v"), 5.0, 1}).Do(Op::InitObject).Push({1.0, Str("a"), Str("thing"), 4}).GetVar("_root");
  a.Push({Str("attachMovie")}).Do(Op::CallMethod).Do(Op::Pop);
  TracePath(a, "a.hello");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  // Placed by the timeline: initialize, construct, the constructor, its
  // first frame, load.
  swfwriter::Placement pl(sprite);
  pl.name = "b";
  for (const auto& [event, text] : {std::pair{swf::avm1::kEventLoad, "load"}, {swf::avm1::kEventConstruct, "construct"},
                                    {swf::avm1::kEventInitialize, "initialize"}})
    pl.clipActions.push_back({event, 0, ActionAssembler().Trace(Str(text)).Finish()});
  w.Root().Place(2, pl);
  w.Root().Stop();
  w.Root().ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 2), Lines({"true", "false", "ctor 5 a", "proto", "frame", "initialize", "construct",
                                             "ctor undefined b", "frame", "load"}));
}

namespace {

// trace(this + ": " + frame)
ActionAssembler FrameTrace(int frame) {
  ActionAssembler a;
  a.GetVar("this").Push({Str(": " + std::to_string(frame))}).Do(Op::Add2).Do(Op::Trace);
  return a;
}

// A tag as the file has it, short form.
void PutTag(Bytes& out, int code, const Bytes& body) {
  const auto head = static_cast<std::uint16_t>((code << 6) | 63);
  out.push_back(static_cast<std::uint8_t>(head & 0xFF));
  out.push_back(static_cast<std::uint8_t>(head >> 8));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(body.size() >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

TEST(SwfClipModel, TheNewestClipRunsFirstAndTheRootLast) {
  SwfWriter w(100, 100, 1, 8);
  const auto shape = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter leaf, outer;
  for (int f = 1; f <= 3; ++f) {
    leaf.DoAction(FrameTrace(f));
    if (f == 3) leaf.Stop();
    leaf.ShowFrame();
  }
  const auto leafId = w.DefineSprite(leaf);
  for (int f = 1; f <= 3; ++f) {
    outer.DoAction(FrameTrace(f));
    if (f == 1) outer.Place(1, {shape});
    if (f == 2) {
      swfwriter::Placement child(leafId);
      child.name = "child";
      outer.Place(2, child);
    }
    if (f == 3) outer.Stop();
    outer.ShowFrame();
  }
  const auto outerId = w.DefineSprite(outer);
  auto& root = w.Root();
  root.DoAction(FrameTrace(1));
  swfwriter::Placement one(outerId), two(leafId);
  one.name = "clip1";
  two.name = "clip2";
  root.Place(1, one);
  root.Place(4, two);
  root.ShowFrame();
  root.DoAction(FrameTrace(2));
  root.ShowFrame();
  root.DoAction(FrameTrace(3));
  root.Stop();
  root.ShowFrame();
  // The first frame runs parents first; then each frame the clips made
  // last run first, a clip placed by a frame right after that frame, and
  // the root after them all.
  EXPECT_EQ(PlayMovie(w.Finish(), 4),
            Lines({"_level0: 1", "_level0.clip1: 1", "_level0.clip2: 1",                           //
                   "_level0.clip2: 2", "_level0.clip1: 2", "_level0.clip1.child: 1", "_level0: 2",  //
                   "_level0.clip1.child: 2", "_level0.clip2: 3", "_level0.clip1: 3", "_level0: 3",  //
                   "_level0.clip1.child: 3"}));
}

TEST(SwfClipModel, ASpritePlaysItsOwnFramesAndLoopsOnlyWhenWhole) {
  struct Case {
    const char* what;
    int declared;
    bool lastShowFrame, end;
    std::vector<std::string> expected;  // in five frames' time
  } cases[] = {
      {"whole, declaring fewer", 1, true, true, {"_level0.s: 1", "_level0.s: 2", "_level0.s: 1", "_level0.s: 2", "_level0.s: 1"}},
      {"whole, declaring more", 3, true, true, {"_level0.s: 1", "_level0.s: 2", "_level0.s: 1", "_level0.s: 2", "_level0.s: 1"}},
      {"last frame without ShowFrame", 2, false, true, {"_level0.s: 1", "_level0.s: 2"}},
      {"without End", 2, true, false, {"_level0.s: 1", "_level0.s: 2"}},
  };
  for (const auto& c : cases) {
    SwfWriter w(100, 100, 10, 8);
    Bytes body{0, 0, static_cast<std::uint8_t>(c.declared), 0};  // id set below
    PutTag(body, 12, FrameTrace(1).Finish());
    PutTag(body, 1, {});
    PutTag(body, 12, FrameTrace(2).Finish());
    if (c.lastShowFrame) PutTag(body, 1, {});
    if (c.end) body.insert(body.end(), {0, 0});
    const std::uint16_t id = 7;
    body[0] = id;
    w.Definition(39, body);
    swfwriter::Placement pl(id);
    pl.name = "s";
    w.Root().Place(1, pl);
    w.Root().ShowFrame();
    EXPECT_EQ(PlayMovie(w.Finish(), 5), c.expected) << c.what;
  }
}

TEST(SwfClipModel, ScriptDepthsAreThirtyTwoBitIntegersInTheirRange) {
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  w.Export(sprite, "Clip");
  swfwriter::Placement placed(sprite);
  placed.name = "placed";
  w.Root().Place(1, placed);
  struct Case {
    const char* name;
    double depth;
    const char* made;     // what attachMovie gives
    const char* removed;  // the clip after removeMovieClip
  } cases[] = {
      {"a", 5, "_level0.a", "undefined"},
      {"b", 4294967296.0 + 7, "_level0.b", "undefined"},  // wraps to 7
      {"c", -1, "_level0.c", "_level0.c"},                // below 0: stays
      {"d", 2130690031, "_level0.d", "undefined"},
      {"e", 2130690032, "_level0.e", "_level0.e"},
      {"f", 2130690044, "_level0.f", "_level0.f"},
      {"g", 2130690045, "undefined", "undefined"},      // out of range: none made
      {"h", -16385, "undefined", "undefined"},
  };
  ActionAssembler a;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    // attachMovie("cLiP", name, depth): linkage names ignore case.
    a.Push({c.depth, Str(c.name), Str("cLiP"), 3}).GetVar("_root").Push({Str("attachMovie")}).Do(Op::CallMethod).Do(Op::Trace);
    a.Push({0}).GetVar(c.name).Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
    a.GetVar(c.name).Do(Op::Trace);
    expected.insert(expected.end(), {c.made, c.removed});
  }
  // The timeline's clips stay, by method and by action.
  a.Push({0}).GetVar("placed").Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("placed").Do(Op::RemoveSprite);
  a.GetVar("placed").Do(Op::Trace);
  expected.push_back("_level0.placed");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 1), expected);
}

TEST(SwfClipModel, RewindingMakesAnewWhatALaterFramePlaced) {
  // Frame 2 places the sprite, frame 3 takes it away, frame 4 places it
  // again at the same depth, frame 5 goes back to frame 2: the object of
  // frame 4 is not the one frame 2 placed, so a new one starts.
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.DoAction(ActionAssembler().Trace(Str("child 1")));
  inner.ShowFrame();
  const auto sprite = w.DefineSprite(inner);
  auto& root = w.Root();
  root.ShowFrame();
  root.Place(1, {sprite});
  root.ShowFrame();
  root.Remove(1);
  root.ShowFrame();
  root.Place(1, {sprite, Translate(5, 5)});
  root.ShowFrame();
  root.DoAction(ActionAssembler().GotoFrame(1));
  root.ShowFrame();
  EXPECT_EQ(PlayMovie(w.Finish(), 5), Lines({"child 1", "child 1", "child 1"}));
}

TEST(SwfClipModel, AConstructorAttachingItsOwnSymbolStopsAtTheNestingLimit) {
  SwfWriter w(100, 100, 10, 8);
  swfwriter::TimelineWriter inner;
  inner.ShowFrame();
  w.Export(w.DefineSprite(inner), "thing");
  // function Thing() { n++; this.attachMovie("thing", "t", 1); }
  ActionAssembler ctor;
  ctor.GetVar("n").Do(Op::Increment).StoreRegister(0).Do(Op::Pop).Push({Str("n"), swfwriter::Reg(0)}).Do(Op::SetVariable);
  ctor.Push({1.0, Str("t"), Str("thing"), 3}).GetVar("this").Push({Str("attachMovie")}).Do(Op::CallMethod).Do(Op::Pop);
  ActionAssembler a;
  a.SetVar("n", 0.0);
  a.DefineFunction("Thing", {}, ctor);
  // Thing.prototype.__proto__ = MovieClip.prototype
  a.GetVar("Thing").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("__proto__")});
  a.GetVar("MovieClip").Push({Str("prototype")}).Do(Op::GetMember).Do(Op::SetMember);
  a.GetVar("Thing").Push({Str("thing"), 2}).GetVar("Object").Push({Str("registerClass")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({1.0, Str("a"), Str("thing"), 3}).GetVar("_root").Push({Str("attachMovie")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Trace(Str("done"));
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  p->Tick();
  const double n = p->Script().ToNumber(p->Script().Get(p->RootObject(), "n"));
  EXPECT_GT(n, 1);
  EXPECT_LT(n, 2000);
}
