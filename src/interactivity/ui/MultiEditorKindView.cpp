// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/MultiEditorKindView.h"

#include <QRegion>

#include "interactivity/InteractivityViewer.h"
#include "interactivity/ui/NumberEdit.h"
#include "lesson/LessonDocument.h"
#include "platform/Clock.h"
#include "platform/Pointer.h"
#include "qtglue/QtAnsi.h"

namespace zodi {

namespace {
const TMultiEditorInteractivityText* AsText(const TMultiEditorInteractivityEditor* e) {
  return dynamic_cast<const TMultiEditorInteractivityText*>(e);
}
const TMultiEditorInteractivityNum* AsNum(const TMultiEditorInteractivityEditor* e) {
  return dynamic_cast<const TMultiEditorInteractivityNum*>(e);
}
}  // namespace

TMultiEditorKindView::TMultiEditorKindView(TMultiEditorInteractivity& data, IInteractivityViewer& viewer)
    : TKindView(viewer), data_(data) {}

TMultiEditorKindView::~TMultiEditorKindView() { TMultiEditorKindView::Clear(); }

std::int32_t TMultiEditorKindView::ErrorLimit() const {
  const designer::TEscena* scene = viewer_.CurrentScene();
  return scene ? scene->ErrorLimit : 0;
}

void TMultiEditorKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  bound_ = true;
  data_.ErrorCount = 0;
  data_.OnDone = [this](TInteractivity&) { viewer_.PostCorrect(); };
  data_.OnIncorrect = [this](TInteractivity&) { viewer_.RegisterWrongAttempt(); };
  data_.OnTimeOut = [this](TInteractivity&) { TimeOut(); };
  if (data_.Editors.empty() || !courseArea) return;
  fields_.assign(data_.Editors.size(), Field{});
  auto* panel = new QWidget(courseArea);  // transparent and borderless: it paints nothing
  panel->setGeometry(courseArea->rect());
  panel->show();
  panel->raise();
  panel_ = panel;
  indexed.push_back(panel);
  ShowField(0);
}

QLineEdit* TMultiEditorKindView::FieldControl(int index) const {
  return index >= 0 && index < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(index)].control
                                                                 : nullptr;
}

QWidget* TMultiEditorKindView::LockPanel(int index) const {
  return index >= 0 && index < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(index)].lock
                                                                : nullptr;
}

bool TMultiEditorKindView::Completed(int index) const {
  return index >= 0 && index < static_cast<int>(fields_.size()) && fields_[static_cast<std::size_t>(index)].completed;
}

void TMultiEditorKindView::ShowField(int index) {
  const TMultiEditorInteractivityEditor* e = data_.GetEditor(index);
  if (!e || !panel_) return;
  const QRect geometry = BoxGeometry(e->Left, e->Top, e->Right, e->Bottom);
  QLineEdit* edit = nullptr;
  if (const auto* num = AsNum(e)) {
    TNumberEdit* n = MakeNumberEdit(panel_, geometry, e->Font, num->DisplayFormat);
    n->OnChange = [this, index] { FieldChanged(index); };
    edit = n;
  } else {
    edit = MakeTextEdit(panel_, geometry, e->Font);
    QObject::connect(edit, &QLineEdit::textChanged, events_.get(), [this, index] { FieldChanged(index); });
  }
  fields_[static_cast<std::size_t>(index)].control = edit;
  current_ = index;
  edit->setFocus(Qt::OtherFocusReason);
  if (AsNum(e)) edit->setText(QString());  // a number field starts empty once it has the focus
  UpdatePanelMask();
  if (QWidget* area = panel_->parentWidget()) area->update();
}

bool TMultiEditorKindView::FieldIsRight(int index) const {
  const TMultiEditorInteractivityEditor* e = data_.GetEditor(index);
  const QLineEdit* edit = FieldControl(index);
  if (!e || !edit) return false;
  if (const auto* text = AsText(e)) return text->IsRight(QToAnsi(edit->text()));
  if (const auto* num = AsNum(e)) {
    const auto* n = dynamic_cast<const TNumberEdit*>(edit);
    return n && num->IsRight(n->Value());
  }
  return false;
}

void TMultiEditorKindView::FieldChanged(int index) {
  if (index != current_ || demonstrating_ || done_ || Completed(index)) return;
  if (FieldIsRight(index) && !data_.ConfirmationNeeded(index)) Complete(index);
}

void TMultiEditorKindView::Lock(int index) {
  Field& f = fields_[static_cast<std::size_t>(index)];
  if (!f.control || f.lock || !panel_) return;
  f.control->setFocusPolicy(Qt::NoFocus);  // out of the tab order
  f.control->setReadOnly(true);
  auto* lock = new QWidget(panel_);  // keeps the pointer away from the field
  lock->setGeometry(f.control->geometry());
  lock->show();
  lock->raise();
  f.lock = lock;
  UpdatePanelMask();
}

void TMultiEditorKindView::Complete(int index) {
  if (Completed(index) || done_) return;
  fields_[static_cast<std::size_t>(index)].completed = true;
  data_.ErrorCount = 0;
  viewer_.RestartTimeLimit();
  if (!data_.IsLast(index)) {
    Lock(index);
    ShowField(index + 1);
    return;
  }
  done_ = true;
  if (panel_)
    if (QWidget* focused = panel_->window()->focusWidget()) focused->clearFocus();
  if (data_.OnDone) data_.OnDone(data_);
}

void TMultiEditorKindView::UpdatePanelMask() {
  if (!panel_) return;
  QRegion region;
  for (const Field& f : fields_) {
    if (f.control) region += f.control->geometry();
    if (f.lock) region += f.lock->geometry();
  }
  // An empty region would mean no mask at all: keep one pixel outside.
  panel_->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

bool TMultiEditorKindView::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (current_ < 0 || done_ || !data_.KeyConfirms(current_, key, shift)) return false;
  key = 0;
  if (demonstrating_) return true;
  if (FieldIsRight(current_)) {
    Complete(current_);
  } else if (data_.CountWrongConfirmation(ErrorLimit())) {
    viewer_.PostLimitReached(false);
  } else {
    data_.DoIncorrect();
  }
  return true;
}

bool TMultiEditorKindView::KeyPress(char& ch) {
  data_.KeyPress(ch);
  return ch == 0;
}

void TMultiEditorKindView::ScreenItemClick(const AnsiString& screenName, const AnsiString& option) {
  if (current_ < 0 || done_ || demonstrating_ || !data_.OptionConfirms(current_, screenName, option)) return;
  if (FieldIsRight(current_))
    Complete(current_);
  else
    data_.DoIncorrect();
}

void TMultiEditorKindView::PutRightValue(int index) {
  const TMultiEditorInteractivityEditor* e = data_.GetEditor(index);
  QLineEdit* edit = FieldControl(index);
  if (!e || !edit) return;
  if (const auto* text = AsText(e)) edit->setText(AnsiToQ(text->CorrectText));
  if (const auto* num = AsNum(e))
    if (auto* n = dynamic_cast<TNumberEdit*>(edit)) n->SetValue(num->CorrectValue);
}

void TMultiEditorKindView::TimeOut() {
  viewer_.PostLimitReached(true);
  if (current_ < 0 || done_) return;
  const int index = current_;
  PutRightValue(index);  // may complete the field through its change handler
  Complete(index);       // otherwise now; never twice
}

bool TMultiEditorKindView::Demonstrate(int index) {
  const TMultiEditorInteractivityEditor* e = data_.GetEditor(index);
  QLineEdit* edit = FieldControl(index);
  if (!e || !edit || !panel_) return true;
  const auto alive = guard_.Token();
  Pointer().SetHidden(true);
  viewer_.ShowHighlightFrame(RectBox(edit->geometry().translated(panel_->pos())), kSolutionFrameColour,
                             AnsiString());
  Clock().Pause(500);
  const auto* num = AsNum(e);
  const AnsiString text = num ? DemonstrationText(num->DisplayFormat, num->CorrectValue) : AsText(e)->CorrectText;
  if (*alive) TypeIntoEdit(edit, text, num ? 600 : 100, false, alive);
  Pointer().SetHidden(false);
  return *alive;
}

bool TMultiEditorKindView::ShowSolution() {
  if (current_ < 0 || done_) return false;
  const int index = current_;
  demonstrating_ = true;
  const auto alive = guard_.Token();
  if (!Demonstrate(index) || !*alive) return false;  // the scene went away meanwhile
  demonstrating_ = false;
  if (!FieldControl(index)) return false;
  // A picture that writes the value other than exactly leaves the field
  // filled with the value itself.
  if (!FieldIsRight(index)) PutRightValue(index);
  viewer_.RemoveHighlightFrame();
  if (Completed(index)) return false;
  if (!data_.ConfirmationNeeded(index)) {
    Complete(index);
    return false;
  }
  // Waits for the learner's confirmation (or the time limit).
  data_.ErrorCount = 0;
  viewer_.RestartTimeLimit();
  Lock(index);
  if (QLineEdit* edit = FieldControl(index)) edit->setFocus(Qt::OtherFocusReason);
  return false;
}

void TMultiEditorKindView::Clear() {
  if (bound_) {
    data_.OnDone = nullptr;
    data_.OnIncorrect = nullptr;
    data_.OnTimeOut = nullptr;
    bound_ = false;
  }
  events_.reset();
  for (Field& f : fields_)
    if (auto* n = dynamic_cast<TNumberEdit*>(f.control.data())) n->OnChange = nullptr;
  delete panel_.data();
  fields_.clear();
  current_ = -1;
}

}  // namespace zodi
