// SPDX-License-Identifier: GPL-3.0-or-later
// blendMode reads as a mode's name; it is set by name (exactly as spelt) or
// by number (its low byte, 1 to 14), null and undefined meaning normal;
// anything else leaves it as it was. cacheAsBitmap reads and sets a flag.
// filters reads as an array of new filter objects; set to an array, it takes
// copies of the filter objects in it (anything else in it is left out).
#include "swf/script/ClipLook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "swf/script/Filters.h"
#include "swf/script/GeomRectangle.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// By mode number (0 and 1 are both normal).
constexpr const char* kModeNames[] = {"normal",     "normal", "layer",  "multiply", "screen",
                                      "lighten",    "darken", "difference", "add",  "subtract",
                                      "invert",     "alpha",  "erase",  "overlay",  "hardlight"};
constexpr int kModes = static_cast<int>(sizeof(kModeNames) / sizeof(kModeNames[0]));

enum Part { kBlend, kCache, kFilters };

Value LookGet(Vm& vm, const Value& self, Args, int, Object* f) {
  DisplayObject* o = ObjectOfClip(ClipOf(self));
  if (Magic(f) == kCache) return o ? Value(o->cacheAsBitmap) : Value();
  if (Magic(f) == kFilters) {
    if (!o) return {};
    avm1::ArrayObject* list = vm.NewArray();
    if (o->filters) {
      vm.Spend(static_cast<std::int64_t>(o->filters->size()));
      for (std::size_t i = 0; i < o->filters->size(); ++i) vm.SetElement(list, i, FilterToScript(vm, (*o->filters)[i]));
    }
    return Value(static_cast<Object*>(list));
  }
  const int mode = o ? static_cast<int>(o->blend) : 0;
  return vm.Str(kModeNames[mode >= 0 && mode < kModes ? mode : 0]);
}

Value LookSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  DisplayObject* o = ObjectOfClip(ClipOf(self));
  if (!o) return {};
  const Value v = Arg(a, n, 0);
  if (Magic(f) == kCache) {
    o->cacheAsBitmap = vm.ToBoolean(v);
    return {};
  }
  if (Magic(f) == kFilters) {
    Object* list = v.AsObject();
    if (!list) return {};
    std::vector<Filter> filters;
    const double length = vm.ToNumber(vm.Get(list, "length"));
    const std::size_t count = length > 0 ? static_cast<std::size_t>(std::min(length, 1024.0)) : 0;
    vm.Spend(static_cast<std::int64_t>(count));
    for (std::size_t i = 0; i < count; ++i)
      if (auto filter = FilterFromScript(vm.Get(list, std::to_string(i)))) filters.push_back(std::move(*filter));
    if (filters.empty())
      o->filters.reset();
    else
      o->filters = std::make_shared<const std::vector<Filter>>(std::move(filters));
    return {};
  }
  int mode = -1;
  if (v.IsNullish()) {
    mode = 1;
  } else if (v.IsNumber()) {
    if (std::isfinite(v.n)) mode = static_cast<int>(static_cast<std::uint8_t>(static_cast<std::int64_t>(std::trunc(std::fmod(v.n, 4294967296.0)))));
    if (mode < 1 || mode >= kModes) mode = -1;
  } else if (v.IsString()) {
    for (int i = 1; i < kModes; ++i)
      if (v.s->text == kModeNames[i]) mode = i;
  }
  if (mode > 0) o->blend = static_cast<BlendMode>(mode == 1 ? 0 : mode);
  return {};
}

}  // namespace

void InstallClipLook(Vm& vm, Object* clipProto) {
  Getter(vm, clipProto, "blendMode", LookGet, LookSet, kBlend);
  Getter(vm, clipProto, "cacheAsBitmap", LookGet, LookSet, kCache);
  Getter(vm, clipProto, "filters", LookGet, LookSet, kFilters);
}

}  // namespace zodi::swf
