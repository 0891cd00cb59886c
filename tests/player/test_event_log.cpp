// SPDX-License-Identifier: GPL-3.0-or-later
// What the player writes to its event log at the moments the log promises:
// a notice closed by a key, the drag kind's pointer move to its end point,
// and the drag kind's solution leading to Salir on a last scene.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>

#include "PlayerFixtures.h"
#include "support/TempDir.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/ui/DragDropView.h"
#include "player/EventLog.h"

namespace zodi::test {
namespace {

using namespace designer;

// The log of one test, read back as JSON objects.
class LogFile {
 public:
  LogFile() { EventLog::Open(QString::fromStdString(dir_.File("events.jsonl"))); }
  ~LogFile() { EventLog::Close(); }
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

struct DragLesson {
  explicit DragLesson(int scenes) : lesson(EmptyLesson(scenes)) {
    auto& d = SetKind<TDragAndDropVideoInteractivity>(*lesson->GetScene(scenes - 1));
    d.StartArea = {90, 90, 110, 110};
    d.EndArea = {490, 90, 510, 110};
    d.VideoBox = {200, 200, 600, 400};
    d.FileName = "gesto.swf";
    lesson->GetScene(scenes - 1)->ErrorLimit = 1;
    h = std::make_unique<PlayerHarness>(*lesson, scenes - 1);
    view = dynamic_cast<TDragDropVideoView*>(h->viewer->KindView());
  }
  void Send(QEvent::Type type, int x, int y) {
    QWidget* w = view->CapturePanel();
    const QPointF p(x, y);
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    h->Settle();
  }
  std::unique_ptr<TLeccion> lesson;
  std::unique_ptr<PlayerHarness> h;
  TDragDropVideoView* view = nullptr;
};

TEST(EventLog, NoticeClosedByAKeyIsLogged) {
  LogFile log;
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  lesson->GetScene(0)->ErrorLimit = 0;
  PlayerHarness h(*lesson);
  h.viewer->ShowIncorrectNotice();
  ASSERT_TRUE(h.viewer->MessagePanel);
  h.Key(Qt::Key_A);
  EXPECT_FALSE(h.viewer->MessagePanel);
  const auto closed = log.Events("message-closed");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].value("index").toInt(), 0);
}

TEST(EventLog, DragToTheEndLogsThePointerMove) {
  LogFile log;
  DragLesson s(2);
  ASSERT_TRUE(s.view);
  s.Send(QEvent::MouseButtonPress, 100, 100);
  for (int x = 120; x <= 500; x += 20) s.Send(QEvent::MouseMove, x, 100);
  s.Send(QEvent::MouseButtonRelease, 500, 100);
  ASSERT_EQ(log.Events("correct").size(), 1u);
  const auto moves = log.Events("pointer");
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0].value("x").toInt(), 500);
  EXPECT_EQ(moves[0].value("y").toInt(), 100);
  EXPECT_EQ(s.h->PointerInCourse(), QPoint(500, 100));
}

TEST(EventLog, DragSolutionOnTheLastSceneEndsOnSalir) {
  LogFile log;
  DragLesson s(1);
  ASSERT_TRUE(s.view);
  s.Send(QEvent::MouseButtonPress, 300, 300);  // outside the start area: the limit at once
  ASSERT_TRUE(s.h->viewer->LimitMessageShown);
  s.h->viewer->ErrorMessageClick();
  s.h->Settle();
  const auto solution = log.Events("solution");
  ASSERT_EQ(solution.size(), 1u);
  EXPECT_TRUE(solution[0].value("result").toBool());
  EXPECT_TRUE(log.Events("pointer").empty());  // not while the movie plays
  s.h->Advance(500);
  auto* movie = static_cast<FakeMovie*>(s.view->Movie());
  ASSERT_TRUE(movie);
  movie->frame = movie->frames - 1;
  s.h->Advance(600);
  const auto moves = log.Events("pointer");
  ASSERT_EQ(moves.size(), 1u);
  const QPoint salir(s.h->viewer->btSalir->x() + 28, s.h->viewer->pnlNavigator->y() + 28);
  EXPECT_EQ(moves[0].value("x").toInt(), salir.x());
  EXPECT_EQ(moves[0].value("y").toInt(), salir.y());
  EXPECT_EQ(s.h->PointerInCourse(), salir);
}

}  // namespace
}  // namespace zodi::test
