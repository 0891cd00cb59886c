// Stage: the movie's width and height as the player reports them, and its scale mode.
#include "swf/script/Stage.h"

#include "swf/avm1/classes/AsBroadcaster.h"

namespace zodi::swf {

namespace {

using avm1::Function;
using avm1::Object;
using avm1::Property;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

Value StageSize(Vm& vm, const Value&, Args, int, Object* f) {
  return Value(static_cast<Function*>(f)->magic ? vm.input.stageHeight : vm.input.stageWidth);
}
Value StageScaleMode(Vm& vm, const Value&, Args, int, Object*) { return vm.Str("exactFit"); }

}  // namespace

void InstallStage(Vm& vm) {
  vm.stageObject = avm1::NewGlobalBroadcaster(vm, "Stage");
  Property& w = vm.stageObject->Put(vm.Key("width"), "width", Value());
  w.getter = vm.NewNative(StageSize, 0);
  Property& h = vm.stageObject->Put(vm.Key("height"), "height", Value());
  h.getter = vm.NewNative(StageSize, 1);
  Property& m = vm.stageObject->Put(vm.Key("scaleMode"), "scaleMode", Value());
  m.getter = vm.NewNative(StageScaleMode);
}

}  // namespace zodi::swf
