// SPDX-License-Identifier: GPL-3.0-or-later
// The typing kinds inside the real player: keys through the window's key
// preview, the outcome reaching the navigation, the multi editor's own
// time-out on the player's timer, and a solution after the attempt limit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QWheelEvent>

#include "PlayerFixtures.h"
#include "base/TimeUtils.h"
#include "interactivity/EditorKinds.h"
#include "interactivity/MultiEditor.h"
#include "interactivity/PromptForm.h"
#include "interactivity/TextWrite.h"
#include "interactivity/ui/MultiEditorKindView.h"
#include "interactivity/ui/ThreadTimer.h"
#include "player/NavigationBar.h"

namespace zodi::test {
namespace {

// The player window active, as a learner's is: the editor has the focus.
void Activate(PlayerHarness& h) {
  h.viewer->activateWindow();
  (void)QTest::qWaitForWindowActive(h.viewer.get());
  h.Settle();
}

void TypeText(PlayerHarness& h, const char* text) {
  QWidget* target = QApplication::focusWidget();
  if (!target || !h.viewer->isAncestorOf(target)) target = h.viewer->pnlCurso;
  QTest::keyClicks(target, QString::fromLatin1(text));
  h.Settle();
}

TEST(TypingKindsInThePlayer, TextEditorConfirmedWithEnter) {
  auto lesson = EmptyLesson(2);
  auto& k = SetKind<TTextEditorInteractivity>(*lesson->GetScene(0));
  k.CorrectText = "informe";
  k.Left = 100;
  k.Top = 100;
  k.Right = 300;
  k.Bottom = 120;
  k.ConfirmKey1 = "Enter";
  k.ConfirmKey2 = "Ninguna";
  PlayerHarness h(*lesson);
  Activate(h);
  auto* edit = static_cast<QLineEdit*>(h.viewer->GetInteractivityControl(0));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->geometry(), QRect(100, 100, 200, 20));
  h.Key(Qt::Key_Return);
  EXPECT_EQ(h.viewer->WrongAttempts, 1);
  h.Advance(2000);  // the notice goes
  TypeText(h, "INFORME");
  EXPECT_EQ(edit->text(), QStringLiteral("INFORME"));
  EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  h.Key(Qt::Key_Return);
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
}

TEST(TypingKindsInThePlayer, TypingPromptTakesEveryCharacterAndTheSpaceBar) {
  TThreadTimer::SetTicksSuspended(true);
  auto lesson = EmptyLesson(2);
  auto& k = SetKind<TTextWriteInteractivity>(*lesson->GetScene(0));
  TPromptForm form;
  form.Text = "a b";
  form.Background.SetSize(60, 20);
  for (int i = 0; i < 3; ++i) form.Items.push_back({2 + 8 * i, 0, 7, {}});
  form.SaveToStream(k.PromptData);
  k.PromptData.Seek(0);
  k.Left = 50;
  k.Top = 60;
  PlayerHarness h(*lesson);
  Activate(h);
  QWidget* prompt = static_cast<QWidget*>(h.viewer->GetInteractivityControl(0));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->geometry(), QRect(50, 60, 60, 20));
  h.viewer->btSiguiente->setFocus();  // the space bar must not press a focused button
  TypeText(h, "a b");
  EXPECT_EQ(h.viewer->SceneIndex, 0);
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
  TThreadTimer::SetTicksSuspended(false);
}

TEST(TypingKindsInThePlayer, MultiEditorHandlesThePlayersTimeOut) {
  auto lesson = EmptyLesson(2);
  designer::TEscena& scene = *lesson->GetScene(0);
  scene.TimeLimit = MillisecondsToTime(10000);
  auto& k = SetKind<TMultiEditorInteractivity>(scene);
  for (int i = 0; i < 2; ++i) {
    auto& t = k.AddTextEditor();
    t.CorrectText = i == 0 ? "uno" : "dos";
    t.Left = 100;
    t.Top = 100 + 40 * i;
    t.Right = 200;
    t.Bottom = 120 + 40 * i;
  }
  PlayerHarness h(*lesson);
  auto* view = dynamic_cast<TMultiEditorKindView*>(h.viewer->KindView());
  ASSERT_NE(view, nullptr);
  h.Advance(10000);  // the first field runs out of time
  EXPECT_TRUE(view->Completed(0));
  EXPECT_EQ(view->CurrentIndex(), 1);
  EXPECT_TRUE(h.viewer->LimitMessageShown);
  h.Key(Qt::Key_Escape);  // closes the message; the solution shows the second field
  EXPECT_EQ(view->FieldControl(1)->text(), QStringLiteral("dos"));
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());  // completed by the demonstration: the chain is done
}

TEST(TypingKindsInThePlayer, ListSolutionAfterTheAttemptLimit) {
  auto lesson = EmptyLesson(2);
  lesson->GetScene(0)->ErrorLimit = 1;
  auto& k = SetKind<TListInteractivity>(*lesson->GetScene(0));
  k.Items = {"uno", "dos"};
  k.CorrectIndex = 1;
  k.Left = 100;
  k.Top = 100;
  k.Right = 300;
  k.Bottom = 200;
  k.ConfirmKey1 = "Enter";
  k.ConfirmKey2 = "Ninguna";
  PlayerHarness h(*lesson);
  h.Key(Qt::Key_Return);
  EXPECT_TRUE(h.viewer->LimitMessageShown);
  h.Key(Qt::Key_Escape);
  EXPECT_EQ(h.viewer->FrameBars().size(), 4u);
  EXPECT_TRUE(h.viewer->CursorClipped);
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
}

// A wheel turn is the arrow key: judged against the confirmation keys first,
// and otherwise reaching the list, whose selection moves.
TEST(TypingKindsInThePlayer, WheelInAListActsAsTheArrowKeys) {
  struct Case {
    const char* confirm;
    int turn;  // wheel delta
    int selectedAfter;
    int wrongAfter;
  } cases[] = {
      {"Enter", -120, 2, 0},  // down: the next line
      {"Enter", 120, 0, 0},   // up: the line before
      {"Abajo", -120, 1, 1},  // down is the confirmation key: judged, nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.confirm + std::to_string(c.turn));
    auto lesson = EmptyLesson(2);
    lesson->GetScene(0)->ErrorLimit = 0;
    auto& k = SetKind<TListInteractivity>(*lesson->GetScene(0));
    k.Items = {"uno", "dos", "tres"};
    k.CorrectIndex = 0;
    k.Left = 100;
    k.Top = 100;
    k.Right = 300;
    k.Bottom = 200;
    k.ConfirmKey1 = c.confirm;
    k.ConfirmKey2 = "Ninguna";
    PlayerHarness h(*lesson);
    Activate(h);
    auto* list = static_cast<QListWidget*>(h.viewer->GetInteractivityControl(0));
    ASSERT_TRUE(list);
    list->setFocus();
    list->setCurrentRow(1);
    const QPointF at(20, 10);
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, c.turn), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    h.Settle();
    EXPECT_EQ(list->currentRow(), c.selectedAfter);
    EXPECT_EQ(h.viewer->WrongAttempts, c.wrongAfter);
  }
}

}  // namespace
}  // namespace zodi::test
