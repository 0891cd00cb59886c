// SPDX-License-Identifier: GPL-3.0-or-later
// flash.display.BitmapData by script: sizes Flash refuses, pixels written
// and read back, copies, comparisons and the answers of a disposed picture.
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

// name = new flash.display.BitmapData(args...)
void NewPicture(ActionAssembler& a, const char* name, const std::vector<PushValue>& args) {
  // The name goes down first and waits beneath everything else until SetVariable takes it together
  // with the new object.
  a.Push({Str(name)});
  // Arguments are pushed last to first, so the first one ends up on top, directly under the count.
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).GetVar("flash").Push({Str("display")}).Do(Op::GetMember);
  a.Push({Str("BitmapData")}).Do(Op::NewMethod).Do(Op::SetVariable);
}

// object.method(args...), its result left on the stack.
void Call(ActionAssembler& a, const char* object, const char* method, const std::vector<PushValue>& args) {
  // For getPixel32(5, 1) on b the stack receives 1, 5, the count 2, b, then the method name. The
  // caller must trace, pop or store the result.
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
}

// build is a plain function pointer, so the lambdas passed here cannot capture anything.
std::vector<std::string> RunMovie(int version, void (*build)(ActionAssembler&)) {
  ActionAssembler a;
  build(a);
  a.Do(Op::Stop);
  return TraceCode(a, version);
}

TEST(BitmapDataScript, SizesBeyondFlashsLimitsMakeNothing) {
  const auto build = [](ActionAssembler& a) {
    NewPicture(a, "b", {2880, 1});
    a.GetVar("b").Push({Str("width")}).Do(Op::GetMember).Do(Op::Trace);
    // The name b is reused: a refused size overwrites the earlier picture with undefined.
    NewPicture(a, "b", {2881, 1});
    a.GetVar("b").Do(Op::Trace);
    NewPicture(a, "b", {5});
    a.GetVar("b").Do(Op::Trace);
    NewPicture(a, "b", {8000, 2});
    a.GetVar("b").Push({Str("height")}).Do(Op::GetMember).Do(Op::Trace);
  };
  EXPECT_EQ(RunMovie(8, build), (std::vector<std::string>{"2880", "undefined", "undefined", "undefined"}));
  // Version 10 accepts widths 2881 and 8000, which version 8 refuses; a width without a height
  // fails in both.
  EXPECT_EQ(RunMovie(10, build), (std::vector<std::string>{"2880", "[object Object]", "undefined", "2"}));
}

TEST(BitmapDataScript, PixelsAndCopiesAsFlashKeepsThem) {
  const auto lines = RunMovie(8, [](ActionAssembler& a) {
    // Multiplying by 1.0 passes the colour as a double, as it exceeds the largest int.
    NewPicture(a, "b", {3, 3, true, 0xAABBCCDDu * 1.0});
    Call(a, "b", "getPixel32", {1, 1});
    a.Do(Op::Trace);  // the premultiplied colour, read back
    Call(a, "b", "getPixel32", {5, 1});
    a.Do(Op::Trace);  // outside: 0
    Call(a, "b", "getPixel32", {1});
    a.Do(Op::Trace);  // too few arguments: -1
    Call(a, "b", "setPixel", {0, 0, 0x123456});
    a.Do(Op::Pop);
    Call(a, "b", "getPixel32", {0, 0});
    a.Do(Op::Trace);  // setPixel keeps the alpha
    a.Push({Str("c")});
    Call(a, "b", "clone", {});
    a.Do(Op::SetVariable);
    Call(a, "b", "compare", {Str("c")});
    a.Do(Op::Pop);
    // Call pushes its arguments as literals, so the picture held in c is fetched and the call
    // written out; 0 means equal.
    a.Push({Str("c")}).Do(Op::GetVariable).Push({1}).GetVar("b").Push({Str("compare")}).Do(Op::CallMethod).Do(Op::Trace);
    Call(a, "c", "floodFill", {2, 2, 0xFF000000u * 1.0});
    a.Do(Op::Trace);
    Call(a, "c", "floodFill", {2, 2, 0xFF000000u * 1.0});
    a.Do(Op::Trace);  // nothing left to change
    // Only the clone was filled, so b now differs from it and compare returns an object instead of
    // 0.
    a.Push({Str("c")}).Do(Op::GetVariable).Push({1}).GetVar("b").Push({Str("compare")}).Do(Op::CallMethod);
    a.Push({Str("width")}).Do(Op::GetMember).Do(Op::Trace);  // a picture of the differences
    Call(a, "b", "dispose", {});
    a.Do(Op::Pop);
    a.GetVar("b").Push({Str("width")}).Do(Op::GetMember).Do(Op::Trace);
    Call(a, "b", "getPixel", {0, 0});
    a.Do(Op::Trace);
  });
  // Colours come back as signed 32-bit numbers. With alpha 170, blue 221 is stored as 147 and
  // reads back as 220, hence DC for DD.
  const std::vector<std::string> want = {std::to_string(static_cast<std::int32_t>(0xAABBCCDCu)), "0", "-1",
                                         std::to_string(static_cast<std::int32_t>(0xAA123455u)), "0", "1", "0",
                                         "3", "-1", "-1"};
  EXPECT_EQ(lines, want);
}

}  // namespace
