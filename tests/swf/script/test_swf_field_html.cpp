// Text fields as scripts see them: placed properties, htmlText written back,
// style sheets.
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

std::vector<std::string> RunFrame(const ActionAssembler& a, int version = 8) {
  SwfWriter w(100, 60, 10, version);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> lines;
  auto p = TracingPlayer(w.Finish(), lines);
  p->Start();
  return lines;
}

// A field keeps its position and size in whole twips cut toward zero
// (3.94 pixels are 78 twips, read back as 3.9), where a clip rounds.
TEST(FieldScript, PositionAndSizeAreCutToWholeTwips) {
  struct Case {
    const char* property;
    double value;
    const char* read;
  };
  const Case cases[] = {{"_x", 2.1, "2.1"},     {"_y", 3.94, "3.9"},     {"_y", -3.94, "-3.9"},
                        {"_width", 3.94, "3.9"}, {"_height", 2.1, "2.1"}, {"_height", 3.99, "3.95"}};
  ActionAssembler a;
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  for (const Case& c : cases) {
    a.GetVar("t").Push({Str(c.property), c.value}).Do(Op::SetMember);
    a.GetVar("t").Push({Str(c.property)}).Do(Op::GetMember).Do(Op::Trace);
  }
  std::vector<std::string> want;
  for (const Case& c : cases) want.push_back(c.read);
  EXPECT_EQ(RunFrame(a), want);
}

// An object that only inherits TextField.prototype has no tabIndex to keep.
TEST(FieldScript, TabIndexBelongsToFieldsOnly) {
  ActionAssembler a;
  a.Push({Str("o"), 0, Str("TextField")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.GetVar("o").Push({Str("tabIndex"), 5}).Do(Op::SetMember);
  a.GetVar("o").Push({Str("tabIndex")}).Do(Op::GetMember).Do(Op::Trace);
  a.Push({20, 80, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop);
  a.GetVar("t").Push({Str("tabIndex"), 5}).Do(Op::SetMember);
  a.GetVar("t").Push({Str("tabIndex")}).Do(Op::GetMember).Do(Op::Trace);
  EXPECT_EQ(RunFrame(a), (std::vector<std::string>{"undefined", "5"}));
}

}  // namespace
