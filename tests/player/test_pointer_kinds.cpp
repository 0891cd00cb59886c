// SPDX-License-Identifier: GPL-3.0-or-later
// The click kinds on screen: the judging table of a click box, its miss area,
// two boxes in and out of order, and their guided solutions.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "player/ClickBoxes.h"

namespace zodi::test {
namespace {

enum class Act { Click, DoubleClick, RightClick, MiddleClick };
enum class Outcome { Nothing, Wrong, Correct };

struct BoxCase {
  bool dbl, right;
  Act act;
  Outcome expected;
};

class ClickBoxScene {
 public:
  ClickBoxScene(bool dbl, bool right, int errorLimit = 0) : lesson(EmptyLesson(2)) {
    auto& k = SetKind<TClicInteractivity>(*lesson->GetScene(0));
    k.Box = TBox{100, 100, 200, 160};
    k.DoubleClick = dbl;
    k.RightClick = right;
    lesson->GetScene(0)->ErrorLimit = errorLimit;
    h = std::make_unique<PlayerHarness>(*lesson);
  }
  void Do(Act act, QPoint at) {
    switch (act) {
      case Act::Click: h->ClickAt(at); break;
      case Act::DoubleClick: h->DoubleClickAt(at); break;
      case Act::RightClick: h->ClickAt(at, Qt::RightButton); break;
      case Act::MiddleClick: h->ClickAt(at, Qt::MiddleButton); break;
    }
  }
  Outcome Result() const {
    if (h->viewer->btSiguiente->isEnabled()) return Outcome::Correct;
    return h->viewer->WrongAttempts > 0 ? Outcome::Wrong : Outcome::Nothing;
  }
  std::unique_ptr<designer::TLeccion> lesson;
  std::unique_ptr<PlayerHarness> h;
};

TEST(ClickBox, JudgingTableInsideTheBox) {
  const BoxCase cases[] = {
      // double click required
      {true, false, Act::Click, Outcome::Nothing},
      {true, false, Act::DoubleClick, Outcome::Correct},
      {true, false, Act::RightClick, Outcome::Wrong},
      {true, false, Act::MiddleClick, Outcome::Nothing},
      // double and right both set: only a secondary click counts
      {true, true, Act::Click, Outcome::Nothing},
      {true, true, Act::DoubleClick, Outcome::Nothing},
      {true, true, Act::RightClick, Outcome::Correct},
      // right click required
      {false, true, Act::Click, Outcome::Wrong},
      {false, true, Act::RightClick, Outcome::Correct},
      // plain click
      {false, false, Act::Click, Outcome::Correct},
      {false, false, Act::DoubleClick, Outcome::Correct},
      {false, false, Act::RightClick, Outcome::Wrong},
      {false, false, Act::MiddleClick, Outcome::Nothing},
  };
  for (const BoxCase& c : cases) {
    ClickBoxScene s(c.dbl, c.right);
    EXPECT_FALSE(s.h->viewer->btSiguiente->isEnabled());
    s.Do(c.act, QPoint(150, 130));
    EXPECT_EQ(s.Result(), c.expected) << c.dbl << c.right << " act " << int(c.act);
  }
}

TEST(ClickBox, OnePrimaryClickOnTheMissAreaIsOneWrongAttempt) {
  struct Case {
    bool dbl;
    Act act;
    int attempts;
  } cases[] = {
      {false, Act::Click, 1},
      {false, Act::RightClick, 1},
      {true, Act::Click, 1},
      {true, Act::DoubleClick, 2},
      {true, Act::RightClick, 0},
  };
  for (const Case& c : cases) {
    ClickBoxScene s(c.dbl, false);
    s.Do(c.act, QPoint(400, 400));
    EXPECT_EQ(s.h->viewer->WrongAttempts, c.attempts) << c.dbl << " act " << int(c.act);
  }
}

TEST(ClickBox, ErrorLimitTwoNeedsTwoClicksOutside) {
  ClickBoxScene s(false, false, 2);
  s.Do(Act::Click, QPoint(400, 400));
  EXPECT_TRUE(s.h->viewer->MessageIsNotice);
  s.h->Advance(2000);
  s.Do(Act::Click, QPoint(400, 400));
  EXPECT_TRUE(s.h->viewer->LimitMessageShown);
}

TEST(ClickBox, SolutionFramesTheBoxWithItsCaptionAndConfinesThePointer) {
  struct Case {
    bool dbl, right;
    const char* caption;
  } cases[] = {
      {true, false, "[Haga doble clic dentro del cuadro]"},
      {true, true, "[Haga doble clic dentro del cuadro]"},
      {false, true, "[Haga clic con el bot\u00F3n secudario del mouse dentro del cuadro]"},
      {false, false, "[Haga clic dentro del cuadro]"},
  };
  for (const Case& c : cases) {
    ClickBoxScene s(c.dbl, c.right, 1);
    s.h->viewer->ShowLimitMessage(false);
    s.h->Settle();
    s.h->viewer->ErrorMessageClick();
    s.h->Settle();
    ASSERT_TRUE(s.h->viewer->FrameCaption()) << c.caption;
    EXPECT_EQ(s.h->viewer->FrameCaption()->text(), QString::fromUtf8(c.caption));
    ASSERT_TRUE(s.h->pointer.confined);
    EXPECT_EQ(*s.h->pointer.confined, QRect(s.h->viewer->Origin() + QPoint(100, 100), QSize(100, 60)));
    // The solution offers Next at once.
    EXPECT_TRUE(s.h->viewer->btSiguiente->isEnabled());
  }
}

TEST(ClickBox, BoxLiesAboveThePlacementsAndShowsItsCross) {
  ClickBoxScene s(false, false);
  auto* box = static_cast<TClickLayer*>(s.h->viewer->GetInteractivityControl(0));
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->ShowCross());
  EXPECT_EQ(box->geometry(), QRect(100, 100, 100, 60));
  EXPECT_EQ(s.h->At(QPoint(150, 130)), box);
}

class TwoBoxScene {
 public:
  explicit TwoBoxScene(bool ordered) : lesson(EmptyLesson(2)) {
    auto& k = SetKind<TTwoClicInteractivity>(*lesson->GetScene(0));
    k.FirstBox = TBox{10, 10, 60, 60};
    k.SecondBox = TBox{300, 300, 360, 340};
    k.Ordered = ordered;
    lesson->GetScene(0)->ErrorLimit = 0;
    h = std::make_unique<PlayerHarness>(*lesson);
  }
  bool Done() const { return h->viewer->btSiguiente->isEnabled(); }
  std::unique_ptr<designer::TLeccion> lesson;
  std::unique_ptr<PlayerHarness> h;
};

TEST(TwoBoxes, OrderedSecondBoxAppearsAfterTheFirst) {
  TwoBoxScene s(true);
  auto* second = static_cast<QWidget*>(s.h->viewer->GetInteractivityControl(1));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isHidden());
  s.h->ClickAt(QPoint(330, 320));  // the miss area: the second box is not there yet
  EXPECT_EQ(s.h->viewer->WrongAttempts, 1);
  s.h->ClickAt(QPoint(30, 30));
  EXPECT_FALSE(second->isHidden());
  EXPECT_FALSE(s.Done());
  s.h->ClickAt(QPoint(330, 320));
  EXPECT_TRUE(s.Done());
}

TEST(TwoBoxes, UnorderedEitherOrderAndTheSameBoxTwiceDoesNotHelp) {
  {
    TwoBoxScene s(false);
    s.h->ClickAt(QPoint(330, 320));
    s.h->ClickAt(QPoint(330, 320));  // the box is hidden: the miss area
    EXPECT_EQ(s.h->viewer->WrongAttempts, 1);
    EXPECT_FALSE(s.Done());
    s.h->ClickAt(QPoint(30, 30));
    EXPECT_TRUE(s.Done());
  }
}

TEST(TwoBoxes, SolutionGuidesToTheFirstThenTheSecondBox) {
  TwoBoxScene s(true);
  s.h->viewer->ShowLimitMessage(false);
  s.h->Settle();
  s.h->viewer->ErrorMessageClick();
  s.h->Settle();
  EXPECT_FALSE(s.h->viewer->btSiguiente->isEnabled());  // the learner still clicks
  ASSERT_TRUE(s.h->pointer.confined);
  EXPECT_EQ(*s.h->pointer.confined, QRect(s.h->viewer->Origin() + QPoint(10, 10), QSize(50, 50)));
  s.h->ClickAt(QPoint(30, 30));
  ASSERT_TRUE(s.h->pointer.confined);
  EXPECT_EQ(*s.h->pointer.confined, QRect(s.h->viewer->Origin() + QPoint(300, 300), QSize(60, 40)));
  s.h->ClickAt(QPoint(330, 320));
  EXPECT_TRUE(s.Done());
  EXPECT_FALSE(s.h->pointer.confined);
}

}  // namespace
}  // namespace zodi::test
