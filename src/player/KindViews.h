// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-screen side of each interactivity kind, made by the player for the
// scene being shown (nullptr for the kinds the player handles alone), and
// the glossary windows it opens.
#include <memory>

namespace zodi {

class TInteractivity;
class TKindView;
class TfrmLessonViewer;

std::unique_ptr<TKindView> CreateKindView(TfrmLessonViewer& viewer, TInteractivity& interactivity);

// The glossary windows as the player opens them: the entry window for the
// glossary entry at `entryIndex`, and the search window.
void DefaultGlossaryEntryWindow(TfrmLessonViewer& viewer, int entryIndex);
void DefaultGlossarySearchWindow(TfrmLessonViewer& viewer);

}  // namespace zodi
