// SPDX-License-Identifier: GPL-3.0-or-later
// Stage: the movie's width and height as the player reports them (the
// window's in noScale, where a change is broadcast as onResize), its scale
// mode, alignment and display state (kept for scripts; the player itself
// always fits the movie to its window).
#include "swf/script/Stage.h"

#include <cctype>

#include "swf/avm1/classes/AsBroadcaster.h"

namespace zodi::swf {

namespace {

using avm1::Function;
using avm1::Object;
using avm1::Property;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

enum Setting : int { kScaleMode, kAlign, kDisplayState };

// What scripts set is kept on an object they cannot reach.
Object* StateOf(Object* f) { return static_cast<Object*>(static_cast<Function*>(f)->data); }

const char* Key(int setting) {
  return setting == kScaleMode ? "scaleMode" : setting == kAlign ? "align" : "displayState";
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The size Stage reports: the window's in noScale (once the player gave
// one), the movie's otherwise.
std::pair<double, double> ReportedSize(Vm& vm, Object* state) {
  const Value w = vm.Get(state, "windowWidth"), h = vm.Get(state, "windowHeight");
  if (w.IsNumber() && h.IsNumber() && vm.ToString(vm.Get(state, "scaleMode")) == "noScale") return {w.n, h.n};
  return {vm.input.stageWidth, vm.input.stageHeight};
}

Value StageSize(Vm& vm, const Value&, Args, int, Object* f) {
  const auto [w, h] = ReportedSize(vm, StateOf(f));
  return Value(static_cast<Function*>(f)->magic ? h : w);
}

// Runs `change` and broadcasts onResize when the size Stage reports moved.
template <typename F>
void Resizing(Vm& vm, Object* state, F change) {
  const auto before = ReportedSize(vm, state);
  change();
  if (ReportedSize(vm, state) != before) vm.Broadcast(vm.stageObject, "onResize");
}

Value StageGet(Vm& vm, const Value&, Args, int, Object* f) {
  return vm.Get(StateOf(f), Key(static_cast<Function*>(f)->magic));
}

Value StageSet(Vm& vm, const Value&, Args a, int n, Object* f) {
  const int setting = static_cast<Function*>(f)->magic;
  Object* state = StateOf(f);
  const std::string text = n > 0 ? vm.ToString(a[0]) : std::string("undefined");
  if (setting == kAlign) {
    // The letters L, T, R and B anywhere in the text, in that order.
    const std::string lower = Lower(text);
    std::string align;
    for (char c : std::string("ltrb"))
      if (lower.find(c) != std::string::npos) align.push_back(static_cast<char>(std::toupper(c)));
    vm.Set(state, "align", vm.Str(align));
    return {};
  }
  if (setting == kScaleMode) {
    // Any case of the four names; anything else is showAll.
    std::string mode = "showAll";
    for (const char* name : {"showAll", "exactFit", "noBorder", "noScale"})
      if (Lower(text) == Lower(name)) mode = name;
    Resizing(vm, state, [&] { vm.Set(state, "scaleMode", vm.Str(mode)); });
    return {};
  }
  // displayState: normal or fullScreen in any case; onFullScreen on a change.
  const std::string lower = Lower(text);
  const char* wanted = lower == "normal" ? "normal" : lower == "fullscreen" ? "fullScreen" : nullptr;
  if (!wanted) return {};
  if (vm.ToString(vm.Get(state, "displayState")) == wanted) return {};
  vm.Set(state, "displayState", vm.Str(wanted));
  vm.Broadcast(vm.stageObject, "onFullScreen", {Value(std::string(wanted) == "fullScreen")});
  return {};
}

}  // namespace

void InstallStage(Vm& vm) {
  vm.stageObject = avm1::NewGlobalBroadcaster(vm, "Stage");
  Object* state = vm.NewObject();
  vm.KeepAlive(state);
  Property& w = vm.stageObject->Put(vm.Key("width"), "width", Value());
  w.getter = vm.NewNative(StageSize, 0);
  static_cast<Function*>(w.getter)->data = state;
  Property& h = vm.stageObject->Put(vm.Key("height"), "height", Value());
  h.getter = vm.NewNative(StageSize, 1);
  static_cast<Function*>(h.getter)->data = state;
  vm.Set(state, "scaleMode", vm.Str("showAll"));
  vm.Set(state, "align", vm.Str(""));
  vm.Set(state, "displayState", vm.Str("normal"));
  for (int setting : {kScaleMode, kAlign, kDisplayState}) {
    Property& p = vm.stageObject->Put(vm.Key(Key(setting)), Key(setting), Value());
    Function* getter = vm.NewNative(StageGet, setting);
    getter->data = state;
    Function* setter = vm.NewNative(StageSet, setting);
    setter->data = state;
    p.getter = getter;
    p.setter = setter;
  }
}

void SetStageWindow(Vm& vm, int width, int height) {
  Property* p = vm.stageObject ? vm.stageObject->FindOwn(vm.Key("width")) : nullptr;
  if (!p || !p->getter) return;
  Object* state = StateOf(p->getter);
  Resizing(vm, state, [&] {
    vm.Set(state, "windowWidth", Value(width));
    vm.Set(state, "windowHeight", Value(height));
  });
}

}  // namespace zodi::swf
