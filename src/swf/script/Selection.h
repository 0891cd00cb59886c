// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Selection object for scripts (getFocus, setFocus, getBeginIndex,
// getEndIndex, getCaretIndex, setSelection, and listeners that hear
// onSetFocus), over the focus the movie's text fields keep.
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class TextFields;

// The global Selection, which `fields` keeps to broadcast to.
void InstallSelection(avm1::Vm& vm, TextFields& fields);

}  // namespace zodi::swf
