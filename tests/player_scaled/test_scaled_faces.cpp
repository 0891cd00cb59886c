// SPDX-License-Identifier: GPL-3.0-or-later
// Texts in a bitmap face shown scaled: the catalogue's buttons and labels in
// "MS Sans Serif" keep their exact pixels unscaled and are drawn in the
// outline stand-in through the scaled stage, their ink as wide and as tall
// as unscaled, times the scale.
#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>

#include "platform/Fonts.h"
#include "player/ScaledStage.h"

namespace zodi::test {
namespace {

// The box around the dark pixels (the text) of `image` inside `area`.
QRect Ink(const QImage& image, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 96) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST(ScaledFaces, ABitmapFaceIsDrawnInItsScalableStandInAtTheScaledSize) {
  RegisterApplicationFonts();
  const QFont face = MakeFont(QStringLiteral("MS Sans Serif"), 11);
  if (!IsBitmapOnlyFace(face)) GTEST_SKIP() << "fonts-wine's MS Sans Serif is not installed";
  for (double scale : {1.28, 1.6, 2.4}) {
    for (int kind = 0; kind < 2; ++kind) {
      auto* content = new QWidget(nullptr);
      content->resize(400, 300);
      content->setFont(face);
      QWidget* text = nullptr;
      if (kind == 0) {
        text = new QPushButton(QStringLiteral("Salir"), content);
      } else {
        auto* label = new QLabel(QStringLiteral("Visualizar"), content);
        label->setAlignment(Qt::AlignCenter);
        text = label;
      }
      text->setGeometry(191, 168, 90, 25);
      content->show();
      const QRect inner = text->rect().adjusted(3, 3, -3, -3);
      const QRect unscaled = Ink(text->grab().toImage(), inner);
      ASSERT_FALSE(unscaled.isEmpty());
      TScaledStage stage(content, scale, nullptr);
      content->show();
      stage.setGeometry(0, 0, int(std::ceil(400 * scale)), int(std::ceil(300 * scale)));
      stage.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
      const QImage shot = stage.viewport()->grab().toImage();
      const QRect at = ScaledToScreen(QPoint(0, 0), scale, QRect(text->geometry().topLeft() + inner.topLeft(), inner.size()));
      const QRect scaled = Ink(shot, at);
      ASSERT_FALSE(scaled.isEmpty()) << scale;
      const char* what = kind == 0 ? "button" : "label";
      // As wide and as tall as unscaled, times the scale (within a pixel or
      // two and a tenth: the stand-in's glyphs are not the bitmap's).
      EXPECT_NEAR(scaled.width(), unscaled.width() * scale, 2 + 0.1 * unscaled.width() * scale) << what << " " << scale;
      EXPECT_NEAR(scaled.height(), unscaled.height() * scale, 2 + 0.1 * unscaled.height() * scale) << what << " " << scale;
      // In place: its middle where the unscaled middle is shown.
      const QPointF middle = QRectF(unscaled.translated(text->pos())).center() * scale;
      EXPECT_NEAR(QRectF(scaled).center().x(), middle.x(), 2 + scale) << what << " " << scale;
      EXPECT_NEAR(QRectF(scaled).center().y(), middle.y(), 2 + scale) << what << " " << scale;
    }
  }
}

// Unscaled on a screen of device pixel ratio 2 the text is drawn at twice
// its size all the same: the application's style takes the stand-in.
TEST(ScaledFaces, ADevicePixelRatioOfTwoTakesTheStandInToo) {
  RegisterApplicationFonts();
  const QFont face = MakeFont(QStringLiteral("MS Sans Serif"), 11);
  if (!IsBitmapOnlyFace(face)) GTEST_SKIP() << "fonts-wine's MS Sans Serif is not installed";
  InstallScalableFaceStyle();
  QPushButton button(QStringLiteral("Salir"));
  button.setFont(face);
  button.resize(90, 25);
  const QRect inner = button.rect().adjusted(3, 3, -3, -3);
  const QRect unscaled = Ink(button.grab().toImage(), inner);
  QImage dense(180, 50, QImage::Format_RGB32);
  dense.setDevicePixelRatio(2);
  dense.fill(Qt::white);
  button.render(&dense);
  dense.setDevicePixelRatio(1);
  const QRect scaled = Ink(dense, QRect(inner.topLeft() * 2, inner.size() * 2));
  ASSERT_FALSE(unscaled.isEmpty());
  EXPECT_NEAR(scaled.width(), unscaled.width() * 2, 2 + 0.2 * unscaled.width());
  EXPECT_NEAR(scaled.height(), unscaled.height() * 2, 2 + 0.2 * unscaled.height());
}

// The stand-in is taken only where the painter scales: its own transform,
// or a device of another pixel ratio.
TEST(ScaledFaces, TheStandInIsTakenOnlyWhereThePainterScales) {
  RegisterApplicationFonts();
  const QFont face = MakeFont(QStringLiteral("MS Sans Serif"), 11);
  if (!IsBitmapOnlyFace(face)) GTEST_SKIP() << "fonts-wine's MS Sans Serif is not installed";
  EXPECT_FALSE(IsBitmapOnlyFace(MakeFont(QStringLiteral("Liberation Sans"), 11)));
  QImage image(40, 40, QImage::Format_RGB32), dense(80, 80, QImage::Format_RGB32);
  dense.setDevicePixelRatio(2);
  QPainter p(&image);
  EXPECT_DOUBLE_EQ(PainterDeviceScale(p), 1.0);
  EXPECT_FALSE(NeedsScalableStandIn(p, face));
  p.scale(1.28, 1.28);
  EXPECT_DOUBLE_EQ(PainterDeviceScale(p), 1.28);
  EXPECT_TRUE(NeedsScalableStandIn(p, face));
  QPainter d(&dense);
  EXPECT_DOUBLE_EQ(PainterDeviceScale(d), 2.0);
  EXPECT_TRUE(NeedsScalableStandIn(d, face));
  d.scale(0.5, 0.5);
  EXPECT_DOUBLE_EQ(PainterDeviceScale(d), 1.0);
  EXPECT_FALSE(NeedsScalableStandIn(d, face));
}

}  // namespace
}  // namespace zodi::test
