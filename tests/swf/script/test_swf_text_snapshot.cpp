// SPDX-License-Identifier: GPL-3.0-or-later
// TextSnapshot: a clip's static texts read in depth order, searched and
// selected by script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

// s.method(args...) traced; args pushed in call order.
void TraceCall(ActionAssembler& a, const char* method, const std::vector<swfwriter::PushValue>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).GetVar("s").Push({Str(method)}).Do(Op::CallMethod).Do(Op::Trace);
}

TEST(TextSnapshot, ReadsStaticTextsInDepthOrder) {
  SwfWriter w(100, 60, 10, 8);
  swfwriter::FontOutlines font;
  font.name = "Letras";
  for (char c : std::string("abcD")) {
    swfwriter::FontOutlines::Glyph g;
    g.shape.Rectangle(0, 0, 10, 10, g.shape.AddFill(swfwriter::Fill::Solid({0, 0, 0, 255})));
    g.code = static_cast<std::uint16_t>(c);
    g.advance = 600;
    font.glyphs.push_back(g);
  }
  const auto f = w.DefineFont2(font);
  // "ab" above "cD": the snapshot follows the depths, not the definitions.
  const auto ab = w.DefineText(f, 12, {0, 0, 0, 255}, 2, 20, {{0, 200}, {1, 200}});
  const auto cd = w.DefineText(f, 12, {0, 0, 0, 255}, 2, 40, {{2, 200}, {3, 200}});
  w.Root().Place(5, {ab});
  w.Root().Place(2, {cd});
  ActionAssembler a;
  a.Push({Str("s"), 0, Str("_root")}).Do(Op::GetVariable).Push({Str("getTextSnapshot")}).Do(Op::CallMethod);
  a.Do(Op::SetVariable);
  TraceCall(a, "getCount", {});
  TraceCall(a, "getText", {0, 4, true});
  TraceCall(a, "getText", {0, 4});
  TraceCall(a, "getText", {3, 1});     // an end before the start takes one character
  TraceCall(a, "getText", {-5, 100});  // both ends kept within the text
  TraceCall(a, "getText", {0});        // too few arguments
  TraceCall(a, "findText", {0, Str("da"), false});
  TraceCall(a, "findText", {0, Str("da"), true});
  TraceCall(a, "findText", {2, Str("D"), true});
  TraceCall(a, "findText", {0, Str("D")});
  TraceCall(a, "setSelected", {1, 3, true});
  TraceCall(a, "getSelected", {0, 1});
  TraceCall(a, "getSelected", {0, 2});
  TraceCall(a, "getSelectedText", {true});
  a.Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  const std::vector<std::string> want = {"4",  "cD\nab", "cDab", "b",     "cDab", "undefined", "1",    "-1",
                                         "-1", "undefined", "undefined", "false", "true", "D\na"};
  EXPECT_EQ(lines, want);
}

}  // namespace
