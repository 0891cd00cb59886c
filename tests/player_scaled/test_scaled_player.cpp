// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson shown scaled on a screen twice its size (this program runs on a
// headless 1600x1200 screen): clicks at scaled places reach the right boxes,
// and the pointer moves, the confinement and the event log stay in
// course-area pixels.
#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

#include "interactivity/PointerKinds.h"
#include "player/PlayerFixtures.h"
#include "player/ScaledStage.h"

namespace zodi::test {
namespace {

TEST(ScaledMapping, FitScaleKeepsTheAspectLargerOrSmaller) {
  const struct {
    QSize content, screen;
    double scale;
  } cases[] = {
      {{800, 600}, {1600, 1200}, 2.0},  {{800, 600}, {1920, 1080}, 1.8}, {{1024, 768}, {1920, 1200}, 1.5625},
      {{800, 600}, {800, 600}, 1.0},    {{1024, 768}, {800, 600}, 0.78125}, {{800, 600}, {960, 540}, 0.9},
      {{800, 600}, {0, 0}, 1.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(FitScale(c.content, c.screen), c.scale) << c.screen.width();
}

TEST(ScaledMapping, PointsAndRectanglesMapBackIntoTheirCoursePixels) {
  const QPoint origin(160, 0);
  for (double scale : {2.0, 1.8, 1.5625}) {
    for (int x = 0; x < 40; ++x) {
      const QPoint p(x, 3 * x);
      EXPECT_EQ(ScreenToScaled(origin, scale, ScaledToScreen(origin, scale, p)), p) << scale;
    }
    const QRect r(QPoint(10, 20), QPoint(109, 69));
    const QRect s = ScaledToScreen(origin, scale, r);
    EXPECT_EQ(ScreenToScaled(origin, scale, s.topLeft()), r.topLeft()) << scale;
    EXPECT_EQ(ScreenToScaled(origin, scale, s.bottomRight()), r.bottomRight()) << scale;
    EXPECT_EQ(ScreenToScaled(origin, scale, s.topLeft() - QPoint(1, 1)), r.topLeft() - QPoint(1, 1)) << scale;
    EXPECT_EQ(ScreenToScaled(origin, scale, s.bottomRight() + QPoint(1, 1)), r.bottomRight() + QPoint(1, 1))
        << scale;
  }
}

class ScaledPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1200))
        << "this program runs on a 1600x1200 offscreen screen";
    SetDisplayMode(DisplayMode::Scale);
  }
  void TearDown() override { SetDisplayMode(DisplayMode::Switch); }
};

TEST_F(ScaledPlayer, ClicksAtScaledPlacesLandOnTheBoxes) {
  auto lesson = EmptyLesson(2);
  auto& k = SetKind<TClicInteractivity>(*lesson->GetScene(0));
  k.Box = TBox{100, 100, 200, 160};
  PlayerHarness h(*lesson);
  ASSERT_DOUBLE_EQ(h.viewer->Scale(), 2.0);
  EXPECT_EQ(h.viewer->Origin(), QPoint(0, 0));
  EXPECT_EQ(h.viewer->geometry(), QRect(0, 0, 1600, 1200));
  EXPECT_TRUE(h.display.calls.empty()) << "scaling never switches the display";
  auto* stage = h.viewer->findChild<QGraphicsView*>();
  ASSERT_NE(stage, nullptr);
  QWidget* viewport = stage->viewport();

  auto clickAt = [&](QPoint course) {
    const QPoint screen = ScaledToScreen(h.viewer->Origin(), h.viewer->Scale(), course);
    const QPoint local = viewport->mapFromGlobal(screen);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, local);
    h.Settle();
  };
  clickAt(QPoint(300, 300));  // outside the box
  EXPECT_EQ(h.viewer->WrongAttempts, 1);
  EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  clickAt(QPoint(199, 159));  // the box's last pixel
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
  EXPECT_EQ(h.viewer->WrongAttempts, 1);

  // Next, clicked at its scaled place, shows the second scene.
  clickAt(h.Middle(h.viewer->btSiguiente));
  EXPECT_EQ(h.viewer->SceneIndex, 1);
}

TEST_F(ScaledPlayer, PointerMovesAndConfinementAreScaled) {
  auto lesson = EmptyLesson(2);
  PlayerHarness h(*lesson);
  ASSERT_DOUBLE_EQ(h.viewer->Scale(), 2.0);
  // A scene without interactivity points at Next: its course-area middle,
  // shown at twice the size.
  const QPoint next(h.viewer->btSiguiente->x() + 28, h.viewer->pnlNavigator->y() + 28);
  EXPECT_EQ(h.pointer.pos, QPoint(2 * next.x(), 2 * next.y()));
  h.viewer->ClipCursorToRect(TBox{10, 20, 110, 70});
  ASSERT_TRUE(h.pointer.confined);
  EXPECT_EQ(*h.pointer.confined, QRect(QPoint(20, 40), QPoint(219, 139)));
  h.viewer->ReleaseCursorClip();
  EXPECT_FALSE(h.pointer.confined);
}

TEST_F(ScaledPlayer, ALargerLessonAndTheOtherModes) {
  auto lesson = EmptyLesson(1, 1);  // 1024x768
  {
    PlayerHarness h(*lesson);
    EXPECT_DOUBLE_EQ(h.viewer->Scale(), 1600.0 / 1024.0);
    // Scaled to 1600x1200: centred vertically, filling the width.
    EXPECT_EQ(h.viewer->Origin(), QPoint(0, 0));
  }
  SetDisplayMode(DisplayMode::Centre);
  {
    PlayerHarness h(*lesson);
    EXPECT_DOUBLE_EQ(h.viewer->Scale(), 1.0);
    EXPECT_EQ(h.viewer->Origin(), QPoint((1600 - 1024) / 2, (1200 - 768) / 2));
    EXPECT_EQ(h.viewer->findChild<QGraphicsView*>(), nullptr);
  }
}

// The catalogue's way: a window of its own shows the content scaled, is
// shown and hidden with it and closes when it closes.
TEST(ScaledWindow, FollowsItsContentAndPassesClicksAtScaledPlaces) {
  auto* content = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
  content->resize(800, 600);
  auto* button = new QPushButton(QStringLiteral("Salir"), content);
  button->setGeometry(191, 568, 90, 25);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  QObject::connect(button, &QPushButton::clicked, content, &QWidget::close);
  const QRect screen(0, 0, 1600, 1200);
  TScaledWindow window(content, FitScale(content->size(), screen.size()), screen);
  content->hide();
  EXPECT_FALSE(window.isVisible());
  content->show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), screen);
  QWidget* viewport = window.Stage()->viewport();
  const QPoint at = ScaledToScreen(window.Stage()->ContentOrigin(), window.Stage()->Scale(), QPoint(236, 580));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(at));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(content->isVisible());
  EXPECT_FALSE(window.isVisible()) << "closed with its content";
  delete window.Stage()->Release();
}

}  // namespace
}  // namespace zodi::test
