// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/Interactivity.h"

#include "interactivity/DragDropVideo.h"
#include "interactivity/EditorKinds.h"
#include "interactivity/MultiEditor.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/Questions.h"
#include "interactivity/TextWrite.h"

namespace zodi {

void TInteractivity::DoCorrect() {
  if (OnCorrect) OnCorrect(*this);
}

void TInteractivity::DoIncorrect() {
  if (OnIncorrect) OnIncorrect(*this);
}

void TInteractivity::SaveToStream(MemoryStream&) const {}
void TInteractivity::LoadFromStream(MemoryStream&) {}
void TInteractivity::Assign(const TInteractivity&) {}
void TInteractivity::ScreenItemClick(const AnsiString&, const AnsiString&) {}
void TInteractivity::KeyDown(std::uint16_t&, TShiftState) {}
void TInteractivity::KeyPress(char&) {}

Json TInteractivity::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Class", Json(ClassName()));
  return j;
}

std::unique_ptr<TInteractivity> CreateInteractivity(int kind) {
  switch (kind) {
    case kNoInteractivity: return std::make_unique<TNoInteractivity>();
    case kControlInteractivity: return std::make_unique<TControlInteractivity>();
    case kClicInteractivity: return std::make_unique<TClicInteractivity>();
    case kTwoClicInteractivity: return std::make_unique<TTwoClicInteractivity>();
    case kListInteractivity: return std::make_unique<TListInteractivity>();
    case kNumEditorInteractivity: return std::make_unique<TNumEditorInteractivity>();
    case kTextEditorInteractivity: return std::make_unique<TTextEditorInteractivity>();
    case kTextWriteInteractivity: return std::make_unique<TTextWriteInteractivity>();
    case kQuestionsInteractivity: return std::make_unique<TQuestionsInteractivity>();
    case kMultiEditorInteractivity: return std::make_unique<TMultiEditorInteractivity>();
    case kKeyPressInteractivity: return std::make_unique<TKeyPressInteractivity>();
    case kDragAndDropVideoInteractivity: return std::make_unique<TDragAndDropVideoInteractivity>();
    default: return nullptr;
  }
}

int InteractivityKind(const TInteractivity& interactivity) { return interactivity.Kind(); }

namespace interactivity_detail {
std::size_t CheckCount(const MemoryStream& s, std::int64_t count, std::size_t minRecordBytes) {
  return s.RequireCount(count, minRecordBytes, kInvalidCountMessage);
}
}  // namespace interactivity_detail

}  // namespace zodi
