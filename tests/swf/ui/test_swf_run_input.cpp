// SPDX-License-Identifier: GPL-3.0-or-later
// --run-swf with the learner's input (--input) and a fixed clock (--clock), run as the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "swf/SwfTestMovies.h"
#include "swf/ui/ProgramRun.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

// Runs the program on a movie assembled here and checks that input replayed from a JSON list, and
// a set clock, reach the movie's scripts. The movie's own trace lines are the evidence: they come
// back in the output and are compared whole, so their order shows when each event arrived. Movie
// and event list both pass through files in a temporary folder, each closed by its QFile's
// destructor before the program is started.
QString WriteText(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}

// trace(a + " " + b) of two expressions pushed by `push`.
void TracePair(ActionAssembler& a, const std::function<void(ActionAssembler&)>& first,
               const std::function<void(ActionAssembler&)>& second, const char* prefix = "") {
  // The prefix goes on the stack first so that each Add2 has a string on its left and joins text
  // instead of summing: "key " and 65 give "key 65", and in the end "key 65 97".
  a.Push({Str(prefix)});
  first(a);
  a.Do(Op::Add2).Push({Str(" ")}).Do(Op::Add2);
  second(a);
  a.Do(Op::Add2).Do(Op::Trace);
}

// CallMethod pops the method name, the object, then the argument count, so they are pushed in the
// reverse order. The result stays on the stack for the caller.
void CallKey(ActionAssembler& a, const char* object, const char* method) {
  a.Push({0}).GetVar(object).Push({Str(method)}).Do(Op::CallMethod);
}

// Frame 1 listens to keys and the mouse and traces the clock; frame 2 stops.
// The frame's corner is at (-10, -20).
Bytes InputMovie() {
  SwfWriter w(100, 100, 10, 8);
  w.SetFrameOrigin(-10, -20);  // the events' positions count from this corner
  ActionAssembler key;
  TracePair(key, [](ActionAssembler& a) { CallKey(a, "Key", "getCode"); },
            [](ActionAssembler& a) { CallKey(a, "Key", "getAscii"); }, "key ");
  ActionAssembler mouse;
  TracePair(mouse, [](ActionAssembler& a) { a.GetVar("_root._xmouse"); },
            [](ActionAssembler& a) { a.GetVar("_root._ymouse"); }, "down ");
  ActionAssembler a;
  // The name waits under the new object, because SetVariable pops the value first; the 0 is
  // InitObject's count of properties.
  a.Push({Str("k"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("k").Push({Str("onKeyDown")}).DefineFunction("", {}, key).Do(Op::SetMember);
  // The listener is the one argument, so it lies under the count 1; Pop drops the call's result.
  a.GetVar("k").Push({1}).GetVar("Key").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Str("m"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("m").Push({Str("onMouseDown")}).DefineFunction("", {}, mouse).Do(Op::SetMember);
  a.GetVar("m").Push({1}).GetVar("Mouse").Push({Str("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
  // d = new Date(); trace(d.getFullYear() + " " + d.getHours())
  a.Push({Str("d"), 0, Str("Date")}).Do(Op::NewObject).Do(Op::SetVariable);
  TracePair(a, [](ActionAssembler& x) { CallKey(x, "d", "getFullYear"); },
            [](ActionAssembler& x) { CallKey(x, "d", "getHours"); }, "clock ");
  a.Push({Str("f1")}).Do(Op::Trace);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  ActionAssembler b;
  b.Push({Str("f2")}).Do(Op::Trace).Do(Op::Stop);
  w.Root().DoAction(b);
  w.Root().ShowFrame();
  return w.Finish();
}

}  // namespace

TEST(SwfRunInput, EventsArriveAfterEachFrameUpToTheNextWait) {
  QTemporaryDir dir;
  const QString file = dir.filePath("i.swf");
  {
    const Bytes b = InputMovie();
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  }
  const QString events = WriteText(dir, "e.json", R"([
    {"type": "KeyDown", "key": {"Char": "a"}}, {"type": "KeyUp", "key": {"Char": "a"}},
    {"type": "KeyDown", "key": "Enter"}, {"type": "Wait"},
    {"type": "MouseMove", "pos": [5, 6]}, {"type": "MouseDown", "pos": [7, 8], "btn": "Left"},
    {"type": "MouseDown", "pos": [9, 9], "btn": "Right"}, {"type": "MouseUp", "pos": [7, 8], "btn": "Left"},
    {"type": "TextInput", "codepoint": "x"}, {"type": "TextControl", "code": "Paste"},
    {"type": "SetClipboardText", "text": "q"}, {"type": "FocusLost"}, {"type": "MouseWheel", "lines": 3},
    {"type": "Wait"}, {"type": "KeyDown", "key": "Tab"}])");
  // The left press at (7, 8) becomes 7 - 10 and 8 - 20, hence -3 -12; the right press at (9, 9)
  // would add "down -1 -11" if it reached onMouseDown. The a key has code 65 but character 97.
  const ProgramRun r = Program({"--run-swf", file, "--frames", "2", "--input", events, "--clock", "2024-03-05T07:08:09"});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  // Keys after frame 1, the pointer after frame 2, nothing after the last Wait.
  EXPECT_EQ(r.out, QStringLiteral("clock 2024 7\nf1\nkey 65 97\nkey 13 13\nf2\ndown -3 -12\n"));

  // Unknown events, keys, commands and clocks are usage errors naming them.
  const struct {
    const char* json;
    const char* named;
  } bad[] = {{R"([{"type": "Teleport"}])", "Teleport"},
             {R"([{"type": "KeyDown", "key": "Hyper"}])", "Hyper"},
             {R"([{"type": "TextControl", "code": "Juggle"}])", "Juggle"},
             {R"({"type": "Wait"})", ""}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.json);
    // The output must stay empty: a movie that had started would already have traced its clock and
    // f1. Opening for writing truncates, so each round replaces the whole of bad.json.
    const ProgramRun u = Program({"--run-swf", file, "--frames", "1", "--input", WriteText(dir, "bad.json", c.json)});
    EXPECT_EQ(u.status, 2);
    EXPECT_TRUE(u.err.contains(QString::fromLatin1(c.named))) << u.err.toStdString();
    EXPECT_TRUE(u.out.isEmpty());
  }
  EXPECT_EQ(Program({"--run-swf", file, "--frames", "1", "--clock", "ayer"}).status, 2);
}
