// SPDX-License-Identifier: GPL-3.0-or-later
// Stage.width and height are the movie's own size, and the window's in the
// scale mode noScale; a change of what they report (a new scale mode, a
// window of another size while in noScale) is broadcast as onResize.
// System.capabilities gives the screen the player names.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

void TraceSize(ActionAssembler& a, const char* label) {
  a.Push({Str(label)}).GetVar("Stage").Push({Str("width")}).Do(Op::GetMember).Do(Op::Add2);
  a.Push({Str("x")}).Do(Op::Add2).GetVar("Stage").Push({Str("height")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
}

void SetScaleMode(ActionAssembler& a, const char* mode) {
  a.GetVar("Stage").Push({Str("scaleMode"), Str(mode)}).Do(Op::SetMember);
}

}  // namespace

TEST(SwfStageWindow, NoScaleReportsTheWindowAndItsChanges) {
  SwfWriter w(200, 100, 10, 8);
  ActionAssembler onResize, first, second;
  TraceSize(onResize, "resize ");
  first.GetVar("_root").Push({Str("onResize")}).DefineFunction("", {}, onResize).Do(Op::SetMember);
  first.GetVar("_root").Push({1}).GetVar("Stage").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  TraceSize(first, "showAll ");
  SetScaleMode(first, "showAll");  // the same size: no event
  SetScaleMode(first, "noScale");
  TraceSize(first, "noScale ");
  w.Root().DoAction(first);
  w.Root().ShowFrame();
  SetScaleMode(second, "exactFit");
  second.Do(Op::Stop);
  w.Root().DoAction(second);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  player->SetWindowSize(300, 250);
  player->Start();
  player->SetWindowSize(320, 240);
  player->SetWindowSize(320, 240);  // no change
  player->Tick();
  player->SetWindowSize(400, 400);  // not seen in exactFit
  const std::vector<std::string> expected = {"showAll 200x100", "resize 300x250", "noScale 300x250",
                                             "resize 320x240", "resize 200x100"};
  EXPECT_EQ(out, expected);
}

TEST(SwfStageWindow, CapabilitiesReportTheScreenThePlayerGives) {
  ActionAssembler a;
  for (const char* name : {"screenResolutionX", "screenResolutionY"})
    a.GetVar("System.capabilities").Push({Str(name)}).Do(Op::GetMember).Do(Op::Trace);
  SwfWriter w(200, 100, 10, 8);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  const auto player = TracingPlayer(w.Finish(), out);
  player->SetScreenSize(1536, 864);
  player->Start();
  EXPECT_EQ(out, (std::vector<std::string>{"1536", "864"}));
}
