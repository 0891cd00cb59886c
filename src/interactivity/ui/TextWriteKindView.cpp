// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/TextWriteKindView.h"

#include "interactivity/InteractivityViewer.h"
#include "lesson/LessonDocument.h"
#include "platform/Clock.h"
#include "platform/Pointer.h"

namespace zodi {

namespace {
constexpr std::uint16_t VK_SPACE = 32;
}

TTextWriteKindView::TTextWriteKindView(TTextWriteInteractivity& data, IInteractivityViewer& viewer)
    : TKindView(viewer), data_(data) {}

TTextWriteKindView::~TTextWriteKindView() { TTextWriteKindView::Clear(); }

void TTextWriteKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  auto* prompt = new TLumImageTextEdit(courseArea);
  MemoryStream form(data_.PromptData.Data());  // read from its start; the stored bytes stay as they are
  if (prompt->LoadFromStream(form) && !prompt->Background().Empty())
    prompt->resize(prompt->Background().Width(), prompt->Background().Height());
  prompt->move(data_.Left, data_.Top);
  const designer::TEscena* scene = viewer_.CurrentScene();
  prompt->ErrorLimit = scene ? scene->ErrorLimit : 0;
  prompt->OnDone = [this](TLumImageTextEdit&) {
    if (reported_) return;
    reported_ = true;
    viewer_.ReportTaskDone();
  };
  prompt->OnKeyError = [this](TLumImageTextEdit&) { viewer_.ShowIncorrectNotice(); };
  prompt->OnErrorLimit = [this](TLumImageTextEdit&) { viewer_.ShowLimitMessage(false); };
  prompt->show();
  prompt_ = prompt;
  indexed.push_back(prompt);
}

bool TTextWriteKindView::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (key != VK_SPACE) return false;
  key = 0;
  return true;
}

bool TTextWriteKindView::KeyPress(char& ch) {
  if (prompt_ && ch != 0) prompt_->KeyPress(ch);
  ch = 0;
  return true;
}

bool TTextWriteKindView::ShowSolution() {
  if (!prompt_ || reported_) return true;
  const auto alive = guard_.Token();
  viewer_.ShowHighlightFrame(WidgetBox(prompt_), kSolutionFrameColour, AnsiString());
  Pointer().SetHidden(true);
  prompt_->RevealRemaining();
  if (*alive && prompt_) Clock().Pause(3000);
  Pointer().SetHidden(false);
  if (!*alive) return true;  // the scene went away meanwhile
  reported_ = true;
  viewer_.PostCorrect();
  return true;
}

void TTextWriteKindView::Clear() {
  if (prompt_) {
    prompt_->OnDone = nullptr;
    prompt_->OnKeyError = nullptr;
    prompt_->OnErrorLimit = nullptr;
  }
  delete prompt_.data();
}

}  // namespace zodi
