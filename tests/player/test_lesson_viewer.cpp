// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson player's flow: layout, scene sequencing, return points, the
// state of Next and the pointer after each scene is set up, attempts, limits,
// automatic advance, the message panel and notice, the highlight frame.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>

#include "PlayerFixtures.h"
#include "texturepanel/TexturePanel.h"

namespace zodi::test {
namespace {

using designer::TLeccion;

TEST(LessonViewerLayout, BothScreenModesPlaceTheBarAndButtonsAsDesigned) {
  struct Case {
    int mode;
    QRect curso, navigator, salir;
    int logoWidth;
  } cases[] = {
      {0, {0, 0, 800, 550}, {0, 550, 800, 50}, {743, 2, 57, 46}, 404},
      {1, {0, 0, 1024, 704}, {0, 704, 1024, 64}, {951, 2, 73, 60}, 511},
  };
  for (const Case& c : cases) {
    auto lesson = EmptyLesson(1, c.mode);
    PlayerHarness h(*lesson);
    EXPECT_EQ(h.viewer->pnlCurso->geometry(), c.curso) << c.mode;
    EXPECT_EQ(h.viewer->pnlNavigator->geometry(), c.navigator) << c.mode;
    EXPECT_EQ(h.viewer->btSalir->geometry(), c.salir) << c.mode;
    EXPECT_EQ(h.viewer->imgLogo->width(), c.logoWidth) << c.mode;
    EXPECT_EQ(h.viewer->btSalir->toolTip(), QStringLiteral("Salir"));
  }
}

TEST(LessonViewerFlow, OneSceneLessonDisablesEveryMoveAndPointsAtExit) {
  auto lesson = EmptyLesson(1);
  PlayerHarness h(*lesson);
  EXPECT_FALSE(h.viewer->btInicio->isEnabled());
  EXPECT_FALSE(h.viewer->btAnterior->isEnabled());
  EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  EXPECT_TRUE(h.viewer->btSalir->isEnabled());
  EXPECT_EQ(h.PointerInCourse(), QPoint(743 + 28, 550 + 28));
}

TEST(LessonViewerFlow, SceneWithoutInteractivityPointsAtNext) {
  auto lesson = EmptyLesson(3);
  PlayerHarness h(*lesson);
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
  EXPECT_EQ(h.PointerInCourse(), QPoint(686 + 28, 550 + 28));
  h.viewer->btSiguiente->click();
  h.Settle();
  EXPECT_EQ(h.viewer->SceneIndex, 1);
  EXPECT_TRUE(h.viewer->btInicio->isEnabled());
  EXPECT_TRUE(h.viewer->btAnterior->isEnabled());
}

TEST(LessonViewerFlow, PreviousStepsBackToTheNearestReturnPoint) {
  struct Case {
    int returnPoint;  // the scene among 1..4 that has its flag set, -1 for none
    int expected;
  } cases[] = {{-1, 0}, {3, 3}, {1, 1}};
  for (const Case& c : cases) {
    auto lesson = EmptyLesson(6);
    for (int i = 1; i <= 4; ++i) lesson->GetScene(i)->ReturnPoint = i == c.returnPoint ? 1 : 0;
    lesson->GetScene(0)->ReturnPoint = 0;  // scene 0 is always a stop
    PlayerHarness h(*lesson, 5);
    h.viewer->btAnteriorClick();
    h.Settle();
    EXPECT_EQ(h.viewer->SceneIndex, c.expected) << c.returnPoint;
  }
}

TEST(LessonViewerFlow, CorrectAnswerAdvancesOrPointsAtNextAsTheSceneSays) {
  auto lesson = EmptyLesson(3);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  lesson->GetScene(0)->WaitForNext = 1;
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(1)).Key = 13;
  lesson->GetScene(1)->WaitForNext = 0;
  PlayerHarness h(*lesson);
  EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  h.Key(Qt::Key_Return);
  EXPECT_EQ(h.viewer->SceneIndex, 0);
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
  EXPECT_EQ(h.PointerInCourse(), QPoint(686 + 28, 578));
  h.viewer->btSiguienteClick();
  h.Settle();
  ASSERT_EQ(h.viewer->SceneIndex, 1);
  h.Key(Qt::Key_Return);  // scene 1 does not wait for the learner
  EXPECT_EQ(h.viewer->SceneIndex, 2);
}

TEST(LessonViewerFlow, CorrectAnswerOnTheLastSceneChangesNothing) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(1)).Key = 13;
  PlayerHarness h(*lesson, 1);
  const QPoint before = h.pointer.pos;
  h.Key(Qt::Key_Return);
  EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  EXPECT_EQ(h.pointer.pos, before);
}

TEST(LessonViewerFlow, AutoAdvanceWaitsTheSceneTime) {
  for (bool nextWhileWaiting : {false, true}) {
    auto lesson = EmptyLesson(2);
    auto& no = SetKind<TNoInteractivity>(*lesson->GetScene(0));
    no.AutoAdvance = true;
    no.NextEnabledWhileWaiting = nextWhileWaiting;
    lesson->GetScene(0)->TimeLimit = 5.0 / 86400;
    lesson->GetScene(0)->WaitForNext = 0;
    PlayerHarness h(*lesson);
    EXPECT_EQ(h.viewer->btSiguiente->isEnabled(), nextWhileWaiting);
    EXPECT_FALSE(h.viewer->HasTimeLimitTimer());  // no time limit for kind 0
    h.Advance(4999);
    EXPECT_EQ(h.viewer->SceneIndex, 0);
    h.Advance(1);
    EXPECT_EQ(h.viewer->SceneIndex, 1);
  }
}

TEST(LessonViewerFlow, OldNoInteractivityNeverAdvancesAndPointsAtNext) {
  auto lesson = EmptyLesson(2);
  SetKind<TNoInteractivity>(*lesson->GetScene(0));
  PlayerHarness h(*lesson);
  EXPECT_FALSE(h.viewer->HasWaitTimer());
  EXPECT_EQ(h.PointerInCourse(), QPoint(714, 578));
  h.Advance(120000);
  EXPECT_EQ(h.viewer->SceneIndex, 0);
}

TEST(LessonViewerAttempts, LimitDecidesBetweenNoticeAndLimitMessage) {
  struct Case {
    int limit;
    std::vector<bool> limitAfter;  // a limit message after each wrong key
  } cases[] = {
      {0, {false, false, false, false, false}},
      {1, {true}},
      {3, {false, false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    auto lesson = EmptyLesson(2);
    SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
    lesson->GetScene(0)->ErrorLimit = c.limit;
    lesson->GetScene(0)->TimeLimit = 0;  // no time limit
    PlayerHarness h(*lesson);
    for (std::size_t i = 0; i < c.limitAfter.size(); ++i) {
      h.Key(Qt::Key_A);
      ASSERT_TRUE(h.viewer->MessagePanel) << c.limit << " " << i;
      EXPECT_EQ(h.viewer->MessageIsNotice, !c.limitAfter[i]) << c.limit << " " << i;
      // Close whatever shows before the next attempt, as the timer would.
      h.Advance(30000);
      EXPECT_FALSE(h.viewer->MessagePanel);
      if (c.limitAfter[i]) {
        // Kind 10 counts as done after its limit message: Next follows.
        EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
        break;
      }
    }
  }
}

TEST(LessonViewerAttempts, ModifierKeysAloneAreNotWrong) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  PlayerHarness h(*lesson);
  h.Key(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(h.viewer->WrongAttempts, 0);
  h.Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(h.viewer->WrongAttempts, 1);
}

TEST(LessonViewerAttempts, WheelTurnsAreArrowKeys) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 40;  // down arrow
  PlayerHarness h(*lesson);
  QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(h.viewer->pnlCurso, &up);
  h.Settle();
  EXPECT_EQ(h.viewer->WrongAttempts, 1);
  h.Advance(2000);
  QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(h.viewer->pnlCurso, &down);
  h.Settle();
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
}

TEST(LessonViewerLimits, TimeLimitShowsItsMessageOnceAndTheSolutionFollows) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  lesson->GetScene(0)->TimeLimit = 10.0 / 86400;
  PlayerHarness h(*lesson);
  EXPECT_TRUE(h.viewer->HasTimeLimitTimer());
  h.Advance(9999);
  EXPECT_FALSE(h.viewer->MessagePanel);
  h.Advance(1);
  ASSERT_TRUE(h.viewer->MessagePanel);
  EXPECT_TRUE(h.viewer->LimitMessageShown);
  EXPECT_FALSE(h.viewer->MessageIsNotice);
  // A key closes the message; the key press solution then ends the scene.
  h.Key(Qt::Key_X);
  EXPECT_FALSE(h.viewer->MessagePanel);
  EXPECT_EQ(h.viewer->WrongAttempts, 0);
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
}

TEST(LessonViewerLimits, KeyWhileNoticeShowsRemovesItAndDoesNothingElse) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  PlayerHarness h(*lesson);
  h.Key(Qt::Key_A);
  ASSERT_TRUE(h.viewer->MessagePanel);
  ASSERT_TRUE(h.viewer->MessageIsNotice);
  h.Key(Qt::Key_Return);  // would be right, but only closes the notice
  EXPECT_FALSE(h.viewer->MessagePanel);
  EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  EXPECT_EQ(h.viewer->WrongAttempts, 1);
}

TEST(LessonViewerOverlays, NoticeCornersFollowTheLayout) {
  struct Case {
    int mode, corner;
    QPoint at;
  } cases[] = {
      {0, 0, {0, 524}},   {0, 1, {560, 524}}, {0, 2, {0, 0}}, {0, 3, {560, 0}},
      {1, 1, {784, 678}}, {1, 0, {0, 678}},   {0, 9, {0, 0}},
  };
  for (const Case& c : cases) {
    auto lesson = EmptyLesson(1, c.mode);
    lesson->GetScene(0)->MessageCorner = static_cast<std::uint8_t>(c.corner);
    PlayerHarness h(*lesson);
    h.viewer->ShowIncorrectNotice();
    ASSERT_TRUE(h.viewer->MessagePanel);
    EXPECT_EQ(h.viewer->MessagePanel->geometry(), QRect(c.at, QSize(240, 26))) << c.mode << " " << c.corner;
    // It closes by itself after two seconds.
    h.Advance(1999);
    EXPECT_TRUE(h.viewer->MessagePanel);
    h.Advance(1);
    EXPECT_FALSE(h.viewer->MessagePanel);
  }
}

// The limit messages are one line of Tahoma 16 points: the label measures the
// face's character cell plus the layout's margins, at most 30 pixels, so the
// panel keeps its designed place.
TEST(LessonViewerOverlays, LimitMessagesKeepTheDesignedPanelInBothLayouts) {
  for (int mode : {0, 1}) {
    for (bool isTime : {false, true}) {
      auto lesson = EmptyLesson(1, mode);
      PlayerHarness h(*lesson);
      h.viewer->ShowLimitMessage(isTime);
      ASSERT_TRUE(h.viewer->MessagePanel);
      EXPECT_LE(h.viewer->MessageLabel()->height(), 30) << mode << isTime;
      EXPECT_EQ(h.viewer->MessagePanel->geometry(), QRect(50, 250, 700, 50)) << mode << isTime;
    }
  }
}

TEST(LessonViewerOverlays, MessagePanelGrowsForLongTextsAndDimsAround) {
  for (int mode : {0, 1}) {
    auto lesson = EmptyLesson(1, mode);
    PlayerHarness h(*lesson);
    // A one-line message keeps the designed place when its label fits.
    h.viewer->ShowMessagePanel(QStringLiteral("Corto"));
    ASSERT_TRUE(h.viewer->MessagePanel);
    EXPECT_LE(h.viewer->MessageLabel()->height(), 30);
    EXPECT_EQ(h.viewer->MessagePanel->geometry(), QRect(50, 250, 700, 50));
    EXPECT_EQ(h.viewer->DimmingPanels().size(), 4u);
    QString longText;
    for (int i = 0; i < 8; ++i) longText += QStringLiteral("Un texto largo que ocupa varias l\u00EDneas. ");
    h.viewer->ShowMessagePanel(longText);
    ASSERT_TRUE(h.viewer->MessagePanel);
    const QRect r = h.viewer->MessagePanel->geometry();
    const int labelHeight = h.viewer->MessageLabel()->height();
    EXPECT_EQ(r.height(), labelHeight + 20);
    EXPECT_EQ(r.top(), (h.viewer->pnlCurso->height() - r.height()) / 2);
    // The dimmed frame covers the whole lesson area around the panel.
    int covered = r.width() * r.height();
    for (QWidget* d : h.viewer->DimmingPanels()) covered += d->width() * d->height();
    const QSize area = h.viewer->LessonSize();
    EXPECT_EQ(covered, area.width() * area.height()) << mode;
    // A click on a dimming panel closes the message.
    h.viewer->ErrorMessageClick();
    h.Settle();
    EXPECT_FALSE(h.viewer->MessagePanel);
    EXPECT_TRUE(h.viewer->DimmingPanels().empty());
  }
}

TEST(LessonViewerOverlays, HighlightFrameEndsJustOutsideTheRectangle) {
  auto lesson = EmptyLesson(1);
  PlayerHarness h(*lesson);
  h.viewer->ShowHighlightFrame(TBox{100, 100, 200, 150}, 0x0000FF, "[Haga clic dentro del cuadro]");
  const auto bars = h.viewer->FrameBars();
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0]->geometry(), QRect(97, 97, 106, 3));   // top
  EXPECT_EQ(bars[1]->geometry(), QRect(97, 150, 106, 3));  // bottom
  EXPECT_EQ(bars[2]->geometry(), QRect(97, 97, 3, 56));   // left
  EXPECT_EQ(bars[3]->geometry(), QRect(200, 97, 3, 56));  // right
  QLabel* caption = h.viewer->FrameCaption();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->y(), 153);
  EXPECT_NEAR(caption->x() + caption->width() / 2, 97 + 106 / 2, 1);
  h.viewer->RemoveHighlightFrame();
  EXPECT_TRUE(h.viewer->FrameBars().empty());
  EXPECT_FALSE(h.viewer->FrameCaption());
}

TEST(LessonViewerOverlays, ConfinementFollowsTheOriginAndEndsWithTheTask) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  PlayerHarness h(*lesson);
  h.viewer->ClipCursorToRect(TBox{10, 20, 110, 70});
  ASSERT_TRUE(h.pointer.confined);
  EXPECT_EQ(*h.pointer.confined, QRect(h.viewer->Origin() + QPoint(10, 20), QSize(100, 50)));
  h.Key(Qt::Key_Return);
  EXPECT_FALSE(h.pointer.confined);
  EXPECT_FALSE(h.viewer->CursorClipped);
}

TEST(LessonViewerClose, ExitClosesOnlyWhileEnabledAndRestoresTheDisplay) {
  auto lesson = EmptyLesson(1, 1);
  PlayerHarness h(*lesson);
  h.display.calls.clear();
  h.display.size = QSize(1024, 768);
  h.viewer->btSalir->setEnabled(false);
  h.viewer->close();
  EXPECT_TRUE(h.viewer->isVisible());
  h.viewer->btSalir->setEnabled(true);
  h.viewer->btSalirClick();
  EXPECT_FALSE(h.viewer->isVisible());
  EXPECT_TRUE(h.display.calls.empty());  // already the initial size
}

TEST(LessonViewerClose, DisplayIsSwitchedForTheLessonAndBack) {
  auto lesson = EmptyLesson(1, 1);
  FakeDisplay display;
  display.size = QSize(1280, 1024);
  {
    TfrmLessonViewer viewer;
    viewer.SetLesson(*lesson, 0);
    viewer.PrepareLayout();
    viewer.show();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(display.calls.size(), 1u);
    EXPECT_EQ(display.calls[0], std::make_pair(1024, 768));
    viewer.close();
    ASSERT_EQ(display.calls.size(), 2u);
    EXPECT_EQ(display.calls[1], std::make_pair(1280, 1024));
  }
}

}  // namespace
}  // namespace zodi::test
