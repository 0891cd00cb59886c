// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The multi editor (kind 9) on screen: a chain of text and number fields
// filled one after the other over the course area. Only the current field
// takes input; a field filled right (and confirmed, when its keys or the
// option ask for it) is locked and the next one is shown. The view judges,
// counts wrong confirmations against the scene's attempt limit and handles
// the time-out itself, restarting the player's time limit after each field.
//
// The fields lie on an own panel that covers the course area but lets the
// pointer through everywhere outside its fields and lock panels, so that an
// interactive screen of the scene stays under the fields and can still be
// used to choose the confirmation option.
#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

#include "interactivity/MultiEditor.h"
#include "interactivity/ui/EditorControls.h"
#include "interactivity/ui/KindView.h"

namespace zodi {

class TMultiEditorKindView : public TKindView {
 public:
  TMultiEditorKindView(TMultiEditorInteractivity& data, IInteractivityViewer& viewer);
  ~TMultiEditorKindView() override;

  // Binds the interactivity's OnDone (the player's correct action),
  // OnIncorrect (a wrong attempt) and OnTimeOut (TimeOut below); with fields,
  // builds the own panel (the one indexed control) and shows the first
  // field with the focus. A chain without fields builds nothing.
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  // The current field's keys (the last keys for the last field, the step
  // keys otherwise) are consumed and judge it: right completes it; wrong is
  // counted, and at the scene's attempt limit the view reports the attempts
  // exhausted itself, otherwise the player counts a wrong attempt.
  bool KeyDown(std::uint16_t& key, TShiftState shift) override;
  // Control characters other than backspace are consumed.
  bool KeyPress(char& ch) override;
  // On the last field only: the confirmation option judges it.
  void ScreenItemClick(const AnsiString& screenName, const AnsiString& option) override;
  // Demonstrates the current field and leaves the chain waiting: a field
  // that needs no confirmation is completed; one that does is locked with its
  // right value until the learner confirms it (or the time limit completes
  // it). Always false: the chain reports the correct action itself.
  bool ShowSolution() override;
  void Clear() override;

  // The time limit ran out: reports it, puts the right value into the
  // current field and completes that field (once).
  void TimeOut();

  QWidget* Panel() const { return panel_; }
  int CurrentIndex() const { return current_; }
  // The field's control, nullptr before the field was shown.
  QLineEdit* FieldControl(int index) const;
  // The lock over a locked field, nullptr when it is not locked.
  QWidget* LockPanel(int index) const;
  bool Completed(int index) const;
  bool Done() const { return done_; }
  bool FieldIsRight(int index) const;

 private:
  struct Field {
    QPointer<QLineEdit> control;
    QPointer<QWidget> lock;
    bool completed = false;
  };

  void ShowField(int index);
  void FieldChanged(int index);
  void Complete(int index);
  void Lock(int index);
  void PutRightValue(int index);
  bool Demonstrate(int index);
  void UpdatePanelMask();
  std::int32_t ErrorLimit() const;

  TMultiEditorInteractivity& data_;
  QPointer<QWidget> panel_;
  std::vector<Field> fields_;
  int current_ = -1;
  bool done_ = false;
  bool demonstrating_ = false;
  bool bound_ = false;
  std::unique_ptr<QObject> events_ = std::make_unique<QObject>();
  TLifeGuard guard_;
};

}  // namespace zodi
