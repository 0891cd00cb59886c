// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The TextFormat class for scripts, and the TextFormat objects of the
// fields' getTextFormat and getNewTextFormat, read back by setTextFormat and
// setNewTextFormat. A TextFormat holds its properties as plain values, null
// where unset.
#include <string>

#include "swf/stage/FieldText.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class TextFields;

// A TextFormat object with the patch's properties (null where unset).
avm1::Value FormatObject(avm1::Vm& vm, TextFields& fields, const FormatPatch& p, bool tabStops = true);
// A property of a TextFormat object (made by the class or FormatObject) set
// to `v` as it is, without the conversion of its setter; false when `o` is
// no TextFormat or has no such property.
bool SetFormatValue(avm1::Object* o, const std::string& name, const avm1::Value& v);
// The properties a TextFormat object sets (those not null or undefined).
FormatPatch PatchOf(avm1::Vm& vm, avm1::Object* o);

// TextFormat and its prototype (which `fields` keeps for the objects above).
void InstallTextFormat(avm1::Vm& vm, TextFields& fields);

}  // namespace zodi::swf
