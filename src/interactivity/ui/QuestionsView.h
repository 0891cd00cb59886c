// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question-set kind for the lesson player: the question-set panel on the
// course area, started with the scene's media; the panel's done event is the
// player's ReportTaskDone.
#include <QPointer>

#include "interactivity/ui/KindView.h"
#include "interactivity/ui/QuestionsPanel.h"

namespace zodi {

class TQuestionsInteractivity;

class TQuestionsView : public TKindView {
 public:
  // `questions` is the scene's working copy; it must outlive the view.
  TQuestionsView(IInteractivityViewer& viewer, TQuestionsInteractivity& questions);
  ~TQuestionsView() override;

  // Index 0: the panel at left 0, top 110, width = the course area's client
  // width - 80, height = its client height - 110.
  void CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) override;
  // Builds the question panels and shows the first question.
  void StartMedia() override;
  void Clear() override;

  TQuestionsPanel* Panel() const { return panel_; }
  // Passed on to the panel when it is made (the loading window's progress).
  std::function<void(int percent)> OnLoadingProgress;

 private:
  TQuestionsInteractivity& questions_;
  QPointer<TQuestionsPanel> panel_;
};

}  // namespace zodi
