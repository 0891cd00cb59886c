// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the Flash movies that the end-to-end scripts put into lessons,
// with our own writer and action assembler.
// Usage: e2e_write_movie NAME FILE
//   endless-script  one frame whose script never ends:
//                   a = new Array(1048576); while (true) a.reverse();
//   two-fields      two input fields, a above b, and two marks that each
//                   frame's script shows: a green one once a holds "hola",
//                   a blue one while b has the focus.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "ActionAssembler.h"
#include "ShapeBuilder.h"
#include "SwfWriter.h"

namespace {

using namespace zodi::swfwriter;

zodi::Bytes EndlessScript() {
  SwfWriter w(200, 150, 12, 6);
  w.SetBackground({255, 255, 255, 255});
  ActionAssembler a;
  a.Push({Str("a"), 1048576, 1, Str("Array")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Label("again").Push({0}).GetVar("a").Push({Str("reverse")}).Do(Op::CallMethod).Do(Op::Pop).Jump("again");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return w.Finish();
}

zodi::Bytes TwoFields() {
  SwfWriter w(200, 150, 12, 8);
  w.SetBackground({255, 255, 255, 255});
  auto field = [&w](int y) {
    zodi::swf::EditTextDef d;
    d.bounds = {10 * 20, 190 * 20, y * 20, (y + 24) * 20};
    d.border = true;
    d.height = 16 * 20;
    d.color = zodi::swf::Rgba{0, 0, 0, 255};
    return w.DefineEditText(d);
  };
  auto mark = [&w](zodi::swf::Rgba c) {
    ShapeBuilder s;
    s.Rectangle(0, 0, 40, 40, s.AddFill(Fill::Solid(c)));
    TimelineWriter t;
    t.Place(1, {w.DefineShape(s)});
    t.ShowFrame();
    return w.DefineSprite(t);
  };
  Placement a{field(10)}, b{field(50)}, green{mark({0, 200, 0, 255}), Translate(10, 100)},
      blue{mark({0, 0, 220, 255}), Translate(60, 100)};
  a.name = "a", b.name = "b", green.name = "hola", blue.name = "foco";
  w.Root().Place(1, a);
  w.Root().Place(2, b);
  w.Root().Place(3, green);
  w.Root().Place(4, blue);
  ActionAssembler show;
  show.Push({Str("hola")}).Do(Op::GetVariable).Push({Str("_visible")}).GetVar("a").Push({Str("text")});
  show.Do(Op::GetMember).Push({Str("hola")}).Do(Op::Equals2).Do(Op::SetMember);
  show.Push({Str("foco")}).Do(Op::GetVariable).Push({Str("_visible"), 0}).GetVar("Selection");
  show.Push({Str("getFocus")}).Do(Op::CallMethod).Push({Str("_level0.b")}).Do(Op::Equals2).Do(Op::SetMember);
  ActionAssembler frame;
  frame.GetVar("_root").Push({Str("onEnterFrame")}).DefineFunction("", {}, show).Do(Op::SetMember);
  frame.Do(Op::Stop);
  w.Root().DoAction(frame);
  w.Root().ShowFrame();
  return w.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  const bool endless = argc == 3 && std::strcmp(argv[1], "endless-script") == 0;
  const bool fields = argc == 3 && std::strcmp(argv[1], "two-fields") == 0;
  if (!endless && !fields) {
    std::fprintf(stderr, "usage: e2e_write_movie endless-script|two-fields FILE\n");
    return 2;
  }
  const zodi::Bytes movie = endless ? EndlessScript() : TwoFields();
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
  return out.good() ? 0 : 1;
}
