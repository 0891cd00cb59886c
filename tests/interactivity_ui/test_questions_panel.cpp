// SPDX-License-Identifier: GPL-3.0-or-later
// The question set on screen, headless and on the fake clock: the layout of
// the question panels, the verdicts, the five-second step, scrolling, the done
// report, and sets that are damaged or empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "RecordingViewer.h"
#include "interactivity/Questions.h"
#include "interactivity/ui/QuestionsPanel.h"
#include "interactivity/ui/QuestionsView.h"
#include "platform/Fonts.h"
#include "platform/testing/FakeClock.h"
#include "qtglue/QtAnsi.h"

namespace zodi {
namespace {

struct QuestionSpec {
  const char* text;
  std::vector<const char*> answers;  // stored form, UTF-8
  const char* explanation;
};

std::unique_ptr<TQuestionsInteractivity> MakeSet(const std::vector<QuestionSpec>& specs) {
  auto set = std::make_unique<TQuestionsInteractivity>();
  for (const auto& s : specs) {
    auto& q = set->AddQuestion();
    q.QuestionText = Utf8ToCp1252(s.text);
    for (const char* a : s.answers) q.AddAnswer(Utf8ToCp1252(a));
    q.Explanation = Utf8ToCp1252(s.explanation);
  }
  return set;
}

// The player's course area with a question-set view on it.
struct Harness {
  explicit Harness(std::unique_ptr<TQuestionsInteractivity> s) : set(std::move(s)) {
    area = std::make_unique<QWidget>();
    area->resize(800, 550);
    view = std::make_unique<TQuestionsView>(viewer, *set);
    view->CreateControls(area.get(), indexed);
  }
  TQuestionsPanel& Panel() const { return *view->Panel(); }
  TQuestionPanel& Question(int i) const { return *Panel().Panels.at(static_cast<std::size_t>(i)); }
  void Click(int question, int answer) const {
    QTest::mouseClick(Question(question).Buttons().at(static_cast<std::size_t>(answer)), Qt::LeftButton);
  }

  FakeClock clock;
  test::RecordingViewer viewer;
  std::unique_ptr<TQuestionsInteractivity> set;
  std::unique_ptr<QWidget> area;
  std::unique_ptr<TQuestionsView> view;
  std::vector<QWidget*> indexed;
};

const std::vector<QuestionSpec> kThree = {
    {"¿Dónde está Guardar?", {"1Archivo", "0Edición"}, "Guardar está en el menú Archivo."},
    {"¿Qué atajo guarda?", {"0Ctrl+Z", "1Ctrl+G", "0Alt+F4"}, "Ctrl+G guarda."},
    {"¿Qué botón pone negrita?", {"0S", "1N"}, "N es negrita."},
};

TEST(QuestionsView, PanelPlacedOnTheCourseAreaAndStartedWithTheMedia) {
  Harness h(MakeSet(kThree));
  ASSERT_EQ(h.indexed.size(), 1u);
  EXPECT_EQ(h.indexed[0], h.view->Panel());
  EXPECT_EQ(h.Panel().geometry(), QRect(0, 110, 720, 440));
  EXPECT_TRUE(h.Panel().Panels.empty());  // nothing before the media start
  h.view->StartMedia();
  ASSERT_EQ(h.Panel().Panels.size(), 3u);
  EXPECT_EQ(h.Panel().ShownCount(), 1);
  EXPECT_FALSE(h.Question(0).isHidden());
  EXPECT_EQ(h.Question(0).y(), 0);
  // The inner panel holds the first question with its bottom 10 pixels above
  // the area's bottom.
  EXPECT_EQ(h.Panel().InnerPanel->height(), h.Question(0).height());
  EXPECT_EQ(h.Panel().InnerPanel->y() + h.Panel().InnerPanel->height(), 440 - 10);
  EXPECT_EQ(h.Panel().InnerPanel->x(), 30);
  EXPECT_EQ(h.Panel().InnerPanel->width(), 720 - 60);
  h.view->Clear();
  EXPECT_EQ(h.view->Panel(), nullptr);
}

TEST(QuestionsView, RightWrongRightShowsTheVerdictsAndEndsCorrectAfterTheLast) {
  Harness h(MakeSet(kThree));
  h.view->StartMedia();
  struct Step {
    int answer;
    const char* verdict;
    QColor colour;
    const char* caption;
  };
  const Step steps[] = {{0, "CORRECTO", QColor(0, 128, 0), "Archivo"},
                        {0, "INCORRECTO", QColor(255, 0, 0), "Ctrl+Z"},
                        {1, "CORRECTO", QColor(0, 128, 0), "N"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TQuestionPanel& q = h.Question(i);
    ASSERT_FALSE(q.isHidden());
    EXPECT_FALSE(q.Answered());
    const int innerBefore = h.Panel().InnerPanel->height();
    const int panelBefore = q.height();
    const int bottomBefore = h.Panel().InnerPanel->y() + innerBefore;
    h.Click(i, steps[i].answer);
    ASSERT_TRUE(q.Answered());
    EXPECT_EQ(q.VerdictLabel()->text(), QString::fromLatin1(steps[i].verdict));
    EXPECT_EQ(q.VerdictLabel()->palette().color(QPalette::WindowText), steps[i].colour);
    // Right-aligned with a 10-pixel margin, at the top.
    EXPECT_EQ(q.VerdictLabel()->x() + q.VerdictLabel()->width(), h.Panel().InnerPanel->width() - 10);
    EXPECT_EQ(q.VerdictLabel()->y(), 10);
    const QString expl = AnsiToQ(h.set->GetQuestion(i)->Explanation);
    EXPECT_EQ(q.FeedbackLabel()->text(), U8("Respondió: ") + U8(steps[i].caption) + "\n\n" + expl);
    EXPECT_EQ(q.FeedbackLabel()->y(), q.QuestionLabel->y() + q.QuestionLabel->height());
    EXPECT_EQ(q.height(), q.FeedbackLabel()->y() + q.FeedbackLabel()->height() + 10);
    // The inner panel changed by as much (the buttons' room is given back)
    // and kept its bottom edge (no scrolling yet).
    EXPECT_EQ(h.Panel().InnerPanel->y() + h.Panel().InnerPanel->height(), bottomBefore);
    EXPECT_EQ(h.Panel().InnerPanel->height() - innerBefore, q.height() - panelBefore);
    for (auto* b : q.Buttons()) EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(q.AnswerTimerRunning());

    // The next question (or the end) five seconds later, not before.
    h.clock.Advance(4999);
    EXPECT_EQ(h.Panel().ShownCount(), i + 1);
    EXPECT_EQ(h.viewer.Count("done"), 0);
    h.clock.Advance(1);
    if (i < 2) {
      EXPECT_EQ(h.Panel().ShownCount(), i + 2);
      EXPECT_EQ(h.Question(i + 1).y(), q.y() + q.height());
    }
  }
  // Wrong answers are neither counted nor reported; the set ends correct.
  EXPECT_EQ(h.viewer.events, std::vector<std::string>{"done"});
  h.clock.Advance(60000);
  EXPECT_EQ(h.viewer.Count("done"), 1);
}

TEST(QuestionsPanel, QuestionAndButtonLayout) {
  FakeClock clock;
  const std::string longCaption(120, 'W');
  auto set = MakeSet({{"Pregunta", {"1Corto", ("0" + longCaption).c_str(), "1A & B"}, "Bien."}});
  QWidget area;
  area.resize(800, 550);
  TQuestionsPanel panel(&area, *set);
  panel.setGeometry(0, 110, 720, 440);
  panel.Start();
  TQuestionPanel& q = *panel.Panels.at(0);
  EXPECT_EQ(q.width(), 660);
  EXPECT_EQ(q.QuestionLabel->geometry().topLeft(), QPoint(10, 10));
  EXPECT_EQ(q.QuestionLabel->width(), 660 - 160);
  const QFontMetrics fm(MakeFont("Arial", PointsToPixels(10)));
  int y = q.QuestionLabel->y() + q.QuestionLabel->height();
  for (auto* b : q.Buttons()) {
    SCOPED_TRACE(b->Caption().toStdString());
    const int w = fm.horizontalAdvance(b->Caption());
    const int lines = (w + 599) / 600;
    EXPECT_EQ(b->x(), 10);
    EXPECT_EQ(b->y(), y);
    EXPECT_EQ(b->width(), lines == 1 ? w + 20 : 600);
    EXPECT_EQ(b->height(), lines * 20 + 10);
    y += b->height() + 5;
  }
  EXPECT_GT(q.Buttons()[1]->height(), 30);  // the long caption wraps
  EXPECT_EQ(q.height(), y);
  // An ampersand shows itself, not an accelerator.
  EXPECT_EQ(q.Buttons()[2]->text(), QStringLiteral("A && B"));
  EXPECT_EQ(q.Buttons()[2]->Caption(), QStringLiteral("A & B"));
  QTest::mouseClick(q.Buttons()[2], Qt::LeftButton);
  EXPECT_TRUE(q.FeedbackLabel()->text().startsWith(U8("Respondió: A & B\n\n")));
  EXPECT_EQ(q.VerdictLabel()->text(), QStringLiteral("CORRECTO"));
}

TEST(QuestionsPanel, AnswerMarks) {
  // Only a leading 1 is right; any other digit, or none at all, is wrong and
  // the set still goes on.
  struct Case {
    const char* stored;
    const char* caption;
    const char* verdict;
  };
  const Case cases[] = {{"1Sí", "Sí", "CORRECTO"},  // the caption starts after the digit
                        {"2Quizá", "Quizá", "INCORRECTO"},
                        {"0No", "No", "INCORRECTO"},
                        {"Sin cifra", "in cifra", "INCORRECTO"},
                        {"", "", "INCORRECTO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Harness h(MakeSet({{"Pregunta", {c.stored}, "Explicación"}, {"Segunda", {"1Vale"}, ""}}));
    h.view->StartMedia();
    ASSERT_EQ(h.Question(0).Buttons().size(), 1u);
    TAnswerButton* b = h.Question(0).Buttons()[0];
    EXPECT_EQ(b->Caption(), U8(c.caption));
    EXPECT_GE(b->height(), 30);
    h.Click(0, 0);
    EXPECT_EQ(h.Question(0).VerdictLabel()->text(), QString::fromLatin1(c.verdict));
    h.clock.Advance(5000);
    EXPECT_EQ(h.Panel().ShownCount(), 2);
  }
}

TEST(QuestionsPanel, EmptySetIsDoneAtOnceAndAQuestionWithoutAnswersIsPassed) {
  {
    Harness h(MakeSet({}));
    h.view->StartMedia();
    EXPECT_EQ(h.viewer.Count("done"), 0);  // from the event loop, not inside Start
    h.clock.Advance(0);
    EXPECT_EQ(h.viewer.Count("done"), 1);
  }
  {
    Harness h(MakeSet({{"Sin respuestas", {}, "x"}, {"Última", {}, ""}}));
    h.view->StartMedia();
    EXPECT_TRUE(h.Question(0).Buttons().empty());
    h.clock.Advance(5000);
    EXPECT_EQ(h.Panel().ShownCount(), 2);
    EXPECT_FALSE(h.Question(0).Answered());
    h.clock.Advance(5000);
    EXPECT_EQ(h.viewer.Count("done"), 1);
  }
}

TEST(QuestionsPanel, ScrollsToTheNewestQuestionOnceTallerThanTheArea) {
  std::vector<QuestionSpec> specs;
  for (int i = 0; i < 6; ++i) specs.push_back({"Una pregunta", {"1Sí", "0No"}, "Una explicación larga."});
  Harness h(MakeSet(specs));
  h.view->StartMedia();
  QScrollBar* bar = h.Panel().ScrollBar;
  EXPECT_EQ(bar->pageStep(), 60);
  EXPECT_EQ(bar->singleStep(), 20);
  EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
  bool shownOnce = false;
  for (int i = 0; i < 6; ++i) {
    h.Click(i, 0);
    const int inner = h.Panel().InnerPanel->height();
    if (inner > 430) {
      shownOnce = true;
      EXPECT_FALSE(bar->isHidden());
      EXPECT_EQ(bar->maximum(), inner - 430);
      EXPECT_EQ(bar->value(), bar->maximum());
      EXPECT_EQ(h.Panel().InnerPanel->y(), -bar->maximum());
    } else {
      EXPECT_TRUE(bar->isHidden());
    }
    h.clock.Advance(5000);
  }
  ASSERT_TRUE(shownOnce);
  // Dragging the bar moves the questions; the wheel does not.
  bar->setValue(0);
  EXPECT_EQ(h.Panel().InnerPanel->y(), 0);
  QWheelEvent wheel(QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &wheel);
  EXPECT_EQ(bar->value(), 0);
}

TEST(QuestionsPanel, LoadingProgressAndClearingWhileWaiting) {
  Harness h(MakeSet(kThree));
  std::vector<int> progress;
  h.Panel().OnLoadingProgress = [&](int p) { progress.push_back(p); };
  h.view->StartMedia();
  EXPECT_EQ(progress, (std::vector<int>{0, 0, 33, 67, -1}));
  // Starting again builds afresh.
  h.view->StartMedia();
  EXPECT_EQ(h.Panel().Panels.size(), 3u);
  EXPECT_EQ(h.Panel().ShownCount(), 1);
  // The scene ends while the five-second step runs: nothing fires later.
  h.Click(0, 0);
  h.view->Clear();
  h.clock.Advance(20000);
  EXPECT_TRUE(h.viewer.events.empty());
}

}  // namespace
}  // namespace zodi
