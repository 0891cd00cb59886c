// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/KindViews.h"

#include "interactivity/DragDropVideo.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/Questions.h"
#include "interactivity/ui/DragDropView.h"
#include "interactivity/ui/QuestionsView.h"
#include "interactivity/ui/TypingKindViews.h"
#include "lesson/LessonDocument.h"
#include "player/GlossaryWindows.h"
#include "player/LessonViewer.h"
#include "player/PointerKindViews.h"

namespace zodi {

std::unique_ptr<TKindView> CreateKindView(TfrmLessonViewer& viewer, TInteractivity& interactivity) {
  switch (interactivity.Kind()) {
    case kControlInteractivity:
      return std::make_unique<TControlKindView>(viewer, static_cast<TControlInteractivity&>(interactivity));
    case kClicInteractivity:
      return std::make_unique<TClicKindView>(viewer, static_cast<TClicInteractivity&>(interactivity));
    case kTwoClicInteractivity:
      return std::make_unique<TTwoClicKindView>(viewer, static_cast<TTwoClicInteractivity&>(interactivity));
    case kQuestionsInteractivity:
      return std::make_unique<TQuestionsView>(viewer, static_cast<TQuestionsInteractivity&>(interactivity));
    case kDragAndDropVideoInteractivity:
      return std::make_unique<TDragDropVideoView>(viewer,
                                                  static_cast<TDragAndDropVideoInteractivity&>(interactivity));
    default:
      // The list, number and text editors, the typing prompt and the multi
      // editor; nullptr for the kinds the player handles alone.
      return CreateTypingKindView(interactivity, viewer);
  }
}

void DefaultGlossaryEntryWindow(TfrmLessonViewer& viewer, int entryIndex) {
  if (viewer.Leccion) TfrmGlosarioShow::ShowEntry(&viewer, *viewer.Leccion, entryIndex);
}

void DefaultGlossarySearchWindow(TfrmLessonViewer& viewer) {
  if (viewer.Leccion && viewer.Leccion->Glossary.Count() > 0) TfrmGlosarySearch::Run(&viewer, *viewer.Leccion);
}

}  // namespace zodi
