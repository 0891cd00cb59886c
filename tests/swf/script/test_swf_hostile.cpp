// SPDX-License-Identifier: GPL-3.0-or-later
// Movies that try to crash the player, take its memory or hold it: each is
// stopped with one report and the player goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"
#include "swf/stage/TextMeasure.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::kNull;
using swfwriter::Str;

extern char** environ;

namespace {

constexpr const char* kRecursion = "!Un guion de la película se llamó a sí mismo demasiadas veces y se detuvo.";
constexpr const char* kTooLong = "!Un guion de la película tardaba demasiado y se detuvo.";
constexpr const char* kMemory =
    "!Un guion de la película usaba demasiada memoria y se detuvo; la película sigue sin guiones.";

// What a ScriptLimits tag allows: calls `depth` deep, `seconds` of work.
struct Limits {
  int depth = 0, seconds = 0;  // none: no tag
};

// A movie whose first frame runs `first` and whose second runs `second`
// (by default, it traces "after") and stops.
Bytes TwoFrames(const ActionAssembler& first, Limits limits = {}, const ActionAssembler* second = nullptr) {
  SwfWriter w(40, 40, 10, 8);
  if (limits.depth > 0)
    w.Root().Tag(65, {static_cast<std::uint8_t>(limits.depth & 0xff), static_cast<std::uint8_t>(limits.depth >> 8),
                      static_cast<std::uint8_t>(limits.seconds), 0});
  w.Root().DoAction(first);
  w.Root().ShowFrame();
  ActionAssembler after;
  if (second)
    after = *second;
  else
    after.Trace(Str("after"));
  after.Do(Op::Stop);
  w.Root().DoAction(after);
  w.Root().ShowFrame();
  return w.Finish();
}

// name = name + 1
void Increment(ActionAssembler& a, const char* name) {
  a.Push({Str(name)}).GetVar(name).Do(Op::Increment).Do(Op::SetVariable);
}

// s = "x" doubled `times` times (i counts them).
void DoubledText(ActionAssembler& a, int times) {
  a.SetVar("s", Str("x")).SetVar("i", 0);
  a.Label("double").GetVar("s").GetVar("s").Do(Op::Add2).Push({Str("s")}).Do(Op::StackSwap).Do(Op::SetVariable);
  Increment(a, "i");
  a.GetVar("i").Push({times}).Do(Op::Less2).If("double");
}

// Trace lines and problems ("!" first) of two frames played.
std::vector<std::string> Play(const Bytes& movie) {
  swf::MoviePlayer p(Read(movie));
  std::vector<std::string> out;
  p.SetTraceHandler([&](const std::string& s) { out.push_back(s); });
  p.SetProblemHandler([&](const std::string& s) { out.push_back("!" + s); });
  p.SetPlaying(true);
  p.Start();
  p.Tick();
  return out;
}

// The most a run of the program on a movie stopped at its memory budget may
// take: the budget and the program itself. AddressSanitizer's red zones
// round every small block of a sanitized build up, about doubling it.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakMb = 1536;
#else
constexpr long kPeakMb = 768;
#endif

// A hostile script, named for the messages of a failing case.
struct ScriptCase {
  const char* what;
  void (*build)(ActionAssembler&);
};

// o = {} (into variable `name`).
void NewObject(ActionAssembler& a, const char* name) { a.Push({Str(name), 0}).Do(Op::InitObject).Do(Op::SetVariable); }

// The program run on `movie` with --run-swf for `frames` frames: its exit
// status and its peak memory in megabytes.
struct ProgramRun {
  int status = -1;
  long peakMb = 0;
};
ProgramRun RunProgram(const Bytes& movie, int frames) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.swf");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(reinterpret_cast<const char*>(movie.data()), static_cast<qsizetype>(movie.size()));
  f.close();
  const std::string program = ZODI_BINARY_DIR "/zodidavudozi", file = path.toStdString(),
                    count = std::to_string(frames);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--run-swf"),
                          const_cast<char*>(file.c_str()), const_cast<char*>("--frames"),
                          const_cast<char*>(count.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ProgramRun r;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      r.peakMb = usage.ru_maxrss / 1024;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return r;
}

}  // namespace

// Conversions and natives that call back into themselves without end: the
// script stops at the call limit, the next frame's script runs.
TEST(SwfHostile, EndlessNativeRecursionStopsTheScriptOnly) {
  const ScriptCase cases[] = {
      {"valueOf borrowed from Number",
       [](ActionAssembler& a) {
         NewObject(a, "o");
         a.GetVar("o").Push({Str("valueOf")}).GetVar("Number").Push({Str("prototype")}).Do(Op::GetMember);
         a.Push({Str("valueOf")}).Do(Op::GetMember).Do(Op::SetMember);
         a.GetVar("o").Push({1}).Do(Op::Add2).Do(Op::Trace);
       }},
      {"toString borrowed from String",
       [](ActionAssembler& a) {
         NewObject(a, "o");
         a.GetVar("o").Push({Str("toString")}).GetVar("String").Push({Str("prototype")}).Do(Op::GetMember);
         a.Push({Str("toString")}).Do(Op::GetMember).Do(Op::SetMember);
         a.GetVar("o").Do(Op::Trace);
       }},
      {"an array joined that holds itself",
       [](ActionAssembler& a) {
         a.Push({Str("a"), 0}).Do(Op::InitArray).Do(Op::SetVariable);
         a.GetVar("a").Push({1}).GetVar("a").Push({Str("push")}).Do(Op::CallMethod).Do(Op::Pop);
         a.Push({0}).GetVar("a").Push({Str("join")}).Do(Op::CallMethod).Do(Op::Trace);
       }},
      {"a getter that adds itself anew and reads itself",
       [](ActionAssembler& a) {
         NewObject(a, "o");
         // function g() { delete o.p; o.addProperty("p", g, null); return o.p; }
         ActionAssembler get;
         get.GetVar("o").Push({Str("p")}).Do(Op::Delete).Do(Op::Pop);
         get.Push({kNull}).GetVar("g").Push({Str("p"), 3}).GetVar("o").Push({Str("addProperty")});
         get.Do(Op::CallMethod).Do(Op::Pop);
         get.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
         a.DefineFunction("g", {}, get);
         a.Push({kNull}).GetVar("g").Push({Str("p"), 3}).GetVar("o").Push({Str("addProperty")});
         a.Do(Op::CallMethod).Do(Op::Pop);
         a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
       }},
  };
  for (const ScriptCase& c : cases) {
    ActionAssembler a;
    c.build(a);
    EXPECT_EQ(Play(TwoFrames(a)), (std::vector<std::string>{kRecursion, "after"})) << c.what;
  }
  // A getter that reads itself: its calls nested too deep are passed over
  // as Flash Player does, and the script goes on.
  ActionAssembler a;
  NewObject(a, "o");
  // o.addProperty("p", function () { return this.p; }, null)
  ActionAssembler get;
  get.Push({Str("this")}).Do(Op::GetVariable).Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
  a.Push({kNull}).DefineFunction("", {}, get).Push({Str("p"), 3}).GetVar("o").Push({Str("addProperty")});
  a.Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
  EXPECT_EQ(Play(TwoFrames(a)), (std::vector<std::string>{"undefined", "after"}));
}

// Scripts that keep what they make: stopped at the movie's memory budget,
// reported once, and the movie plays on without scripts.
TEST(SwfHostile, KeptAllocationsStopAtTheMemoryBudget) {
  const ScriptCase cases[] = {
      {"arrays of a million elements",
       [](ActionAssembler& a) {
         a.Push({Str("keep"), 0}).Do(Op::InitArray).Do(Op::SetVariable).Label("top");
         a.Push({1000000, 1, Str("Array")}).Do(Op::NewObject);
         a.Push({1}).GetVar("keep").Push({Str("push")}).Do(Op::CallMethod).Do(Op::Pop).Jump("top");
       }},
      {"strings of 4 MB",
       [](ActionAssembler& a) {
         DoubledText(a, 22);
         a.Push({Str("keep"), 0}).Do(Op::InitArray).Do(Op::SetVariable).Label("top");
         a.GetVar("s").GetVar("i").Do(Op::Add2).Push({1}).GetVar("keep").Push({Str("push")});
         a.Do(Op::CallMethod).Do(Op::Pop);
         Increment(a, "i");
         a.Jump("top");
       }},
      {"text fields given 60 kB each",
       [](ActionAssembler& a) {
         a.SetVar("s", Str(std::string(60000, 'x'))).SetVar("i", 1).Label("top");
         a.Push({10, 10, 0, 0}).GetVar("i").Push({Str("t")}).GetVar("i").Do(Op::Add2).Push({6});
         a.GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod).Do(Op::Pop);
         a.GetVar("_root").Push({Str("t")}).GetVar("i").Do(Op::Add2).Do(Op::GetMember);
         a.Push({Str("text")}).GetVar("s").Do(Op::SetMember);
         Increment(a, "i");
         a.Jump("top");
       }},
      {"a growing linked list",
       [](ActionAssembler& a) {
         a.Label("top").Push({Str("n"), Str("next")}).GetVar("n").Push({1}).Do(Op::InitObject);
         a.Do(Op::SetVariable).Jump("top");
       }},
  };
  for (const ScriptCase& c : cases) {
    ActionAssembler a;
    c.build(a);
    const Bytes movie = TwoFrames(a);
    EXPECT_EQ(Play(movie), (std::vector<std::string>{kMemory})) << c.what;
    const ProgramRun run = RunProgram(movie, 3);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_LT(run.peakMb, kPeakMb) << c.what;
  }
}

// The time budget counts work: a plain loop of ten million actions runs
// whole, a loop of costly natives is stopped by the size of what they touch.
TEST(SwfHostile, TheTimeBudgetCountsWorkNotActions) {
  ActionAssembler plain;
  plain.SetVar("i", 0).Label("top");
  Increment(plain, "i");
  plain.GetVar("i").Push({1250000}).Do(Op::Less2).If("top").Trace(Str("done"));
  EXPECT_EQ(Play(TwoFrames(plain)), (std::vector<std::string>{"done", "after"}));

  // 8 MB searched again and again, within a limit of one second.
  ActionAssembler search, count;
  DoubledText(search, 23);
  search.SetVar("n", 0).Label("top").Push({Str("y"), 1}).GetVar("s").Push({Str("indexOf")});
  search.Do(Op::CallMethod).Do(Op::Pop);
  Increment(search, "n");
  search.Jump("top");
  count.GetVar("n").Do(Op::Trace);
  const std::vector<std::string> lines = Play(TwoFrames(search, {256, 1}, &count));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], kTooLong);
  const int searches = std::stoi(lines[1]);
  EXPECT_GT(searches, 0);
  // A second's work is a few hundred searches of 8 MB, not the millions of
  // actions the loop itself counts.
  EXPECT_LT(searches, 1000);
}

// The ScriptLimits tag sets how deep calls may nest.
TEST(SwfHostile, ScriptLimitsSetTheCallDepth) {
  ActionAssembler body, a;
  Increment(body, "d");
  body.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Return);
  a.DefineFunction("f", {}, body).SetVar("d", 0).Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
  ActionAssembler after;
  after.GetVar("d").Do(Op::Trace);
  for (const int depth : {32, 256})
    EXPECT_EQ(Play(TwoFrames(a, {depth, 15}, &after)), (std::vector<std::string>{kRecursion, std::to_string(depth)}))
        << depth;
}

// A field's text is laid out once after each change, however often scripts
// read its maxscroll, bottomScroll, textWidth or textHeight.
TEST(SwfHostile, AFieldIsLaidOutOncePerChange) {
  struct Counting final : swf::TextMeasure {
    swf::EstimatedTextMeasure estimate;
    int calls = 0;
    swf::TextExtent Measure(const swf::EditTextDef& d, const std::vector<swf::TextParagraph>& p) override {
      ++calls;
      return estimate.Measure(d, p);
    }
  };
  // A field with a long text, then 1000 reads of each size in a loop.
  ActionAssembler a;
  a.Push({40, 40, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod);
  a.Do(Op::Pop).GetVar("_root").Push({Str("t")}).Do(Op::GetMember).Push({Str("text")});
  a.Push({Str(std::string(50000, 'x'))}).Do(Op::SetMember).SetVar("i", 0).Label("top");
  for (const char* property : {"maxscroll", "bottomScroll", "textWidth", "textHeight"})
    a.GetVar("_root").Push({Str("t")}).Do(Op::GetMember).Push({Str(property)}).Do(Op::GetMember).Do(Op::Pop);
  Increment(a, "i");
  a.GetVar("i").Push({1000}).Do(Op::Less2).If("top").Trace(Str("read"));
  swf::MoviePlayer p(Read(TwoFrames(a)));
  auto measure = std::make_shared<Counting>();
  p.SetTextMeasure(measure);
  std::vector<std::string> lines;
  p.SetTraceHandler([&](const std::string& s) { lines.push_back(s); });
  p.SetPlaying(true);
  p.Start();
  EXPECT_EQ(lines, (std::vector<std::string>{"read"}));
  EXPECT_LE(measure->calls, 3);
}

// What scripts draw counts against the movie's memory until clear().
TEST(SwfHostile, DrawingsCountAgainstTheMemoryBudget) {
  ActionAssembler draw, clear;
  draw.Push({1, 1}).GetVar("_root").Push({Str("lineStyle")}).Do(Op::CallMethod).Do(Op::Pop);
  draw.SetVar("i", 0).Label("top").GetVar("i").GetVar("i").Push({2}).GetVar("_root").Push({Str("lineTo")});
  draw.Do(Op::CallMethod).Do(Op::Pop);
  Increment(draw, "i");
  draw.GetVar("i").Push({10000}).Do(Op::Less2).If("top");
  clear.Push({0}).GetVar("_root").Push({Str("clear")}).Do(Op::CallMethod).Do(Op::Pop);
  swf::MoviePlayer p(Read(TwoFrames(draw, {}, &clear)));
  p.SetPlaying(true);
  p.Start();
  const std::size_t drawn = p.Script().MemoryInUse();
  p.Tick();
  const std::size_t cleared = p.Script().MemoryInUse();
  ASSERT_GT(drawn, cleared);
  EXPECT_GE(drawn - cleared, 10000u * 64u);
}
