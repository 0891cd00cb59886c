// SPDX-License-Identifier: GPL-3.0-or-later
// flash.geom.Transform: the concatenated colour transform takes in every
// parent up to the root's own, combined in 8.8 fixed point (products
// shifted down, each field kept in 16 bits); new Transform() without a clip
// makes nothing.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// target.transform.colorTransform = new flash.geom.ColorTransform(v...)
void SetColor(ActionAssembler& a, const std::string& target, const std::vector<PushValue>& v) {
  a.GetVar(target).Push({Str("transform")}).Do(Op::GetMember).Push({Str("colorTransform")});
  for (auto it = v.rbegin(); it != v.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(v.size())}).GetVar("flash.geom").Push({Str("ColorTransform")}).Do(Op::NewMethod);
  a.Do(Op::SetMember);
}

void TraceConcatenated(ActionAssembler& a, const std::string& target) {
  a.GetVar(target).Push({Str("transform")}).Do(Op::GetMember);
  a.Push({Str("concatenatedColorTransform")}).Do(Op::GetMember).Do(Op::Trace);
}

}  // namespace

TEST(SwfTransformConcat, ColourTransformsCombineUpToTheRootInFixedPoint) {
  ActionAssembler a;
  a.Push({Str("outer"), 1, Str("outer"), 2}).GetVar("_root").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  a.Push({Str("inner"), 1, Str("inner"), 2}).GetVar("outer").Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  SetColor(a, "inner", {0.5, 1, 1, 1, 0, 64, 32, 0});
  SetColor(a, "outer", {1, 1, 1, 1, 0, 0, -555, 0});
  TraceConcatenated(a, "inner");
  // The root's own: -523 * 127.5 is -66682.5, shifted down -66683, in 16 bits -1147.
  SetColor(a, "_root", {1, 1, 127.5, 1, 0, 0, 0, 0});
  TraceConcatenated(a, "inner");
  // new Transform() is undefined; new Transform(clip) is the clip's.
  a.Push({Str("none"), 0}).GetVar("flash.geom").Push({Str("Transform")}).Do(Op::NewMethod).Do(Op::SetVariable);
  a.GetVar("none").Do(Op::Trace);
  a.Push({Str("t")}).GetVar("inner").Push({1}).GetVar("flash.geom").Push({Str("Transform")}).Do(Op::NewMethod);
  a.Do(Op::SetVariable);
  a.GetVar("t").Push({Str("colorTransform")}).Do(Op::GetMember).Push({Str("redMultiplier")}).Do(Op::GetMember);
  a.Do(Op::Trace);
  const std::vector<std::string> expected = {
      "(redMultiplier=0.5, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, greenOffset=64, "
      "blueOffset=-523, alphaOffset=0)",
      "(redMultiplier=0.5, greenMultiplier=1, blueMultiplier=127.5, alphaMultiplier=1, redOffset=0, "
      "greenOffset=64, blueOffset=-1147, alphaOffset=0)",
      "undefined", "0.5"};
  EXPECT_EQ(TraceCode(a, 8), expected);
}
