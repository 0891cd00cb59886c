// Writes the Flash movies that the end-to-end scripts put into lessons,
// with our own writer and action assembler.
// Usage: e2e_write_movie NAME FILE
//   endless-script  one frame whose script never ends:
//                   a = new Array(1048576); while (true) a.reverse();
#include <cstdio>
#include <cstring>
#include <fstream>

#include "ActionAssembler.h"
#include "SwfWriter.h"

int main(int argc, char** argv) {
  using namespace zodi::swfwriter;
  if (argc != 3 || std::strcmp(argv[1], "endless-script") != 0) {
    std::fprintf(stderr, "usage: e2e_write_movie endless-script FILE\n");
    return 2;
  }
  SwfWriter w(200, 150, 12, 6);
  w.SetBackground({255, 255, 255, 255});
  ActionAssembler a;
  a.Push({Str("a"), 1048576, 1, Str("Array")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.Label("again").Push({0}).GetVar("a").Push({Str("reverse")}).Do(Op::CallMethod).Do(Op::Pop).Jump("again");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  const zodi::Bytes movie = w.Finish();
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
  return out.good() ? 0 : 1;
}
