// SPDX-License-Identifier: GPL-3.0-or-later
// The ActionScript interpreter: a script loop (arithmetic, a local and a
// member variable, a function call and a clip property write per
// iteration) in actions per second, and a movie of 200 clips moved by
// onEnterFrame, and one of 200 clips that draw a circle each frame, at 800 x
// 600: script time per frame and frames per second with painting.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "StagePaint.h"
#include "SwfWriter.h"
#include "swf/player/MoviePlayer.h"
#include "swf/script/MovieClip.h"
#include "swf/ui/SwfRenderer.h"

namespace {

using namespace zodi;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Const;
using swfwriter::Reg;
using swfwriter::Str;
using swfwriter::SwfWriter;

constexpr int kIterations = 200000;

// function add(a, b) { return a + b; }
// var o = {v: 0}; for (var i = 0; i < N; i++) { var t = i * 2 - 1; o.v = add(o.v, t); box._x = i % 100; }
std::shared_ptr<const swf::Movie> LoopMovie() {
  SwfWriter w(100, 100, 30, 8);
  swfwriter::ShapeBuilder s;
  s.Rectangle(0, 0, 4, 4, s.AddFill(swfwriter::Fill::Solid({0, 0, 0, 255})));
  const auto dot = w.DefineShape(s);
  swfwriter::TimelineWriter sprite;
  sprite.Place(1, {dot});
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  swfwriter::Placement p{spriteId};
  p.name = "box";
  w.Root().Place(1, p);
  ActionAssembler add;
  add.Push({Reg(1), Reg(2)}).Do(Op::Add2).Do(Op::Return);
  ActionAssembler body;
  body.Constants({"o", "v", "add", "box", "_x"});
  body.DefineFunction2("add", 3, swf::avm1::kSuppressThis | swf::avm1::kSuppressArguments | swf::avm1::kSuppressSuper,
                       {{1, "a"}, {2, "b"}}, add);
  body.DefineFunction2(
      "run", 4, swf::avm1::kSuppressThis | swf::avm1::kSuppressArguments | swf::avm1::kSuppressSuper, {},
      ActionAssembler()
          .Push({Const(0), Const(1), 0.0, 1}).Do(Op::InitObject).Do(Op::DefineLocal)
          .Push({Const(3)}).Do(Op::GetVariable).StoreRegister(3).Do(Op::Pop)
          .Push({0.0}).StoreRegister(1).Do(Op::Pop)
          .Label("loop")
          .Push({Reg(1), kIterations}).Do(Op::Less2).Do(Op::Not).If("end")
          .Push({Reg(1), 2.0}).Do(Op::Multiply).Push({1.0}).Do(Op::Subtract).StoreRegister(2).Do(Op::Pop)
          .Push({Const(0)}).Do(Op::GetVariable).Push({Const(1)})
          .Push({Reg(2), Const(0)}).Do(Op::GetVariable).Push({Const(1)}).Do(Op::GetMember)
          .Push({2, Const(2)}).Do(Op::CallFunction).Do(Op::SetMember)
          .Push({Reg(3), Const(4), Reg(1), 100.0}).Do(Op::Modulo).Do(Op::SetMember)
          .Push({Reg(1)}).Do(Op::Increment).StoreRegister(1).Do(Op::Pop)
          .Jump("loop")
          .Label("end"));
  w.Root().DoAction(body);
  w.Root().ShowFrame();
  return swf::ReadMovie(w.Finish());
}

void BM_ScriptLoop(benchmark::State& state) {
  const auto movie = LoopMovie();
  swf::MoviePlayer player(movie);
  player.Script().SetBudgets(1'000'000'000, 1'000'000'000);
  player.Start();
  auto& vm = player.Script();
  const swf::avm1::Value run = vm.Get(player.RootObject(), "run");
  std::int64_t actions = 0;
  for (auto _ : state) {
    const std::int64_t before = vm.ActionsRun();
    vm.CallHandler(player.RootObject(), "run");
    actions += vm.ActionsRun() - before;
    state.PauseTiming();
    vm.Collect({player.RootObject()});
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(run);
  state.counters["actions/s"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

// 200 clips; each one's onEnterFrame moves it along a circle-ish path.
std::shared_ptr<const swf::Movie> ClipsMovie() {
  SwfWriter w(800, 600, 60, 8);
  swfwriter::ShapeBuilder s;
  s.Ellipse(10, 10, 10, 10, s.AddFill(swfwriter::Fill::Solid({200, 40, 40, 255})), s.AddLine({1, {0, 0, 0, 255}}));
  const auto ball = w.DefineShape(s);
  swfwriter::TimelineWriter sprite;
  sprite.Place(1, {ball});
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  w.Export(spriteId, "bola");
  // this._x = (this._x + this.dx) % 780; this._y = (this._y + this.dy) % 580;
  ActionAssembler move;
  for (const char* axis : {"x", "y"}) {
    const std::string prop = std::string("_") + axis, speed = std::string("d") + axis;
    move.Push({Reg(1), Str(prop), Reg(1), Str(prop)}).Do(Op::GetMember).Push({Reg(1), Str(speed)}).Do(Op::GetMember)
        .Do(Op::Add2).Push({axis[0] == 'x' ? 780.0 : 580.0}).Do(Op::Modulo).Do(Op::SetMember);
  }
  ActionAssembler a;
  a.DefineFunction2("mover", 2, swf::avm1::kPreloadThis | swf::avm1::kSuppressArguments | swf::avm1::kSuppressSuper, {},
                    move);
  a.Push({0.0}).StoreRegister(1).Do(Op::Pop);
  a.Label("loop").Push({Reg(1), 200.0}).Do(Op::Less2).Do(Op::Not).If("end");
  a.Push({Reg(1), Str("b"), Reg(1)}).Do(Op::Add2).StoreRegister(2).Do(Op::Pop);
  a.Push({Reg(1), Reg(2), Str("bola"), 3, Str("_root")}).Do(Op::GetVariable).Push({Str("attachMovie")})
      .Do(Op::CallMethod).StoreRegister(3).Do(Op::Pop);
  a.Push({Reg(3), Str("dx"), Reg(1), 7.0}).Do(Op::Modulo).Push({1.0}).Do(Op::Add2).Do(Op::SetMember);
  a.Push({Reg(3), Str("dy"), Reg(1), 5.0}).Do(Op::Modulo).Push({1.0}).Do(Op::Add2).Do(Op::SetMember);
  a.Push({Reg(3), Str("_x"), Reg(1), 37.0}).Do(Op::Multiply).Push({780.0}).Do(Op::Modulo).Do(Op::SetMember);
  a.Push({Reg(3), Str("onEnterFrame"), Str("mover")}).Do(Op::GetVariable).Do(Op::SetMember);
  a.Push({Reg(1)}).Do(Op::Increment).StoreRegister(1).Do(Op::Pop).Jump("loop");
  a.Label("end").Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return swf::ReadMovie(w.Finish());
}

// A frame's script time, then frames per second with painting at 800 x 600.
void Tick(benchmark::State& state, const std::shared_ptr<const swf::Movie>& movie) {
  swf::MoviePlayer player(movie);
  player.SetPlaying(true);
  player.Start();
  for (auto _ : state) player.Tick();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void TickAndPaint(benchmark::State& state, const std::shared_ptr<const swf::Movie>& movie) {
  swf::MoviePlayer player(movie);
  player.SetPlaying(true);
  player.Start();
  SwfRenderer renderer(movie);
  bench::PaintFrames(state, player, renderer, QSize(800, 600), true, [&] { player.Tick(); });
}

void BM_EnterFrameClipsTick(benchmark::State& state) { Tick(state, ClipsMovie()); }
BENCHMARK(BM_EnterFrameClipsTick)->Unit(benchmark::kMicrosecond);
void BM_EnterFrameClipsTickAndPaint(benchmark::State& state) { TickAndPaint(state, ClipsMovie()); }
BENCHMARK(BM_EnterFrameClipsTickAndPaint)->Unit(benchmark::kMillisecond);

// Drawing by script: 200 clips, each clearing and drawing a filled circle
// (eight curves, a line round it) in its onEnterFrame.
// this.clear(); this.lineStyle(1, 0); this.beginFill(0x3366CC, 100); eight curveTo round (10,10); this.endFill();
ActionAssembler Drawer() {
  ActionAssembler d;
  auto call = [&d](const char* method, std::vector<swfwriter::PushValue> args) {
    std::vector<swfwriter::PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(static_cast<int>(args.size()));
    pushed.push_back(Reg(1));
    pushed.push_back(Str(method));
    d.Push(pushed).Do(Op::CallMethod).Do(Op::Pop);
  };
  constexpr double r = 10, k = std::numbers::pi / 4;
  call("clear", {});
  call("lineStyle", {1, 0});
  call("beginFill", {0x3366CC, 100});
  call("moveTo", {10 + r, 10.0});
  for (int i = 1; i <= 8; ++i) {
    const double c = r / std::cos(k / 2);
    call("curveTo", {10 + c * std::cos(k * (i - 0.5)), 10 + c * std::sin(k * (i - 0.5)), 10 + r * std::cos(k * i),
                     10 + r * std::sin(k * i)});
  }
  call("endFill", {});
  return d;
}

std::shared_ptr<const swf::Movie> DrawingClipsMovie() {
  SwfWriter w(800, 600, 60, 8);
  ActionAssembler a;
  a.DefineFunction2("drawer", 2, swf::avm1::kPreloadThis | swf::avm1::kSuppressArguments | swf::avm1::kSuppressSuper,
                    {}, Drawer());
  a.Push({0.0}).StoreRegister(1).Do(Op::Pop);
  a.Label("loop").Push({Reg(1), 200.0}).Do(Op::Less2).Do(Op::Not).If("end");
  a.Push({Reg(1), Str("b"), Reg(1)}).Do(Op::Add2).Push({2, Str("_root")}).Do(Op::GetVariable)
      .Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).StoreRegister(3).Do(Op::Pop);
  a.Push({Reg(3), Str("_x"), Reg(1), 37.0}).Do(Op::Multiply).Push({780.0}).Do(Op::Modulo).Do(Op::SetMember);
  a.Push({Reg(3), Str("_y"), Reg(1), 3.0}).Do(Op::Multiply).Push({580.0}).Do(Op::Modulo).Do(Op::SetMember);
  a.Push({Reg(3), Str("onEnterFrame"), Str("drawer")}).Do(Op::GetVariable).Do(Op::SetMember);
  a.Push({Reg(1)}).Do(Op::Increment).StoreRegister(1).Do(Op::Pop).Jump("loop");
  a.Label("end").Do(Op::Stop);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return swf::ReadMovie(w.Finish());
}

void BM_DrawingClipsTick(benchmark::State& state) { Tick(state, DrawingClipsMovie()); }
BENCHMARK(BM_DrawingClipsTick)->Unit(benchmark::kMicrosecond);
void BM_DrawingClipsTickAndPaint(benchmark::State& state) { TickAndPaint(state, DrawingClipsMovie()); }
BENCHMARK(BM_DrawingClipsTickAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
