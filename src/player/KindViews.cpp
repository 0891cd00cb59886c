#include "player/KindViews.h"

#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

#include "interactivity/PointerKinds.h"
#include "interactivity/ui/TypingKindViews.h"
#include "lesson/LessonDocument.h"
#include "minihtml/HtmlLabel.h"
#include "player/LessonViewer.h"
#include "player/PointerKindViews.h"
#include "qtglue/QtAnsi.h"

namespace zodi {

std::unique_ptr<TKindView> CreateKindView(TfrmLessonViewer& viewer, TInteractivity& interactivity) {
  switch (interactivity.Kind()) {
    case kControlInteractivity:
      return std::make_unique<TControlKindView>(viewer, static_cast<TControlInteractivity&>(interactivity));
    case kClicInteractivity:
      return std::make_unique<TClicKindView>(viewer, static_cast<TClicInteractivity&>(interactivity));
    case kTwoClicInteractivity:
      return std::make_unique<TTwoClicKindView>(viewer, static_cast<TTwoClicInteractivity&>(interactivity));
    default:
      // The list, number and text editors, the typing prompt and the multi
      // editor; nullptr for the kinds the player handles alone.
      return CreateTypingKindView(interactivity, viewer);
  }
}

void DefaultGlossaryEntryWindow(TfrmLessonViewer& viewer, int entryIndex) {
  if (!viewer.Leccion || entryIndex < 0 || entryIndex >= viewer.Leccion->Glossary.Count()) return;
  const auto& entry = viewer.Leccion->Glossary.GetItem(entryIndex);
  QDialog window(&viewer, Qt::Dialog | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(AnsiToQ(entry.Term));
  auto* layout = new QVBoxLayout(&window);
  auto* label = new TQzHtmlLabel2(&window);
  label->resize(460, 10);
  label->SetAutoHeight(true);
  label->SetHtml(AnsiToQ(entry.Definition));
  auto* scroll = new QScrollArea(&window);
  scroll->setWidget(label);
  layout->addWidget(scroll);
  window.resize(500, 400);
  window.exec();
}

void DefaultGlossarySearchWindow(TfrmLessonViewer& viewer) {
  if (!viewer.Leccion || viewer.Leccion->Glossary.Count() == 0) return;
  DefaultGlossaryEntryWindow(viewer, 0);
}

}  // namespace zodi
