// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/Button.h"

#include "swf/script/MovieClip.h"
#include "swf/script/PlayingMovie.h"

namespace zodi::swf {

using avm1::Value;
using avm1::Vm;

// Scripts reach a stage button through this object, which holds no pointer to the button itself.
// Each access calls Placed to find it again from the owner clip, the depth and the character
// number, so a button that has gone yields undefined, null or an empty path, and writes to it are
// dropped. MovedTo must follow a change of depth, or the lookup misses.
ButtonObject::ButtonObject(avm1::Object* proto, PlayingMovie& player, ClipObject* owner, std::int32_t depth,
                           std::uint16_t character)
    : Object(proto), player_(player), owner_(owner), depth_(depth), character_(character) {
  clip = this;
}

// Kind and character are both checked because something else may now sit at this depth. A result
// that isn't null also proves that owner_ and its State() exist, which the callers rely on.
DisplayObject* ButtonObject::Placed() const {
  TimelineState* s = owner_ ? owner_->State() : nullptr;
  DisplayObject* o = s ? s->Find(depth_) : nullptr;
  return o && o->kind == CharacterKind::Button && o->character == character_ ? o : nullptr;
}

avm1::Object* ButtonObject::ParentObject() { return Placed() ? owner_ : nullptr; }

avm1::Object* ButtonObject::ChildObject(const std::string& name) {
  DisplayObject* o = Placed();
  return o && o->sprite ? player_.ScriptOf(*o->sprite)->ChildObject(name) : nullptr;
}

Value ButtonObject::GetClipProperty(int index) {
  DisplayObject* o = Placed();
  if (!o) return {};
  switch (index) {
    case avm1::kPropCurrentFrame:
    case avm1::kPropTotalFrames:
    case avm1::kPropFramesLoaded: return Value(1);
    case avm1::kPropTarget: return player_.Script().Str(TargetPath(true));
    case avm1::kPropFocusRect: return FocusRectProperty(player_, focusRect, false);
  }
  return PlacedProperty(player_, o, o->matrix.Then(player_.StageMatrix(*owner_->State())), index);
}

void ButtonObject::SetClipProperty(int index, const Value& v) {
  DisplayObject* o = Placed();
  if (o && index == avm1::kPropFocusRect) SetFocusRectProperty(player_, focusRect, false, v);
  else if (o) SetPlacedProperty(player_, o, index, v);
}

std::string ButtonObject::TargetPath(bool slash) {
  DisplayObject* o = Placed();
  if (!o) return "";
  // An unnamed button is named by its depth: at depth 5 it is "instance5".
  const std::string name = o->name.empty() ? "instance" + std::to_string(o->depth) : o->name;
  const std::string parent = owner_->TargetPath(slash);
  // The root's path is already "/", so it is dropped to give "/b" rather than "//b"; under "/a"
  // the result is "/a/b".
  if (slash) return (parent == "/" ? "" : parent) + "/" + name;
  return parent + "." + name;
}

void ButtonObject::Trace(std::vector<avm1::Cell*>& out) {
  Object::Trace(out);
  // The owner is held by a raw pointer, so it is reported here for the collector to see it as
  // reachable.
  if (owner_) out.push_back(owner_);
}

namespace {

Value ButtonGetDepth(Vm&, const Value& self, const Value*, int, avm1::Object*) {
  auto* b = dynamic_cast<ButtonObject*>(self.AsObject());
  if (!b || !b->Placed()) return {};
  return Value(static_cast<double>(b->Depth() - kScriptDepthBase));
}

}  // namespace

void InstallButtonClass(Vm& vm) {
  avm1::Object* proto = vm.NewObject();
  vm.buttonProto = proto;
  vm.DefineClass(
      vm.global, "Button", [](Vm&, const Value& self, const Value*, int, avm1::Object*) { return self; }, proto);
  vm.Method(proto, "getDepth", ButtonGetDepth);
  // enabled is listed by for..in over a button; useHandCursor is not.
  vm.Set(proto, "enabled", Value(true));
  vm.Hidden(proto, "useHandCursor", Value(true));
}

}  // namespace zodi::swf
