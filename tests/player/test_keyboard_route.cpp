// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard route of the pointer kinds: Tab frames the scene's targets in
// reading order, Enter, Space, a second Enter and Shift+F10 click them as the
// pointer would, and a drag is moved with the arrows and let go with Enter.
#include <gtest/gtest.h>

#include <QFile>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>

#include "PlayerFixtures.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/Questions.h"
#include "interactivity/ui/DragDropView.h"
#include "interactivity/ui/QuestionsView.h"
#include "player/EventLog.h"
#include "player/KeyboardRoute.h"
#include "support/TempDir.h"

namespace zodi::test {
namespace {

// The route switched on for one test, and the test's event log.
class RouteOn {
 public:
  // A test declares RouteOn ahead of its PlayerHarness, so the switch is on before the viewer is
  // built. Destruction runs in reverse order, which takes the viewer down while the log is still
  // open.
  RouteOn() {
    SetKeyboardRouteEnabled(true);
    EventLog::Open(QString::fromStdString(dir_.File("events.jsonl")));
  }
  // The switch is global, so it is turned off again here; a test that expects no route depends on
  // that. The log closes in this body, before the member dir_ is destroyed.
  ~RouteOn() {
    EventLog::Close();
    SetKeyboardRouteEnabled(false);
  }
  // Reads the log afresh on each call and keeps the file's order. The empty piece after the last
  // newline parses to an empty object, whose event name is empty and so matches none of the names
  // asked for. A file that can't be opened gives an empty list, which a test sees as zero events.
  std::vector<QJsonObject> Events(const char* name) const {
    std::vector<QJsonObject> out;
    QFile f(QString::fromStdString(dir_.File("events.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      if (o.value("event").toString() == QLatin1String(name)) out.push_back(o);
    }
    return out;
  }

 private:
  TempDir dir_;
};

enum class Outcome { Nothing, Wrong, Correct };

// Next is looked at first, so a scene solved after a wrong attempt still counts as Correct. This
// only works on a scene that starts with Next disabled and has another scene after it, which is
// why the lessons here have two scenes and the task sits on scene 0.
Outcome ResultOf(PlayerHarness& h) {
  if (h.viewer->btSiguiente->isEnabled()) return Outcome::Correct;
  return h.viewer->WrongAttempts > 0 ? Outcome::Wrong : Outcome::Nothing;
}

struct Press {
  Qt::Key key;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  qint64 waitAfter = 0;  // on the player's clock
};

TEST(KeyboardRoute, AClickBoxJudgesTheKeysAsThePointersClicks) {
  const Press enter{Qt::Key_Return}, space{Qt::Key_Space}, menu{Qt::Key_F10, Qt::ShiftModifier};
  // The pause of 1000 ms is long enough for the next Enter to start a new click instead of
  // completing a double click.
  const Press enterThenWait{Qt::Key_Return, Qt::NoModifier, 1000};
  const struct {
    bool dbl, right;
    std::vector<Press> keys;
    Outcome expected;
  } cases[] = {
      {false, false, {enter}, Outcome::Correct},
      {false, false, {space}, Outcome::Correct},
      {false, false, {menu}, Outcome::Wrong},
      {true, false, {enter}, Outcome::Nothing},
      {true, false, {enter, enter}, Outcome::Correct},           // a double click
      {true, false, {enterThenWait, enter}, Outcome::Nothing},   // two clicks
      {true, false, {menu}, Outcome::Wrong},
      {false, true, {menu}, Outcome::Correct},
      {false, true, {enter}, Outcome::Wrong},
  };
  // Each case gets a fresh log, lesson and player, so neither wrong attempts nor logged events
  // carry over to the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dbl << c.right << c.keys.size());
    RouteOn on;
    auto lesson = EmptyLesson(2);
    auto& k = SetKind<TClicInteractivity>(*lesson->GetScene(0));
    // The box is given by its edges: 200 - 100 by 160 - 100 makes the 100 by 60 rectangle the
    // frame has to contain below.
    k.Box = TBox{100, 100, 200, 160};
    k.DoubleClick = c.dbl;
    k.RightClick = c.right;
    PlayerHarness h(*lesson);
    ASSERT_TRUE(h.viewer->KeyboardRoute());
    h.Key(Qt::Key_Return);  // nothing framed yet: nothing happens
    EXPECT_EQ(ResultOf(h), Outcome::Nothing);
    h.Key(Qt::Key_Tab);
    ASSERT_TRUE(h.viewer->KeyboardRoute()->Frame());
    EXPECT_TRUE(h.viewer->KeyboardRoute()->Frame()->isVisible());
    EXPECT_TRUE(h.viewer->KeyboardRoute()->Frame()->geometry().contains(QRect(100, 100, 100, 60)));
    for (const Press& p : c.keys) {
      h.Key(p.key, p.mods);
      if (p.waitAfter) h.Advance(p.waitAfter);
    }
    EXPECT_EQ(ResultOf(h), c.expected);
    // Outcome::Nothing has no event name, so the null pointer skips the log check for those cases.
    const char* verdict = c.expected == Outcome::Correct ? "correct" : c.expected == Outcome::Wrong ? "wrong" : nullptr;
    if (verdict) {
      const auto events = on.Events(verdict);
      // Two Enters that form a double click still give one verdict, not one for each key.
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].value("input").toString(), QStringLiteral("keyboard"));
      EXPECT_EQ(events[0].value("index").toInt(), 0);
    }
  }
}

// No RouteOn here, so the viewer has no route. Tab and Enter reach the scene itself, and a click
// box counts neither as right nor as wrong.
TEST(KeyboardRoute, OffByDefaultTheKeysAreTheScenesAsBefore) {
  auto lesson = EmptyLesson(2);
  SetKind<TClicInteractivity>(*lesson->GetScene(0)).Box = TBox{100, 100, 200, 160};
  PlayerHarness h(*lesson);
  EXPECT_EQ(h.viewer->KeyboardRoute(), nullptr);
  h.Key(Qt::Key_Tab);
  h.Key(Qt::Key_Return);
  EXPECT_EQ(ResultOf(h), Outcome::Nothing);
}

TEST(KeyboardRoute, TabGoesInReadingOrderAndAHiddenBoxDropsOut) {
  RouteOn on;
  auto lesson = EmptyLesson(2);
  auto& k = SetKind<TTwoClicInteractivity>(*lesson->GetScene(0));
  k.FirstBox = TBox{300, 200, 340, 230};   // lower, but left of nothing
  k.SecondBox = TBox{500, 50, 540, 80};    // the top one comes first
  k.Ordered = false;
  PlayerHarness h(*lesson);
  TKeyboardRoute* route = h.viewer->KeyboardRoute();
  ASSERT_TRUE(route);
  const QRect first(300, 200, 40, 30), second(500, 50, 40, 30);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QRect framed;
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, second},
      {Qt::Key_Tab, Qt::NoModifier, first},
      {Qt::Key_Tab, Qt::NoModifier, second},        // round the end
      {Qt::Key_Backtab, Qt::ShiftModifier, first},  // and back
  };
  // The last step leaves the first box framed, and the Enter after the loop needs that to click
  // the right target.
  for (const auto& s : steps) {
    h.Key(s.key, s.mods);
    ASSERT_TRUE(route->Current());
    EXPECT_EQ(route->Current()->rect, s.framed);
  }
  h.Key(Qt::Key_Return);  // the first box is clicked and hides
  EXPECT_FALSE(route->Frame()->isVisible());
  EXPECT_EQ(ResultOf(h), Outcome::Nothing);
  // The target list shrinks with the scene: the hidden box is gone from it, so the next Tab can
  // only reach the second box.
  ASSERT_EQ(route->Targets().size(), 1u);
  h.Key(Qt::Key_Tab);
  EXPECT_EQ(route->Current()->rect, second);
  h.Key(Qt::Key_Return);
  EXPECT_EQ(ResultOf(h), Outcome::Correct);
  const auto focus = on.Events("focus");
  // Four steps in the loop and the Tab after the click make five; the Enter keys frame nothing and
  // add none.
  ASSERT_EQ(focus.size(), 5u);
  EXPECT_EQ(focus[0].value("input").toString(), QStringLiteral("keyboard"));
  const auto actions = on.Events("action");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1].value("action").toString(), QStringLiteral("click"));
  // The second action is the click on the second box: 500 + 40 / 2 = 520 and 50 + 30 / 2 = 65.
  EXPECT_EQ(actions[1].value("x").toInt(), 520);  // at the box's centre
  EXPECT_EQ(actions[1].value("y").toInt(), 65);
}

// The end area lies 400 pixels to the right of the start area at the same height, so 40 presses to
// the right arrive there while 10 stop short. Moving down leaves the path before Enter is pressed.
TEST(KeyboardRoute, TheArrowsMoveADragAndEnterLetsItGo) {
  const struct {
    std::vector<Qt::Key> moves;
    Outcome expected;
  } cases[] = {
      {std::vector<Qt::Key>(40, Qt::Key_Right), Outcome::Correct},
      {std::vector<Qt::Key>(10, Qt::Key_Right), Outcome::Wrong},  // let go half way
      {std::vector<Qt::Key>(20, Qt::Key_Down), Outcome::Wrong},   // off the path: the drag ends there
  };
  for (const auto& c : cases) {
    RouteOn on;
    auto lesson = EmptyLesson(2);
    auto& d = SetKind<TDragAndDropVideoInteractivity>(*lesson->GetScene(0));
    d.StartArea = {90, 90, 110, 110};
    d.EndArea = {490, 90, 510, 110};
    d.VideoBox = {200, 200, 600, 400};
    d.FileName = "gesto.swf";
    PlayerHarness h(*lesson);
    auto* view = dynamic_cast<TDragDropVideoView*>(h.viewer->KindView());
    ASSERT_TRUE(view);
    TKeyboardRoute* route = h.viewer->KeyboardRoute();
    h.Key(Qt::Key_Tab);
    ASSERT_TRUE(route->Current());
    EXPECT_EQ(route->Current()->rect, QRect(90, 90, 20, 20));
    // The first Enter picks the drag up at the framed start area. The view and the route each keep
    // their own dragging state, and both must agree.
    h.Key(Qt::Key_Return);
    EXPECT_TRUE(view->Dragging());
    EXPECT_TRUE(route->Dragging());
    for (Qt::Key k : c.moves) h.Key(k);
    h.Key(Qt::Key_Return);
    EXPECT_FALSE(route->Dragging());
    EXPECT_EQ(ResultOf(h), c.expected);
    // When the drag ends off the path, the arrows still to come and the last Enter are not judged
    // again, so one wrong event remains.
    EXPECT_EQ(on.Events("wrong").size(), c.expected == Outcome::Wrong ? 1u : 0u);
  }
}

TEST(KeyboardRoute, AnswersAreFramedAndAnsweredLikeClicks) {
  RouteOn on;
  auto lesson = EmptyLesson(2);
  auto& set = SetKind<TQuestionsInteractivity>(*lesson->GetScene(0));
  auto& q = set.AddQuestion();
  q.QuestionText = "Uno";
  // The leading digit marks the answer as wrong (0) or right (1) and is not part of the text
  // shown. The byte ED is a Latin-1 í, which the view has to turn into the UTF-8 pair C3 AD
  // compared below.
  q.AddAnswer("0No");
  q.AddAnswer("1S\xED");
  PlayerHarness h(*lesson);
  auto* view = dynamic_cast<TQuestionsView*>(h.viewer->KindView());
  ASSERT_TRUE(view && view->Panel());
  TKeyboardRoute* route = h.viewer->KeyboardRoute();
  h.Key(Qt::Key_Tab);
  h.Key(Qt::Key_Tab);
  ASSERT_TRUE(route->Current());
  EXPECT_EQ(route->Current()->name, QString::fromUtf8("S\xC3\xAD"));
  EXPECT_EQ(route->Frame()->accessibleName(), route->Current()->name);  // what a screen reader says
  h.Key(Qt::Key_Space);
  TQuestionPanel* panel = view->Panel()->Panels[0];
  ASSERT_TRUE(panel->Answered());
  EXPECT_EQ(panel->VerdictLabel()->text(), QStringLiteral("CORRECTO"));
  EXPECT_TRUE(route->Targets().empty());  // the answers are gone
  // The panel shows its verdict at once; the scene's own result is read after 5000 ms on the
  // player's clock.
  h.Advance(5000);
  EXPECT_EQ(ResultOf(h), Outcome::Correct);
  const auto correct = on.Events("correct");
  ASSERT_EQ(correct.size(), 1u);
  EXPECT_EQ(correct[0].value("input").toString(), QStringLiteral("keyboard"));
}

}  // namespace
}  // namespace zodi::test
