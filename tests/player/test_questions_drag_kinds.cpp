// SPDX-License-Identifier: GPL-3.0-or-later
// The question-set and drag-and-drop kinds inside the lesson player: the
// player makes their views, starts the questions with the media, and settles
// the scene from their reports.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/Questions.h"
#include "interactivity/ui/DragDropView.h"
#include "interactivity/ui/QuestionsView.h"

namespace zodi {
namespace {

using test::EmptyLesson;
using test::PlayerHarness;
using test::SetKind;

TEST(QuestionsKind, AnsweredToTheEndTheSceneMovesOn) {
  for (const bool waitForNext : {true, false}) {
    SCOPED_TRACE(waitForNext);
    auto lesson = EmptyLesson(2);
    auto& set = SetKind<TQuestionsInteractivity>(*lesson->GetScene(0));
    for (const char* text : {"Uno", "Dos"}) {
      auto& q = set.AddQuestion();
      q.QuestionText = text;
      q.AddAnswer("1S\xED");
      q.AddAnswer("0No");
    }
    lesson->GetScene(0)->WaitForNext = waitForNext;
    PlayerHarness h(*lesson);
    auto* view = dynamic_cast<TQuestionsView*>(h.viewer->KindView());
    ASSERT_TRUE(view);
    TQuestionsPanel* panel = view->Panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(h.viewer->GetInteractivityControl(0), panel);
    EXPECT_EQ(panel->geometry(), QRect(0, 110, h.viewer->pnlCurso->contentsRect().width() - 80,
                                       h.viewer->pnlCurso->contentsRect().height() - 110));
    ASSERT_EQ(panel->ShownCount(), 1);  // started with the media
    EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());

    QTest::mouseClick(panel->Panels[0]->Buttons()[1], Qt::LeftButton);  // wrong: shown, not counted
    h.Advance(5000);
    EXPECT_EQ(h.viewer->WrongAttempts, 0);
    QTest::mouseClick(panel->Panels[1]->Buttons()[0], Qt::LeftButton);
    h.Advance(4999);
    EXPECT_EQ(h.viewer->SceneIndex, 0);
    EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
    h.Advance(1);
    if (waitForNext) {
      EXPECT_EQ(h.viewer->SceneIndex, 0);
      EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
    } else {
      EXPECT_EQ(h.viewer->SceneIndex, 1);  // after the one-second pause
      EXPECT_EQ(h.clock.PausedMs(), 1000);
    }
  }
}

struct DragScene {
  explicit DragScene(int errorLimit) : lesson(EmptyLesson(2)) {
    auto& d = SetKind<TDragAndDropVideoInteractivity>(*lesson->GetScene(0));
    d.StartArea = {90, 90, 110, 110};
    d.EndArea = {490, 90, 510, 110};
    d.VideoBox = {200, 200, 600, 400};
    d.FileName = "gesto.swf";
    lesson->GetScene(0)->ErrorLimit = errorLimit;
    h = std::make_unique<PlayerHarness>(*lesson);
    view = dynamic_cast<TDragDropVideoView*>(h->viewer->KindView());
  }
  void Send(QEvent::Type type, int x, int y, Qt::MouseButtons held) {
    QWidget* w = view->CapturePanel();
    const QPointF p(x, y);
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    h->Settle();
  }

  std::unique_ptr<designer::TLeccion> lesson;
  std::unique_ptr<PlayerHarness> h;
  TDragDropVideoView* view = nullptr;
};

TEST(DragKind, RightDragEndsTheSceneAndMovesThePointerToTheEnd) {
  DragScene s(3);
  ASSERT_TRUE(s.view);
  EXPECT_EQ(s.h->viewer->GetInteractivityControl(0), s.view->VideoPanel());
  EXPECT_FALSE(s.h->viewer->btSiguiente->isEnabled());
  s.Send(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton);
  EXPECT_TRUE(s.h->pointer.hidden);
  s.Send(QEvent::MouseMove, 300, 100, Qt::LeftButton);
  s.Send(QEvent::MouseMove, 500, 100, Qt::LeftButton);
  s.Send(QEvent::MouseButtonRelease, 500, 100, Qt::NoButton);
  EXPECT_FALSE(s.h->pointer.hidden);
  EXPECT_TRUE(s.h->viewer->btSiguiente->isEnabled());
  // The pointer went to the end centre (then the player pointed at Next).
  EXPECT_NE(std::find(s.h->pointer.moves.begin(), s.h->pointer.moves.end(),
                      s.h->viewer->pnlCurso->mapToGlobal(QPoint(500, 100))),
            s.h->pointer.moves.end());
}

TEST(DragKind, AttemptLimitThenTheSolutionPlaysAndEndsCorrect) {
  DragScene s(2);
  s.Send(QEvent::MouseButtonPress, 300, 300, Qt::LeftButton);
  s.Send(QEvent::MouseButtonRelease, 300, 300, Qt::NoButton);
  EXPECT_EQ(s.h->viewer->WrongAttempts, 1);
  s.h->Advance(2000);
  s.Send(QEvent::MouseButtonPress, 300, 300, Qt::LeftButton);
  ASSERT_TRUE(s.h->viewer->LimitMessageShown);
  s.h->viewer->ErrorMessageClick();
  s.h->Settle();
  // The red frame around the video; the movie plays; Next waits for its end.
  EXPECT_EQ(s.h->viewer->FrameBars().size(), 4u);
  EXPECT_TRUE(s.view->SolutionRunning());
  EXPECT_FALSE(s.h->viewer->btSiguiente->isEnabled());
  s.h->Advance(500);
  auto* movie = static_cast<FakeMovie*>(s.view->Movie());
  ASSERT_TRUE(movie->playing);
  movie->frame = movie->frames - 1;
  s.h->Advance(600);
  EXPECT_TRUE(s.h->viewer->btSiguiente->isEnabled());
  EXPECT_FALSE(s.h->pointer.hidden);
}

TEST(DragKind, LeavingTheSceneDuringTheSolutionStopsIt) {
  DragScene s(1);
  s.Send(QEvent::MouseButtonPress, 300, 300, Qt::LeftButton);
  ASSERT_TRUE(s.h->viewer->LimitMessageShown);
  s.h->viewer->ErrorMessageClick();
  s.h->Settle();
  s.h->viewer->btSiguienteClick();  // not enabled for the learner, but a scene change all the same
  s.h->Settle();
  EXPECT_EQ(s.h->viewer->SceneIndex, 1);
  EXPECT_FALSE(s.h->pointer.hidden);
  s.h->Advance(60000);
  EXPECT_EQ(s.h->viewer->SceneIndex, 1);
}

}  // namespace
}  // namespace zodi
