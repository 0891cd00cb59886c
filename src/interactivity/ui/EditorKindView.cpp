// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/EditorKindView.h"

#include "interactivity/ui/NumberEdit.h"
#include "platform/Clock.h"
#include "platform/Pointer.h"
#include "qtglue/QtAnsi.h"

namespace zodi {

// ---- shared part

TEditorKindView::TEditorKindView(TEditorInteractivity& data, IInteractivityViewer& viewer)
    : TKindView(viewer), data_(data) {}

TEditorKindView::~TEditorKindView() { TEditorKindView::Clear(); }

void TEditorKindView::FinishSetup() {
  if (control_) control_->setFocus(Qt::OtherFocusReason);
}

bool TEditorKindView::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (!data_.KeyConfirms(key, shift)) return false;
  key = 0;
  Judge();
  return true;
}

void TEditorKindView::ScreenItemClick(const AnsiString& screenName, const AnsiString& option) {
  if (data_.OptionConfirms(screenName, option)) Judge();
}

void TEditorKindView::Clear() {
  events_.reset();
  if (auto* number = dynamic_cast<TNumberEdit*>(control_.data())) number->OnChange = nullptr;
  delete control_.data();
}

void TEditorKindView::Judge() {
  if (reported_ || demonstrating_) return;  // the task is done, or being shown
  if (ValueIsRight())
    ReportCorrect();
  else
    viewer_.RegisterWrongAttempt();
}

void TEditorKindView::ValueChanged() {
  if (reported_ || demonstrating_) return;
  if (data_.ImmediateJudgement() && ValueIsRight()) ReportCorrect();
}

void TEditorKindView::ReportCorrect() {
  if (reported_) return;
  reported_ = true;
  viewer_.PostCorrect();
}

// ---- list

TListKindView::TListKindView(TListInteractivity& data, IInteractivityViewer& viewer)
    : TEditorKindView(data, viewer), list_(data) {}

void TListKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  auto* list = new QListWidget(courseArea);
  list->setFrameShape(QFrame::NoFrame);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setGeometry(BoxGeometry(list_.Left, list_.Top, list_.Right, list_.Bottom, 1));
  ApplyFontRecord(list, list_.Font, false);  // the record's background colour is not used
  for (const AnsiString& item : list_.Items) list->addItem(AnsiToQ(item));
  // A click, or the selection moved with the keys, is a click on the list.
  QObject::connect(list, &QListWidget::itemSelectionChanged, events_.get(), [this] { Clicked(); });
  QObject::connect(list, &QListWidget::itemClicked, events_.get(), [this] { Clicked(); });
  list->show();
  control_ = list;
  indexed.push_back(list);
}

int TListKindView::SelectedIndex() const {
  const QListWidget* list = List();
  if (!list) return -1;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

bool TListKindView::ValueIsRight() const { return list_.IsRight(SelectedIndex()); }

void TListKindView::Clicked() {
  if (anyClickIsRight_)
    ReportCorrect();
  else
    ValueChanged();
}

bool TListKindView::ShowSolution() {
  QListWidget* list = List();
  if (!list) return true;
  anyClickIsRight_ = true;
  QRect line = list->geometry();  // no such line: the whole list
  if (QListWidgetItem* item = list->item(list_.CorrectIndex)) {
    list->scrollToItem(item);
    line = list->visualItemRect(item).translated(list->viewport()->mapTo(list, QPoint(0, 0)) + list->pos());
  }
  const TBox box = RectBox(line);
  viewer_.ShowHighlightFrame(box, kSolutionFrameColour, AnsiString());
  viewer_.ClipCursorToRect(TBox{box.Left + 3, box.Top + 2, box.Right - 3, box.Bottom - 2});
  return true;
}

// ---- number and text

bool TEditValueKindView::KeyPress(char& ch) {
  if (!IsConsumedControlChar(ch)) return false;
  ch = 0;
  return true;
}

bool TEditValueKindView::DemonstrateTyping(const AnsiString& text, int pauseMs) {
  QLineEdit* edit = Edit();
  if (!edit || reported_) return true;
  const auto alive = guard_.Token();
  demonstrating_ = true;
  viewer_.ShowHighlightFrame(WidgetBox(edit), kSolutionFrameColour, AnsiString());
  Pointer().SetHidden(true);
  const bool typed = TypeIntoEdit(edit, text, pauseMs, true, alive);
  if (typed) Clock().Pause(3000);
  Pointer().SetHidden(false);
  if (!*alive) return true;  // the scene went away meanwhile
  demonstrating_ = false;
  ReportCorrect();
  return true;
}

TNumEditorKindView::TNumEditorKindView(TNumEditorInteractivity& data, IInteractivityViewer& viewer)
    : TEditValueKindView(data, viewer), num_(data) {}

void TNumEditorKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  TNumberEdit* edit = MakeNumberEdit(courseArea, BoxGeometry(num_.Left, num_.Top, num_.Right, num_.Bottom),
                                     num_.Font, num_.DisplayFormat);
  edit->SetValue(0);
  edit->OnChange = [this] { ValueChanged(); };
  control_ = edit;
  indexed.push_back(edit);
}

TNumberEdit* TNumEditorKindView::NumberEdit() const { return dynamic_cast<TNumberEdit*>(control_.data()); }

bool TNumEditorKindView::ValueIsRight() const {
  const TNumberEdit* edit = NumberEdit();
  return edit && num_.IsRight(edit->Value());
}

bool TNumEditorKindView::ShowSolution() {
  return DemonstrateTyping(DemonstrationText(num_.DisplayFormat, num_.CorrectValue), 600);
}

TTextEditorKindView::TTextEditorKindView(TTextEditorInteractivity& data, IInteractivityViewer& viewer)
    : TEditValueKindView(data, viewer), text_(data) {}

void TTextEditorKindView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  QLineEdit* edit =
      MakeTextEdit(courseArea, BoxGeometry(text_.Left, text_.Top, text_.Right, text_.Bottom), text_.Font);
  QObject::connect(edit, &QLineEdit::textChanged, events_.get(), [this] { ValueChanged(); });
  control_ = edit;
  indexed.push_back(edit);
}

bool TTextEditorKindView::ValueIsRight() const {
  const QLineEdit* edit = Edit();
  return edit && text_.IsRight(QToAnsi(edit->text()));
}

bool TTextEditorKindView::ShowSolution() { return DemonstrateTyping(text_.CorrectText, 100); }

}  // namespace zodi
