// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The TextField.StyleSheet class (movies of version 7 on): styles by name
// (a tag such as "p", a class such as ".note") set by setStyle or parsed from
// CSS text by parseCSS, read back as copies by getStyle, listed by
// getStyleNames, removed by clear; transform turns a style into a
// TextFormat. A field whose styleSheet is one formats the tags of its
// htmlText by the sheet's styles.
#include <optional>
#include <string>
#include <vector>

#include "swf/stage/FieldText.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class TextFields;

// The formats of the styles of a style sheet, as a field applies them.
struct SheetStyle {
  std::string name;  // as set: "p", ".note"
  FormatPatch format;
  std::optional<std::string> display;  // "block", "inline" or "none" when the style gives one
};

// The styles of `sheet` when it is a style sheet (none otherwise).
std::vector<SheetStyle> SheetStyles(avm1::Vm& vm, const avm1::Value& sheet);

// TextField.StyleSheet on the TextField constructor `textField`.
void InstallStyleSheet(avm1::Vm& vm, TextFields& fields, avm1::Object* textField);

}  // namespace zodi::swf
