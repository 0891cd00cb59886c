// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question set on screen. TQuestionsPanel is the scrolling area of one
// set: its question panels are stacked from the bottom of an inner panel that
// moves up as they grow, with a scroll bar once they are taller than the
// area. TQuestionPanel is one question: its text, its answers as buttons,
// and once answered the verdict ("CORRECTO" / "INCORRECTO"), the answer given
// and the explanation. Five seconds (on the player's clock) after an answer
// the next question appears below; five seconds after the last answer the set
// reports that it is done. Wrong answers are shown, never counted.
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"

class QLabel;
class QScrollBar;

namespace zodi {

class TInteractivityQuestion;
class TQuestionsInteractivity;
class TQuestionsPanel;

// One answer. The caption is shown literally (an "&" is no accelerator) and
// wrapped over several lines when the button is narrower than it.
class TAnswerButton : public QPushButton {
 public:
  TAnswerButton(const QString& caption, QWidget* parent);
  // What the learner sees (text() holds it with every "&" doubled).
  const QString& Caption() const { return caption_; }
  // The stored answer's leading digit: 1 is right; -1 when it has none.
  int Tag = -1;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

class TQuestionPanel : public QWidget {
 public:
  // Hidden, on `inner`, as wide as it; its height is what the question and
  // its answers need.
  TQuestionPanel(TQuestionsPanel& owner, QWidget* inner, const TInteractivityQuestion& question);
  ~TQuestionPanel() override;

  TQuestionsPanel* QuestionsPanel;
  const TInteractivityQuestion* Question;
  // Fired once, five seconds after the answer.
  std::function<void(TQuestionPanel& sender)> OnAnswered;
  QLabel* QuestionLabel;

  const std::vector<TAnswerButton*>& Buttons() const { return buttons_; }
  // Present once answered.
  QLabel* VerdictLabel() const { return verdict_; }
  QLabel* FeedbackLabel() const { return feedback_; }
  bool Answered() const { return verdict_ != nullptr; }
  // AnswerTimer: runs from the answer until OnAnswered.
  bool AnswerTimerRunning() const { return static_cast<bool>(answerTimer_); }

  // The answer step for one of this panel's buttons (what its click runs).
  void Answer(TAnswerButton& button);
  // Starts the five-second step without an answer (a question that has no
  // answers to click).
  void StartAnswerTimer();

 private:
  void AnswerTimerFired();

  std::vector<TAnswerButton*> buttons_;
  QLabel* verdict_ = nullptr;
  QLabel* feedback_ = nullptr;
  std::unique_ptr<IOneShot> answerTimer_;
};

class TQuestionsPanel : public QWidget {
 public:
  // Borderless and transparent on `parent` (the course area). The set is
  // not owned and must outlive the panel.
  TQuestionsPanel(QWidget* parent, TQuestionsInteractivity& interactivity);
  ~TQuestionsPanel() override;

  TQuestionsInteractivity* Interactivity;
  // Fired when the last question has been answered (five seconds after the
  // answer); at once, from the event loop, for a set without questions.
  std::function<void()> OnDone;
  // The loading window while Start builds the panels: 0 first, then
  // i ÷ n × 100 rounded before question i, and -1 when building ends.
  std::function<void(int percent)> OnLoadingProgress;

  QWidget* InnerPanel;
  // One panel per question, in order; children of InnerPanel.
  std::vector<TQuestionPanel*> Panels;
  QScrollBar* ScrollBar;

  // Builds the question panels and shows the first one. Starting again
  // builds them afresh.
  void Start();
  // Question panels shown so far.
  int ShownCount() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TQuestionPanel;
  void NextQuestion(TQuestionPanel& answered);
  void ShowPanel(TQuestionPanel& panel);
  // InnerPanel grows by `delta` with its bottom edge kept.
  void GrowInner(int delta);
  void UpdateScrollBar();
  void FreePanels();
  void SyncLayout();

  std::unique_ptr<IOneShot> emptyDone_;
  QSize laidOut_;
};

}  // namespace zodi
