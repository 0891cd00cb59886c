#include "swf/DisplayList.h"

#include <algorithm>

namespace zodi::swf {

DisplayObject::DisplayObject(const DisplayObject& o)
    : depth(o.depth), character(o.character), kind(o.kind), matrix(o.matrix), color(o.color), ratio(o.ratio),
      clipDepth(o.clipDepth), name(o.name), filters(o.filters), blend(o.blend),
      cacheAsBitmap(o.cacheAsBitmap), sprite(o.sprite ? std::make_unique<TimelineState>(*o.sprite) : nullptr) {}

DisplayObject& DisplayObject::operator=(const DisplayObject& o) {
  if (this != &o) *this = DisplayObject(o);
  return *this;
}

DisplayObject::~DisplayObject() = default;

DisplayObject* TimelineState::Find(std::uint16_t depth) {
  auto it = std::lower_bound(objects.begin(), objects.end(), depth,
                             [](const DisplayObject& o, std::uint16_t d) { return o.depth < d; });
  return it != objects.end() && it->depth == depth ? &*it : nullptr;
}

const DisplayObject* TimelineState::Find(std::uint16_t depth) const {
  return const_cast<TimelineState*>(this)->Find(depth);
}

}  // namespace zodi::swf
