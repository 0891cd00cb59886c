// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/TypingKindViews.h"

#include "interactivity/ui/EditorKindView.h"
#include "interactivity/ui/MultiEditorKindView.h"
#include "interactivity/ui/TextWriteKindView.h"

namespace zodi {

std::unique_ptr<TKindView> CreateTypingKindView(TInteractivity& interactivity, IInteractivityViewer& viewer) {
  if (auto* x = dynamic_cast<TListInteractivity*>(&interactivity)) return std::make_unique<TListKindView>(*x, viewer);
  if (auto* x = dynamic_cast<TNumEditorInteractivity*>(&interactivity))
    return std::make_unique<TNumEditorKindView>(*x, viewer);
  if (auto* x = dynamic_cast<TTextEditorInteractivity*>(&interactivity))
    return std::make_unique<TTextEditorKindView>(*x, viewer);
  if (auto* x = dynamic_cast<TTextWriteInteractivity*>(&interactivity))
    return std::make_unique<TTextWriteKindView>(*x, viewer);
  if (auto* x = dynamic_cast<TMultiEditorInteractivity*>(&interactivity))
    return std::make_unique<TMultiEditorKindView>(*x, viewer);
  return nullptr;
}

}  // namespace zodi
