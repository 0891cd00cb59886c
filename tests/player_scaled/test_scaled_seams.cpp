// SPDX-License-Identifier: GPL-3.0-or-later
// Placements that meet stay seamless through the scaled stage: at every
// scale, whole or fractional, each screen pixel inside a block of touching
// placements shows their colour and each pixel around it the background,
// after a full paint and after some placements repaint on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "player/ScaledStage.h"
#include "screen/ui/ImageControl.h"
#include "texturepanel/TexturePanel.h"

namespace zodi::test {
namespace {

constexpr QRgb kPlacement = qRgb(40, 80, 160);

void Paint(QWidget* w, QColor c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

TEST(ScaledStageSeams, TouchingPlacementsShowNoLinesAtAnyScale) {
  // A 400x300 area (so that even 4x fits the 1600x1200 screen), white, with
  // a block of pictures, texture panels and plain panels that touch at
  // edges which fall inside screen pixels at most scales.
  const int xs[] = {50, 67, 141, 200, 263, 350};
  const int ys[] = {40, 51, 125, 188, 225};
  for (double scale : {0.5, 0.64, 0.78125, 1.28, 1.33, 1.5, 1.8, 2.4, 3.3, 4.0}) {
    auto* content = new QWidget(nullptr);
    content->resize(400, 300);
    Paint(content, Qt::white);
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(kPlacement);
    std::vector<QWidget*> placements;
    for (int i = 0; i + 1 < 6; ++i)
      for (int j = 0; j + 1 < 5; ++j) {
        const QRect r(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1));
        QWidget* w = nullptr;
        switch ((i + j) % 3) {
          case 0: {
            auto* image = new TImageControl(content);
            image->SetPicture(picture);
            w = image;
            break;
          }
          case 1: {
            auto* panel = new TEZTexturePanel(content);
            panel->SetBevelInner(TBevelCut::bvNone);
            panel->SetBevelOuter(TBevelCut::bvNone);
            panel->Settings().SetAlphaBlendColor(static_cast<TColor>(0xA05028));  // BGR of kPlacement
            panel->Settings().SetAlphaBlend(255);
            panel->Settings().SetTextureType(TTextureType::ttBlend);
            w = panel;
            break;
          }
          default:
            w = new QWidget(content);
            Paint(w, QColor(kPlacement));
            break;
        }
        w->setGeometry(r);
        w->show();
        placements.push_back(w);
      }
    TScaledStage stage(content, scale, nullptr);
    const QSize shown(int(std::ceil(400 * scale)), int(std::ceil(300 * scale)));
    stage.setGeometry(QRect(QPoint(0, 0), shown));
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    QTest::qWait(20);
    for (std::size_t k = 0; k < placements.size(); k += 3) placements[k]->update();
    placements[7]->hide();
    placements[7]->show();
    QTest::qWait(20);
    const QImage shot = stage.screen()->grabWindow(stage.winId()).toImage();
    ASSERT_EQ(shot.size(), shown);
    ASSERT_EQ(stage.mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    // Pixels more than one pixel away from the block's outline (and from the
    // area's own edges): every pixel in between placements is theirs.
    int inside = 0, outside = 0;
    QPoint firstWrong(-1, -1);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const double cx = (x + 0.5) / scale, cy = (y + 0.5) / scale, m = 1.5 / scale;
        const bool in = cx > xs[0] + m && cx < xs[5] - m && cy > ys[0] + m && cy < ys[4] - m;
        const bool out = cx < 400 - m && cy < 300 - m && (cx < xs[0] - m || cx > xs[5] + m || cy < ys[0] - m || cy > ys[4] + m);
        const QRgb want = in ? kPlacement : qRgb(255, 255, 255);
        if ((in || out) && shot.pixel(x, y) != want) {
          (in ? inside : outside)++;
          if (firstWrong.x() < 0) firstWrong = QPoint(x, y);
        }
      }
    EXPECT_EQ(inside, 0) << "scale " << scale << ", first at " << firstWrong.x() << "," << firstWrong.y();
    EXPECT_EQ(outside, 0) << "scale " << scale << ", first at " << firstWrong.x() << "," << firstWrong.y();
  }
}

}  // namespace
}  // namespace zodi::test

namespace zodi::test {
namespace {

// Shown smaller, course pixels share screen pixels: a rectangle too small
// to own one gets the pixel that shows its first course pixel, so a
// confinement or a pointer move always has a place; the pixels it owns show
// course pixels inside it.
TEST(ScaledStageSeams, ShownSmallerEveryRectangleOwnsAPixel) {
  const QPoint origin(120, 0);
  for (double scale : {0.5, 0.64, 0.78125, 0.9}) {
    for (int x = 0; x < 30; ++x)
      for (int w = 1; w < 4; ++w) {
        const QRect r(x, 2 * x, w, w);
        const QRect s = ScaledToScreen(origin, scale, r);
        ASSERT_FALSE(s.isEmpty()) << scale << " " << x << " " << w;
        // Per axis: the owned pixels show course pixels inside, or the one
        // pixel that shows the first.
        const QPoint first = ScreenToScaled(origin, scale, s.topLeft());
        const QPoint last = ScreenToScaled(origin, scale, s.bottomRight());
        const QPoint fallback = origin + QPoint(int(std::floor(r.left() * scale)), int(std::floor(r.top() * scale)));
        EXPECT_TRUE((first.x() >= r.left() && last.x() <= r.right()) ||
                    (s.width() == 1 && s.left() == fallback.x())) << scale << " " << x << " " << w;
        EXPECT_TRUE((first.y() >= r.top() && last.y() <= r.bottom()) ||
                    (s.height() == 1 && s.top() == fallback.y())) << scale << " " << x << " " << w;
      }
  }
}

}  // namespace
}  // namespace zodi::test
