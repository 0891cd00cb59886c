// SPDX-License-Identifier: GPL-3.0-or-later
// TextFormat's properties convert what scripts give them as Flash did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::Str;

namespace {

// One TextFormat takes the cases in turn, so a value may depend on the case before it: "middle"
// reads "center" only because that was set just before, while "sideways" after "none" falls back
// to "block".
TEST(TextFormatScript, PropertiesConvertWhatTheyAreGiven) {
  struct Case {
    const char* property;
    PushValue value;
    const char* read;
  };
  // size rounds a half to the even neighbour (2.5 to 2, 3.5 to 4), but color drops the fraction
  // (3.5 to 3) and wraps a negative into 32 unsigned bits (-3 to 4294967293).
  const Case cases[] = {
      {"size", 2.5, "2"},          {"size", 3.5, "4"},          {"size", -2.5, "-2"},
      {"size", std::nan(""), "-2147483648"},                     {"indent", 4294967295.0, "-2147483648"},
      {"leftMargin", -3.0, "0"},   {"rightMargin", 2.5, "2"},   {"color", -3.0, "4294967293"},
      {"color", 3.5, "3"},         {"letterSpacing", 2.5, "2.5"}, {"bold", 0, "false"},
      {"underline", Str("x"), "true"}, {"font", 12, "12"},      {"url", swfwriter::kNull, "null"},
      {"align", Str("center"), "center"}, {"align", Str("middle"), "center"},  // kept
      {"display", Str("none"), "none"}, {"display", Str("sideways"), "block"}, {"display", swfwriter::kNull, "block"},
  };
  SwfWriter w(40, 40, 10, 8);
  ActionAssembler a;
  // "f" goes in first and waits beneath the constructor's operands, so that SetVariable finds the
  // name under the new object.
  a.Push({Str("f"), 0, Str("TextFormat")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.GetVar("f").Push({Str("kerning")}).Do(Op::GetMember).Do(Op::Trace);  // unset: null
  for (const Case& c : cases) {
    a.GetVar("f").Push({Str(c.property), c.value}).Do(Op::SetMember);
    a.GetVar("f").Push({Str(c.property)}).Do(Op::GetMember).Do(Op::Trace);
  }
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  // The leading "null" answers the kerning trace made before the loop.
  std::vector<std::string> want = {"null"};
  for (const Case& c : cases) want.push_back(c.read);
  EXPECT_EQ(lines, want);
}

}  // namespace

namespace {

// A range without characters (an empty field's whole text) has no format.
TEST(TextFormatScript, AnEmptyRangeHasNoFormat) {
  SwfWriter w(100, 60, 10, 8);
  ActionAssembler a;
  // Arguments go in last first: height 20, width 80, y, x, depth 1 and name "t", then their count,
  // 6.
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  // Appends the same code at each use. getTextFormat gets no arguments, so it asks about the whole
  // text.
  auto traceSize = [&a] {
    a.Push({0}).GetVar("t").Push({Str("getTextFormat")}).Do(Op::CallMethod).Push({Str("size")}).Do(Op::GetMember);
    a.Do(Op::Trace);
  };
  traceSize();
  a.GetVar("t").Push({Str("text"), Str("x")}).Do(Op::SetMember);
  traceSize();
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  EXPECT_EQ(lines, (std::vector<std::string>{"null", "12"}));
}

}  // namespace
