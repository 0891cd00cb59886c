// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer kinds on screen: an option of an interactive screen (with its
// guided path), a click in a box, and clicks in two boxes.
#include <QPointer>

#include "interactivity/PointerKinds.h"
#include "interactivity/ui/KindView.h"
#include "player/ClickBoxes.h"

namespace zodi {

class TfrmLessonViewer;
class TInteractiveForm;

class TControlKindView : public TKindView {
 public:
  TControlKindView(TfrmLessonViewer& viewer, TControlInteractivity& data);
  void ScreenItemClick(const AnsiString& screenName, const AnsiString& option) override;
  bool ShowSolution() override;

 private:
  TInteractiveForm* FindScreen() const;
  void Guide();
  TfrmLessonViewer& player_;
  TControlInteractivity& data_;
  QPointer<TInteractiveForm> screen_;
  int step_ = 0;
};

class TClicKindView : public TKindView {
 public:
  TClicKindView(TfrmLessonViewer& viewer, TClicInteractivity& data);
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  bool ShowSolution() override;
  void Clear() override;

 private:
  TClicInteractivity& data_;
  QPointer<TClickLayer> miss_;
  QPointer<TClickLayer> box_;
};

class TTwoClicKindView : public TKindView {
 public:
  TTwoClicKindView(TfrmLessonViewer& viewer, TTwoClicInteractivity& data);
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  bool ShowSolution() override;
  void Clear() override;

 private:
  void BoxClick(int index);
  TTwoClicInteractivity& data_;
  QPointer<TClickLayer> miss_;
  QPointer<TClickLayer> boxes_[2];
};

}  // namespace zodi
