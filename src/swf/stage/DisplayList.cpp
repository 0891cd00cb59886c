// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/DisplayList.h"

#include <algorithm>


namespace zodi::swf {

DisplayObject::DisplayObject(const DisplayObject& o)
    : depth(o.depth), character(o.character), kind(o.kind), matrix(o.matrix), color(o.color), ratio(o.ratio),
      clipDepth(o.clipDepth), name(o.name), filters(o.filters), blend(o.blend),
      cacheAsBitmap(o.cacheAsBitmap), visible(o.visible), scripted(o.scripted),
      buttonState(o.buttonState), placedAt(o.placedAt), scaled(o.scaled), scaledMatrix(o.scaledMatrix),
      opaqueBackground(o.opaqueBackground), scrollRect(o.scrollRect),
      sprite(o.sprite ? std::make_unique<TimelineState>(*o.sprite) : nullptr), text(o.text), field(o.field),
      bitmap(o.bitmap), smoothing(o.smoothing) {}

DisplayObject& DisplayObject::operator=(const DisplayObject& o) {
  if (this != &o) *this = DisplayObject(o);
  return *this;
}

DisplayObject::~DisplayObject() = default;

TimelineState::TimelineState(const TimelineState& o)
    : frame(o.frame), playing(o.playing), objects(o.objects), total(o.total), depth(o.depth), born(o.born),
      clipActions(o.clipActions),
      drawing(o.drawing ? std::make_unique<Drawing>(*o.drawing) : nullptr) {}

TimelineState& TimelineState::operator=(const TimelineState& o) {
  if (this == &o) return *this;
  frame = o.frame;
  playing = o.playing;
  objects = o.objects;
  total = o.total;
  drawing = o.drawing ? std::make_unique<Drawing>(*o.drawing) : nullptr;
  return *this;
}

TimelineState::~TimelineState() {
  if (script) script->Detach();
}

DisplayObject* TimelineState::Find(std::int32_t depth) {
  auto it = std::lower_bound(objects.begin(), objects.end(), depth,
                             [](const DisplayObject& o, std::int32_t d) { return o.depth < d; });
  return it != objects.end() && it->depth == depth ? &*it : nullptr;
}

const DisplayObject* TimelineState::Find(std::int32_t depth) const {
  return const_cast<TimelineState*>(this)->Find(depth);
}

const TimelineState* ScriptMaskOf(const TimelineState& s) {
  const TimelineState* m = s.mask ? s.mask->State() : nullptr;
  return m && s.script && m->maskOf && m->maskOf->State() == &s && m != &s ? m : nullptr;
}

bool IsScriptMask(const TimelineState& s) {
  const TimelineState* owner = s.maskOf ? s.maskOf->State() : nullptr;
  return owner && s.script && owner->mask && owner->mask->State() == &s;
}

}  // namespace zodi::swf
