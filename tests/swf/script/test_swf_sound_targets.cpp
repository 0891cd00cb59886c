// SPDX-License-Identifier: GPL-3.0-or-later
// What a Sound object controls: a clip given as an object is that clip; a
// target given as text is looked up again at every call, from the timeline
// of the code that calls (nothing there: getVolume is undefined and
// setVolume does nothing).
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

// target.createEmptyMovieClip(name, depth)
void NewClip(ActionAssembler& a, const std::string& target, const std::string& name, int depth) {
  a.Push({depth, Str(name), 2}).GetVar(target).Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
}

// trace(label + sound.getVolume())
void TraceVolume(ActionAssembler& a, const std::string& label, const std::string& sound) {
  a.Push({Str(label), 0}).GetVar(sound).Push({Str("getVolume")}).Do(Op::CallMethod).Do(Op::Add2).Do(Op::Trace);
}

void SetVolume(ActionAssembler& a, const std::string& sound, int volume) {
  a.Push({volume, 1}).GetVar(sound).Push({Str("setVolume")}).Do(Op::CallMethod).Do(Op::Pop);
}

}  // namespace

TEST(SwfSoundTargets, TextTargetsAreFoundFromTheCallingTimeline) {
  ActionAssembler a;
  NewClip(a, "_root", "a", 1);
  NewClip(a, "a", "n", 1);
  // byText = new Sound("n"): the root has no n yet.
  a.Push({Str("byText"), Str("n"), 1, Str("Sound")}).Do(Op::NewObject).Do(Op::SetVariable);
  TraceVolume(a, "root, no n: ", "byText");
  SetVolume(a, "byText", 30);  // nothing to set
  NewClip(a, "_root", "n", 2);
  TraceVolume(a, "root, n made: ", "byText");
  SetVolume(a, "byText", 40);
  // byClip = new Sound(a.n)
  a.Push({Str("byClip")}).GetVar("a.n").Push({1, Str("Sound")}).Do(Op::NewObject).Do(Op::SetVariable);
  SetVolume(a, "byClip", 70);
  TraceVolume(a, "root, by clip: ", "byClip");
  TraceVolume(a, "root, by text: ", "byText");
  // From a's timeline "n" is a.n, the clip byClip controls.
  a.SetTarget("a");
  TraceVolume(a, "in a, by text: ", "_root.byText");
  a.SetTarget("");
  std::vector<std::string> out = TraceCode(a, 8);
  const std::vector<std::string> expected = {"root, no n: undefined", "root, n made: 100", "root, by clip: 70",
                                             "root, by text: 40", "in a, by text: 70"};
  EXPECT_EQ(out, expected);
}
