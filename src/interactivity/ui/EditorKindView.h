// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list (kind 4), number (kind 5) and text (kind 6) editors on screen.
// Each view builds its control at the stored box, judges what the learner
// enters and shows the solution; outcomes go to the player through the
// viewer. The value is confirmed by either of two keys, by an option chosen
// on an interactive screen, or, when none is configured, judged the moment
// it becomes right. A view reports the correct action at most once.
#include <QListWidget>
#include <QPointer>
#include <memory>

#include "interactivity/EditorKinds.h"
#include "interactivity/ui/EditorControls.h"
#include "interactivity/ui/KindView.h"

namespace zodi {

class TNumberEdit;

class TEditorKindView : public TKindView {
 public:
  TEditorKindView(TEditorInteractivity& data, IInteractivityViewer& viewer);
  ~TEditorKindView() override;

  // The control gets the keyboard focus.
  void FinishSetup() override;
  // A confirmation key (either configured name, exact shift state) is
  // consumed and judges the value: right is correct, otherwise a wrong
  // attempt. Other keys go on.
  bool KeyDown(std::uint16_t& key, TShiftState shift) override;
  // The confirmation option of the confirmation screen judges the value.
  void ScreenItemClick(const AnsiString& screenName, const AnsiString& option) override;
  // Frees the control.
  void Clear() override;

  QWidget* Control() const { return control_; }
  // The correct action has been reported.
  bool Reported() const { return reported_; }
  // Whether the current value is right.
  virtual bool ValueIsRight() const = 0;

 protected:
  void Judge();
  // The value changed: judged at once when no confirmation is configured.
  void ValueChanged();
  void ReportCorrect();

  TEditorInteractivity& data_;
  QPointer<QWidget> control_;
  // The receiving side of the control's signals; gone before the control
  // is freed, so that nothing reaches a view being destroyed.
  std::unique_ptr<QObject> events_ = std::make_unique<QObject>();
  bool reported_ = false;
  bool demonstrating_ = false;
  TLifeGuard guard_;
};

// Kind 4: a list box without border, one pixel larger than the box each way.
class TListKindView : public TEditorKindView {
 public:
  TListKindView(TListInteractivity& data, IInteractivityViewer& viewer);

  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  // Frames the right line (the whole list when CorrectIndex names no line),
  // confines the pointer inside it and takes any click as correct.
  bool ShowSolution() override;
  bool ValueIsRight() const override;

  QListWidget* List() const { return qobject_cast<QListWidget*>(control_.data()); }
  // The selected line, -1 when none.
  int SelectedIndex() const;

 private:
  void Clicked();
  const TListInteractivity& list_;
  bool anyClickIsRight_ = false;
};

// Kinds 5 and 6: a single-line edit. Typed control characters other than
// backspace never reach it.
class TEditValueKindView : public TEditorKindView {
 public:
  using TEditorKindView::TEditorKindView;
  bool KeyPress(char& ch) override;
  QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(control_.data()); }

 protected:
  // Frames the edit, hides the pointer, types `text` with `pauseMs` per
  // character, waits 3 seconds, shows the pointer and reports correct.
  bool DemonstrateTyping(const AnsiString& text, int pauseMs);
};

class TNumEditorKindView : public TEditValueKindView {
 public:
  TNumEditorKindView(TNumEditorInteractivity& data, IInteractivityViewer& viewer);
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  bool ShowSolution() override;
  bool ValueIsRight() const override;
  TNumberEdit* NumberEdit() const;

 private:
  const TNumEditorInteractivity& num_;
};

class TTextEditorKindView : public TEditValueKindView {
 public:
  TTextEditorKindView(TTextEditorInteractivity& data, IInteractivityViewer& viewer);
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  bool ShowSolution() override;
  bool ValueIsRight() const override;

 private:
  const TTextEditorInteractivity& text_;
};

}  // namespace zodi
