// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The views of the kinds in which the learner types or chooses a value: list
// (4), number (5), text (6), typing prompt (7) and multi editor (9).
#include <memory>

#include "interactivity/ui/KindView.h"

namespace zodi {

class TInteractivity;

// The view for the interactivity's kind, nullptr for the other kinds. The
// interactivity (the player's working copy) must outlive the view.
std::unique_ptr<TKindView> CreateTypingKindView(TInteractivity& interactivity, IInteractivityViewer& viewer);

}  // namespace zodi
