// SPDX-License-Identifier: GPL-3.0-or-later
// The multi editor on screen: the chain of fields shown one at a time, locks,
// step and last keys, the confirmation option, its own counting against the
// attempt limit, the time-out and the solution that walks the chain.
#include <gtest/gtest.h>

#include "KindViewHarness.h"
#include "interactivity/ui/MultiEditorKindView.h"
#include "interactivity/ui/NumberEdit.h"
#include "interactivity/ui/TypingKindViews.h"

namespace zodi {
namespace {

struct Keys {
  const char* step1 = "";
  const char* step2 = "";
  const char* last1 = "";
  const char* last2 = "";
  const char* option = "";
};

// Fields "uno" (text), 3 (number, picture "0.00") and "tres" (text), one
// under the other at x 100.
struct ChainScene {
  explicit ChainScene(const Keys& k = {}, int errorLimit = 0, int fields = 3) {
    data.ScreenName = "Pantalla";
    data.StepKey1 = k.step1;
    data.StepKey2 = k.step2;
    data.LastKey1 = k.last1;
    data.LastKey2 = k.last2;
    data.ConfirmOption = k.option;
    for (int i = 0; i < fields; ++i) {
      TMultiEditorInteractivityEditor* e;
      if (i % 3 == 1) {
        auto& n = data.AddNumEditor();
        n.CorrectValue = 3;
        n.DisplayFormat = "0.00";
        e = &n;
      } else {
        auto& t = data.AddTextEditor();
        t.CorrectText = i == 0 ? "uno" : "tres";
        e = &t;
      }
      e->Left = 100;
      e->Top = 40 + 40 * i;
      e->Right = 260;
      e->Bottom = 60 + 40 * i;
      e->Font.BackColor = 0x00E0E0E0;
    }
    h.viewer.scene.ErrorLimit = errorLimit;
    screen = new QWidget(h.course.get());  // stands for an interactive screen under the fields
    screen->setGeometry(0, 0, 800, 550);
    screen->show();
    h.Show(CreateTypingKindView(data, h.viewer));
  }
  TMultiEditorKindView* View() const { return static_cast<TMultiEditorKindView*>(h.view.get()); }
  QLineEdit* Field(int i) const { return View()->FieldControl(i); }
  bool Locked(int i) const { return View()->LockPanel(i) != nullptr; }

  TMultiEditorInteractivity data;
  test::ViewHarness h;
  QWidget* screen = nullptr;
};

TEST(MultiEditorKindView, ShowsTheFirstFieldOnAPanelOverTheCourseArea) {
  ChainScene c;
  ASSERT_EQ(c.h.indexed.size(), 1u);
  QWidget* panel = c.View()->Panel();
  EXPECT_EQ(c.h.indexed[0], panel);
  EXPECT_EQ(panel->geometry(), c.h.course->rect());
  ASSERT_NE(c.Field(0), nullptr);
  EXPECT_EQ(c.Field(1), nullptr);
  EXPECT_EQ(c.Field(0)->parentWidget(), panel);
  EXPECT_EQ(c.Field(0)->geometry(), QRect(100, 40, 160, 20));
  EXPECT_EQ(c.Field(0)->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_TRUE(c.Field(0)->hasFocus());
  EXPECT_EQ(c.View()->CurrentIndex(), 0);
  // The pointer reaches the screen everywhere but on the fields.
  EXPECT_EQ(c.h.course->childAt(400, 300), c.screen);
  EXPECT_EQ(c.h.course->childAt(110, 45), c.Field(0));
  EXPECT_TRUE(c.data.OnDone && c.data.OnIncorrect && c.data.OnTimeOut);
}

TEST(MultiEditorKindView, WithoutConfirmationEachRightValueLocksAndMovesOn) {
  ChainScene c;
  c.h.Type("UNO");
  EXPECT_TRUE(c.View()->Completed(0));
  EXPECT_TRUE(c.Locked(0));
  EXPECT_EQ(c.h.course->childAt(110, 45), c.View()->LockPanel(0));  // the pointer cannot reach it
  EXPECT_EQ(c.Field(0)->focusPolicy(), Qt::NoFocus);
  ASSERT_NE(c.Field(1), nullptr);
  EXPECT_TRUE(c.Field(1)->hasFocus());
  EXPECT_EQ(c.Field(1)->text(), QString());  // a number field starts empty
  c.h.Type("3");  // exactly 3, whatever the picture shows
  ASSERT_NE(c.Field(2), nullptr);
  c.h.Type("tre");
  EXPECT_EQ(c.h.viewer.Count("correct"), 0);
  c.h.Type("s");
  EXPECT_EQ(c.h.viewer.calls, (std::vector<std::string>{"restart", "restart", "restart", "correct"}));
  EXPECT_TRUE(c.View()->Done());
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  c.h.Type("x");  // nothing more happens
  EXPECT_EQ(c.h.viewer.calls.size(), 4u);
}

TEST(MultiEditorKindView, StepKeyConfirmsEveryFieldButTheLast) {
  ChainScene c({"Tab", "", "Enter"}, 0, 2);
  c.h.Type("uno");
  EXPECT_FALSE(c.View()->Completed(0));
  c.h.Key(Qt::Key_Return);  // not a step key: consumed as a character, nothing else
  EXPECT_EQ(c.Field(0)->text(), QStringLiteral("uno"));
  EXPECT_FALSE(c.View()->Completed(0));
  c.h.Key(Qt::Key_Tab);
  EXPECT_TRUE(c.View()->Completed(0));
  c.h.Type("4");
  c.h.Key(Qt::Key_Tab);  // the last field takes the last keys only
  EXPECT_EQ(c.h.viewer.Count("wrong"), 0);
  c.h.Key(Qt::Key_Return);
  EXPECT_EQ(c.h.viewer.Count("wrong"), 1);
  EXPECT_FALSE(c.Field(1)->isReadOnly());  // still editable
  c.h.Key(Qt::Key_Backspace);
  c.h.Type("3");
  c.h.Key(Qt::Key_Return);
  EXPECT_EQ(c.h.viewer.Count("correct"), 1);
}

TEST(MultiEditorKindView, WrongConfirmationsCountAgainstTheAttemptLimit) {
  struct Case {
    int limit;
    std::vector<std::string> calls;
  } cases[] = {
      {3, {"wrong", "wrong", "limit-attempts", "wrong"}},
      {0, {"wrong", "wrong", "wrong", "wrong"}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.limit);
    ChainScene c({"", "", "Enter"}, cs.limit, 1);
    c.h.Type("dos");
    for (int i = 0; i < 4; ++i) c.h.Key(Qt::Key_Return);
    EXPECT_EQ(c.h.viewer.calls, cs.calls);
  }
}

TEST(MultiEditorKindView, ConfirmationOptionConfirmsTheLastFieldOnly) {
  ChainScene c({"", "", "", "", "Aceptar"}, 0, 2);
  c.View()->ScreenItemClick("Pantalla", "Aceptar");  // first field: ignored
  EXPECT_TRUE(c.h.viewer.calls.empty());
  c.h.Type("uno");
  c.h.Type("3");
  EXPECT_FALSE(c.View()->Done());  // the last field waits for the option
  c.View()->ScreenItemClick("Otra", "Aceptar");
  c.View()->ScreenItemClick("Pantalla", "Cancelar");
  EXPECT_EQ(c.h.viewer.Count("correct"), 0);
  c.Field(1)->setText("9");
  c.View()->ScreenItemClick("Pantalla", "Aceptar");
  EXPECT_EQ(c.h.viewer.Count("wrong"), 1);
  c.Field(1)->setText("3");
  c.View()->ScreenItemClick("Pantalla", "Aceptar");
  EXPECT_EQ(c.h.viewer.Count("correct"), 1);
}

TEST(MultiEditorKindView, ControlCharactersNeverReachAField) {
  ChainScene c({"F3"});
  c.h.Type("un");
  c.h.Key(Qt::Key_Return);
  c.h.Key(Qt::Key_Escape);
  c.h.Key(Qt::Key_Tab);
  EXPECT_EQ(c.Field(0)->text(), QStringLiteral("un"));
  EXPECT_TRUE(c.h.viewer.calls.empty());
}

TEST(MultiEditorKindView, TimeOutCompletesTheCurrentFieldWithItsRightValue) {
  ChainScene c({"Tab", "", "Enter"});
  c.h.Type("uno");
  c.h.Key(Qt::Key_Tab);
  c.h.viewer.calls.clear();
  c.data.OnTimeOut(c.data);  // the player's time limit ran out on the second field
  EXPECT_EQ(c.h.viewer.calls, (std::vector<std::string>{"limit-time", "restart"}));
  EXPECT_EQ(*static_cast<TNumberEdit*>(c.Field(1))->Value(), 3.0);
  EXPECT_TRUE(c.Locked(1));
  EXPECT_EQ(c.View()->CurrentIndex(), 2);
  // After the time-limit message the solution shows the third field.
  c.h.viewer.calls.clear();
  EXPECT_FALSE(c.h.view->ShowSolution());
  EXPECT_EQ(c.Field(2)->text(), QStringLiteral("tres"));
  EXPECT_EQ(c.h.viewer.calls, (std::vector<std::string>{"frame", "unframe", "restart"}));
  EXPECT_EQ(c.h.viewer.frame, (TBox{100, 120, 260, 140}));
  EXPECT_EQ(c.h.clock.PausedMs(), 500 + 3 * 100);
  EXPECT_FALSE(c.View()->Done());  // the last field waits for its key
  EXPECT_TRUE(c.Locked(2));
  c.h.Key(Qt::Key_Return);
  EXPECT_EQ(c.h.viewer.Count("correct"), 1);
}

TEST(MultiEditorKindView, TimeOutOnAFieldWithoutConfirmationCompletesItOnce) {
  ChainScene c;
  c.View()->TimeOut();
  EXPECT_EQ(c.h.viewer.calls, (std::vector<std::string>{"limit-time", "restart"}));
  EXPECT_EQ(c.View()->CurrentIndex(), 1);
}

TEST(MultiEditorKindView, SolutionWithoutConfirmationCompletesTheFieldAndWaitsAtTheNext) {
  ChainScene c;
  c.h.Type("uno");
  c.h.viewer.calls.clear();
  bool hiddenWhileTyping = false;
  QObject::connect(c.Field(1), &QLineEdit::textChanged, [&] { hiddenWhileTyping = c.h.pointer.hidden; });
  EXPECT_FALSE(c.h.view->ShowSolution());
  EXPECT_TRUE(hiddenWhileTyping);
  EXPECT_FALSE(c.h.pointer.hidden);
  EXPECT_EQ(c.Field(1)->text(), QStringLiteral("3.00"));
  EXPECT_EQ(c.h.clock.PausedMs(), 500 + 3 * 600);  // no pause after the last character
  EXPECT_EQ(c.h.viewer.calls, (std::vector<std::string>{"frame", "unframe", "restart"}));
  EXPECT_TRUE(c.View()->Completed(1));
  EXPECT_EQ(c.View()->CurrentIndex(), 2);
  EXPECT_TRUE(c.Field(2)->text().isEmpty());  // the learner fills it
}

TEST(MultiEditorKindView, SolutionOfAPictureThatRoundsStillFillsTheExactValue) {
  ChainScene c({"Tab", "", "Enter"}, 0, 2);
  static_cast<TMultiEditorInteractivityNum*>(c.data.GetEditor(1))->CorrectValue = 2.5;
  static_cast<TMultiEditorInteractivityNum*>(c.data.GetEditor(1))->DisplayFormat = "0";
  c.h.Type("uno");
  c.h.Key(Qt::Key_Tab);
  EXPECT_FALSE(c.h.view->ShowSolution());
  EXPECT_TRUE(c.View()->FieldIsRight(1));
  c.h.Key(Qt::Key_Return);
  EXPECT_EQ(c.h.viewer.Count("correct"), 1);
}

TEST(MultiEditorKindView, AChainWithoutFieldsShowsNothing) {
  ChainScene c({}, 0, 0);
  EXPECT_TRUE(c.h.indexed.empty());
  EXPECT_EQ(c.View()->Panel(), nullptr);
  std::uint16_t key = 13;
  EXPECT_FALSE(c.h.view->KeyDown(key, 0));
  c.View()->ScreenItemClick("Pantalla", "");
  EXPECT_FALSE(c.h.view->ShowSolution());
  c.data.OnTimeOut(c.data);
  EXPECT_EQ(c.h.viewer.calls, (std::vector<std::string>{"limit-time"}));
}

TEST(MultiEditorKindView, UnknownKeyNamesNeverMatchButTheTimeLimitStillEnds) {
  ChainScene c({"tab", "Intro", "Ninguna"}, 0, 2);
  c.h.Type("uno");
  c.h.Key(Qt::Key_Tab);
  EXPECT_FALSE(c.View()->Completed(0));
  c.View()->TimeOut();
  c.View()->TimeOut();
  EXPECT_TRUE(c.View()->Done());
  EXPECT_EQ(c.h.viewer.Count("correct"), 1);
}

TEST(MultiEditorKindView, ClearUnbindsTheEventsAndFreesThePanel) {
  ChainScene c;
  QPointer<QWidget> panel = c.View()->Panel();
  c.h.view->Clear();
  EXPECT_TRUE(panel.isNull());
  EXPECT_FALSE(c.data.OnDone || c.data.OnIncorrect || c.data.OnTimeOut);
}

TEST(MultiEditorKindView, LeavingTheSceneDuringTheDemonstrationIsSafe) {
  ChainScene c;
  const auto leave = c.h.clock.StartOneShot(200, [&] {
    c.h.preview.reset();
    c.h.view.reset();
  });
  TKindView* view = c.h.view.get();
  EXPECT_FALSE(view->ShowSolution());
  EXPECT_EQ(c.h.viewer.Count("correct"), 0);
  EXPECT_FALSE(c.h.pointer.hidden);
}

}  // namespace
}  // namespace zodi
