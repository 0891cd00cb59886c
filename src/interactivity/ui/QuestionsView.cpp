// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/QuestionsView.h"

#include "interactivity/Questions.h"

namespace zodi {

TQuestionsView::TQuestionsView(IInteractivityViewer& viewer, TQuestionsInteractivity& questions)
    : TKindView(viewer), questions_(questions) {}

TQuestionsView::~TQuestionsView() { Clear(); }

void TQuestionsView::CreateControls(QWidget* courseArea, std::vector<QWidget*>& indexed) {
  Clear();
  panel_ = new TQuestionsPanel(courseArea, questions_);
  const QRect client = courseArea->contentsRect();
  panel_->setGeometry(0, 110, std::max(client.width() - 80, 0), std::max(client.height() - 110, 0));
  panel_->OnDone = [this] { viewer_.ReportTaskDone(); };
  panel_->OnLoadingProgress = OnLoadingProgress;
  panel_->show();
  indexed.push_back(panel_);
}

void TQuestionsView::StartMedia() {
  if (panel_) panel_->Start();
}

void TQuestionsView::Clear() { delete panel_.data(); }

}  // namespace zodi
