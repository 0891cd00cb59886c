// SPDX-License-Identifier: GPL-3.0-or-later
// for-in over a clip lists its own properties, then the children scripts
// reach by name, the deepest first; shapes, however named, are not listed.
#include <gtest/gtest.h>

#include "swf/SwfTestMovies.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Reg;
using swfwriter::Str;

TEST(SwfClipEnumeration, ForInListsNamedChildren) {
  SwfWriter w(60, 40, 10, 8);
  const auto square = SolidRect(w, 0, 0, 10, 10, {255, 0, 0, 255});
  swfwriter::TimelineWriter leaf;
  leaf.Place(1, {square});
  leaf.ShowFrame();
  const auto leafId = w.DefineSprite(leaf);
  const auto button = w.DefineButton2({{1 | 8, square, 1, {}, {}}}, {});
  // Children of `main` by depth: a clip, a named shape, a button, a clip.
  struct Child {
    std::uint16_t depth, character;
    const char* name;
  };
  const std::vector<Child> children = {{1, leafId, "one"}, {2, square, "shape"}, {3, button, "knob"}, {5, leafId, "two"}};
  swfwriter::TimelineWriter main;
  for (const auto& c : children) {
    Placement pl{c.character};
    pl.name = c.name;
    main.Place(c.depth, pl);
  }
  main.ShowFrame();
  Placement pl{w.DefineSprite(main)};
  pl.name = "main";
  w.Root().Place(1, pl);
  ActionAssembler a;
  a.GetVar("main").Push({Str("own"), 1}).Do(Op::SetMember);
  a.GetVar("main").Do(Op::Enumerate2);
  a.Label("next").StoreRegister(0).Push({swfwriter::kNull}).Do(Op::Equals2).If("done");
  a.Push({Reg(0)}).Do(Op::Trace).Jump("next");
  a.Label("done");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  std::vector<std::string> out;
  TracingPlayer(w.Finish(), out)->Start();
  EXPECT_EQ(out, (std::vector<std::string>{"own", "two", "knob", "one"}));
}
