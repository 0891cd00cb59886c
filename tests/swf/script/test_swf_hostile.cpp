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

// A movie whose first frame runs `first` and whose second traces "after";
// `timeoutSeconds` > 0 writes a ScriptLimits tag.
Bytes TwoFrames(const ActionAssembler& first, int timeoutSeconds = 0) {
  SwfWriter w(40, 40, 10, 8);
  if (timeoutSeconds > 0) w.Root().Tag(65, {0, 1, static_cast<std::uint8_t>(timeoutSeconds), 0});
  w.Root().DoAction(first);
  w.Root().ShowFrame();
  ActionAssembler after;
  after.Trace(Str("after")).Do(Op::Stop);
  w.Root().DoAction(after);
  w.Root().ShowFrame();
  return w.Finish();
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
  struct Case {
    const char* what;
    void (*build)(ActionAssembler&);
  };
  const Case cases[] = {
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
      {"a getter that reads itself",
       [](ActionAssembler& a) {
         NewObject(a, "o");
         // o.addProperty("p", function () { return this.p; }, null)
         ActionAssembler get;
         get.Push({Str("this")}).Do(Op::GetVariable).Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
         a.Push({kNull}).DefineFunction("", {}, get).Push({Str("p"), 3}).GetVar("o").Push({Str("addProperty")});
         a.Do(Op::CallMethod).Do(Op::Pop);
         a.GetVar("o").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
       }},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    c.build(a);
    EXPECT_EQ(Play(TwoFrames(a)), (std::vector<std::string>{kRecursion, "after"})) << c.what;
  }
}

// Scripts that keep what they make: stopped at the movie's memory budget,
// reported once, and the movie plays on without scripts.
TEST(SwfHostile, KeptAllocationsStopAtTheMemoryBudget) {
  struct Case {
    const char* what;
    void (*build)(ActionAssembler&);
  };
  const Case cases[] = {
      {"arrays of a million elements",
       [](ActionAssembler& a) {
         a.Push({Str("keep"), 0}).Do(Op::InitArray).Do(Op::SetVariable).Label("top");
         a.Push({1000000, 1, Str("Array")}).Do(Op::NewObject);
         a.Push({1}).GetVar("keep").Push({Str("push")}).Do(Op::CallMethod).Do(Op::Pop).Jump("top");
       }},
      {"strings of 4 MB",
       [](ActionAssembler& a) {
         a.SetVar("s", Str("x")).SetVar("i", 0);
         a.Label("double").GetVar("s").GetVar("s").Do(Op::Add2).Push({Str("s")}).Do(Op::StackSwap).Do(Op::SetVariable);
         a.Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable);
         a.GetVar("i").Push({22}).Do(Op::Less2).If("double");
         a.Push({Str("keep"), 0}).Do(Op::InitArray).Do(Op::SetVariable).Label("top");
         a.GetVar("s").GetVar("i").Do(Op::Add2).Push({1}).GetVar("keep").Push({Str("push")});
         a.Do(Op::CallMethod).Do(Op::Pop);
         a.Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable).Jump("top");
       }},
      {"text fields given 60 kB each",
       [](ActionAssembler& a) {
         a.SetVar("s", Str(std::string(60000, 'x'))).SetVar("i", 1).Label("top");
         a.Push({10, 10, 0, 0}).GetVar("i").Push({Str("t")}).GetVar("i").Do(Op::Add2).Push({6});
         a.GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod).Do(Op::Pop);
         a.GetVar("_root").Push({Str("t")}).GetVar("i").Do(Op::Add2).Do(Op::GetMember);
         a.Push({Str("text")}).GetVar("s").Do(Op::SetMember);
         a.Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable).Jump("top");
       }},
      {"a growing linked list",
       [](ActionAssembler& a) {
         a.Label("top").Push({Str("n"), Str("next")}).GetVar("n").Push({1}).Do(Op::InitObject);
         a.Do(Op::SetVariable).Jump("top");
       }},
  };
  for (const Case& c : cases) {
    ActionAssembler a;
    c.build(a);
    const Bytes movie = TwoFrames(a);
    EXPECT_EQ(Play(movie), (std::vector<std::string>{kMemory})) << c.what;
    const ProgramRun run = RunProgram(movie, 3);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_LT(run.peakMb, 768) << c.what;
  }
}

// The time budget counts work: a plain loop of ten million actions runs
// whole, a loop of costly natives is stopped by the size of what they touch.
TEST(SwfHostile, TheTimeBudgetCountsWorkNotActions) {
  ActionAssembler plain;
  plain.SetVar("i", 0).Label("top").Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable);
  plain.GetVar("i").Push({1250000}).Do(Op::Less2).If("top").Trace(Str("done"));
  EXPECT_EQ(Play(TwoFrames(plain)), (std::vector<std::string>{"done", "after"}));

  // 8 MB searched again and again, within a limit of one second.
  ActionAssembler search;
  search.SetVar("s", Str("x")).SetVar("i", 0);
  search.Label("double").GetVar("s").GetVar("s").Do(Op::Add2).Push({Str("s")}).Do(Op::StackSwap);
  search.Do(Op::SetVariable).Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable);
  search.GetVar("i").Push({23}).Do(Op::Less2).If("double").SetVar("n", 0);
  search.Label("top").Push({Str("y"), 1}).GetVar("s").Push({Str("indexOf")}).Do(Op::CallMethod).Do(Op::Pop);
  search.Push({Str("n")}).GetVar("n").Do(Op::Increment).Do(Op::SetVariable).Jump("top");
  ActionAssembler count;
  SwfWriter w(40, 40, 10, 8);
  w.Root().Tag(65, {0, 1, 1, 0});
  w.Root().DoAction(search);
  w.Root().ShowFrame();
  count.GetVar("n").Do(Op::Trace).Do(Op::Stop);
  w.Root().DoAction(count);
  w.Root().ShowFrame();
  const std::vector<std::string> lines = Play(w.Finish());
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
  body.Push({Str("d")}).GetVar("d").Do(Op::Increment).Do(Op::SetVariable);
  body.Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Return);
  a.DefineFunction("f", {}, body).SetVar("d", 0).Push({0, Str("f")}).Do(Op::CallFunction).Do(Op::Pop);
  ActionAssembler after;
  after.GetVar("d").Do(Op::Trace).Do(Op::Stop);
  for (const int depth : {32, 256}) {
    SwfWriter w(40, 40, 10, 8);
    w.Root().Tag(65, {static_cast<std::uint8_t>(depth & 0xff), static_cast<std::uint8_t>(depth >> 8), 15, 0});
    w.Root().DoAction(a);
    w.Root().ShowFrame();
    w.Root().DoAction(after);
    w.Root().ShowFrame();
    EXPECT_EQ(Play(w.Finish()), (std::vector<std::string>{kRecursion, std::to_string(depth)})) << depth;
  }
}
