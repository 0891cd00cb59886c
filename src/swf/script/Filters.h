// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// flash.filters for scripts: BitmapFilter and its subclasses (blur, drop
// shadow, glow, bevel, gradient glow and bevel, colour matrix, convolution,
// displacement map). A filter object keeps its settings in a FilterCell out
// of scripts' reach; its properties read and coerce them, clone copies
// them. Clips' `filters` turn such objects into the filters the renderer
// draws (swf/file/SwfFilters) and back.
#include <optional>
#include <vector>

#include "swf/avm1/Vm.h"
#include "swf/file/SwfFilters.h"

namespace zodi::swf {

// flash.filters.*.
void InstallFilters(avm1::Vm& vm);

// The filter a script object stands for (nullopt for anything else, and
// for the filters the renderer has no picture of: displacement maps).
std::optional<Filter> FilterFromScript(const avm1::Value& v);
// Whether `v` is a filter object of any class.
bool IsScriptFilter(const avm1::Value& v);
// A new script object of a filter (of its class).
avm1::Value FilterToScript(avm1::Vm& vm, const Filter& f);
// A copy of a filter object (undefined for anything else).
avm1::Value CloneScriptFilter(avm1::Vm& vm, const avm1::Value& v);

}  // namespace zodi::swf
