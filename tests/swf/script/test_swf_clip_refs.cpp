// SPDX-License-Identifier: GPL-3.0-or-later
// References to clips that have left the stage: they follow the path the
// clip was made at, so a clip of that name made again there is what they
// reach (its properties, variables, methods and path), and nothing while
// there is none. And level names that run on after their number.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"
#include "swf/avm1/Vm.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

// var `var` = _root.createEmptyMovieClip(name, depth)
void MakeClip(ActionAssembler& a, const std::string& var, const std::string& name, int depth) {
  a.Push({Str(var), depth, Str(name), 2, Str("_root")}).Do(Op::GetVariable);
  a.Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::SetVariable);
}

void Remove(ActionAssembler& a, const std::string& var) {
  a.Push({0, Str(var)}).Do(Op::GetVariable).Push({Str("removeMovieClip")}).Do(Op::CallMethod).Do(Op::Pop);
}

void SetMember(ActionAssembler& a, const std::string& var, const std::string& member, const swfwriter::PushValue& v) {
  a.Push({Str(var)}).Do(Op::GetVariable).Push({Str(member), v}).Do(Op::SetMember);
}

void TraceMember(ActionAssembler& a, const std::string& var, const std::string& member) {
  a.Push({Str(var)}).Do(Op::GetVariable).Push({Str(member)}).Do(Op::GetMember).Do(Op::Trace);
}

}  // namespace

TEST(SwfClipRefs, ARemovedClipsReferenceReachesTheClipMadeAgainAtItsPath) {
  ActionAssembler a;
  MakeClip(a, "old", "box", 1);
  SetMember(a, "old", "tag", Str("first"));
  Remove(a, "old");
  a.GetVar("old").Do(Op::Trace);  // nothing there: the reference prints as nothing
  MakeClip(a, "now", "box", 2);
  SetMember(a, "now", "tag", Str("second"));
  SetMember(a, "now", "_x", 7);
  a.GetVar("old").Do(Op::Trace);
  TraceMember(a, "old", "tag");
  TraceMember(a, "old", "_x");
  SetMember(a, "old", "_y", 3);  // writes reach the new clip too
  TraceMember(a, "now", "_y");
  // Methods run on the new clip.
  a.Push({0, Str("old")}).Do(Op::GetVariable).Push({Str("getDepth")}).Do(Op::CallMethod).Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 7),
            (std::vector<std::string>{"", "_level0.box", "second", "7", "3", "2"}));
}

// The path is the one the clip was made at: a clip renamed before it went
// is found again under its first name.
TEST(SwfClipRefs, TheReferenceFollowsThePathTheClipWasMadeAt) {
  ActionAssembler a;
  MakeClip(a, "c", "first", 1);
  SetMember(a, "c", "_name", Str("renamed"));
  a.GetVar("c").Do(Op::Trace);
  Remove(a, "c");
  MakeClip(a, "d", "renamed", 2);
  a.GetVar("c").Do(Op::Trace);
  MakeClip(a, "e", "first", 3);
  a.GetVar("c").Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 7), (std::vector<std::string>{"_level0.renamed", "", "_level0.first"}));
}

TEST(SwfClipRefs, ALevelNameMayRunOnAfterItsNumber) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"_level0", "_level0"},
      {"_level0undefined", "_level0"},
      {"_level0.", "undefined"},
      {"_levelx", "undefined"},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    a.GetVar(c.name).Do(Op::Trace);
    EXPECT_EQ(TraceCode(a, 7), std::vector<std::string>{c.shown}) << c.name;
  }
}

// Two references are equal when they name the same path, and a removed
// clip's reference equals one to the clip made again at its path.
TEST(SwfClipRefs, ReferencesToTheSamePathAreEqual) {
  ActionAssembler a;
  MakeClip(a, "old", "box", 1);
  Remove(a, "old");
  MakeClip(a, "now", "box", 2);
  MakeClip(a, "other", "crate", 3);
  a.GetVar("old").GetVar("now").Do(Op::StrictEquals).Do(Op::Trace);
  a.GetVar("old").GetVar("now").Do(Op::Equals2).Do(Op::Trace);
  a.GetVar("now").GetVar("other").Do(Op::StrictEquals).Do(Op::Trace);
  EXPECT_EQ(TraceCode(a, 7), (std::vector<std::string>{"true", "true", "false"}));
}
