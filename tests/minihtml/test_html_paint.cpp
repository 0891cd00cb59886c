// SPDX-License-Identifier: GPL-3.0-or-later
// painting into the offscreen bitmap and copying it to a canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "MiniHtmlTestSupport.h"
#include "minihtml/HtmlQt.h"

namespace zodi::html {
namespace {

using test::CountDominant;
using test::CountOther;
using test::CountPixels;
using test::OfClass;
using test::RenderText;
using test::TextItem;

const QRgb kKey = qRgb(0xF1, 0xFE, 0xEF);

QRect Box(const HtmlItem* i) { return QRect(i->left, i->top, i->width, i->height); }

TEST(MiniHtmlPaint, BitmapStartsTransparentKey) {
  auto e = RenderText("word");
  const QImage& b = e->Bitmap();
  EXPECT_EQ(b.pixel(300, 2) & 0xFFFFFF, kKey & 0xFFFFFF);
  EXPECT_GT(CountOther(b, Box(TextItem(*e, "word")), kKey), 0);
}

TEST(MiniHtmlPaint, CopyLeavesTransparentKeyTransparent) {
  auto e = RenderText("word");
  QImage canvas(400, 50, QImage::Format_RGB32);
  canvas.fill(Qt::blue);
  {
    QPainter p(&canvas);
    e->SetCanvas(&p, QPoint(0, 10));
    e->PaintToCanvas();
    e->SetCanvas(nullptr);
  }
  EXPECT_EQ(canvas.pixel(300, 15) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(CountPixels(canvas, canvas.rect(), kKey), 0);
  auto* t = TextItem(*e, "word");
  EXPECT_GT(CountOther(canvas, QRect(t->left, t->top + 10, t->width, t->height), qRgb(0, 0, 255)), 0);
  EXPECT_EQ(e->CopyCount(), 1);
}

TEST(MiniHtmlPaint, CopiedHeightIsTheVisibleHeight) {
  auto e = RenderText("a<br>b<br>c<br>d<br>e", 100, 20);
  QImage canvas(100, 200, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  e->SetCanvas(&p);
  e->PaintToCanvas();
  p.end();
  EXPECT_EQ(CountOther(canvas, QRect(0, 20, 100, 180), qRgb(255, 255, 255)), 0);
  EXPECT_GT(CountOther(canvas, QRect(0, 0, 100, 20), qRgb(255, 255, 255)), 0);
}

TEST(MiniHtmlPaint, Border) {
  auto e = RenderText("x", 50, 30);
  e->SetBorderWidth(2);
  e->SetBorderColor(clRed);
  QImage canvas(50, 30, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  e->SetCanvas(&p);
  e->PaintToCanvas();
  p.end();
  EXPECT_EQ(canvas.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.pixel(49, 29) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.pixel(48, 15) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(47, 15) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(MiniHtmlPaint, LinksAreBlueAndRedWhileHovered) {
  auto e = RenderText("<a href=x>linkword</a>");
  auto* t = TextItem(*e, "linkword");
  ASSERT_TRUE(t);
  EXPECT_GT(CountDominant(e->Bitmap(), Box(t), 'b'), 5);
  EXPECT_EQ(CountDominant(e->Bitmap(), Box(t), 'r'), 0);
  t->hover = true;
  e->RepaintItem(*t);
  EXPECT_GT(CountDominant(e->Bitmap(), Box(t), 'r'), 5);
  EXPECT_EQ(CountDominant(e->Bitmap(), Box(t), 'b'), 0);
}

TEST(MiniHtmlPaint, ColouredTextAndFonts) {
  auto e = RenderText("<font color=#ff0000>red</font> <font color=clblue size=14>blue</font>");
  EXPECT_GT(CountDominant(e->Bitmap(), Box(TextItem(*e, "red")), 'r'), 3);
  EXPECT_GT(CountDominant(e->Bitmap(), Box(TextItem(*e, "blue")), 'b'), 3);
}

TEST(MiniHtmlPaint, ParagraphBackgroundBand) {
  auto e = RenderText("<p bgcolor=#ffff00>word</p>");
  auto* t = TextItem(*e, "word");
  EXPECT_EQ(e->Bitmap().pixel(300, t->top + t->height / 2) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(e->Bitmap().pixel(3, t->top + t->height / 2) & 0xFFFFFF, kKey & 0xFFFFFF);
  EXPECT_EQ(e->Bitmap().pixel(397, t->top + t->height / 2) & 0xFFFFFF, kKey & 0xFFFFFF);
}

TEST(MiniHtmlPaint, BodyBackgroundFillsEverything) {
  auto e = RenderText("<body bgcolor=#00ff00>x</body>");
  EXPECT_EQ(e->Bitmap().pixel(399, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(e->Background(), 0x00FF00u);  // also the engine's background
}

TEST(MiniHtmlPaint, NumberedBulletsAtLeftPlus25) {
  auto e = RenderText("<ol><li>first</li><li>second</li></ol>");
  for (auto* li : OfClass(*e, ItemClass::aLISTag)) {
    EXPECT_EQ(CountOther(e->Bitmap(), QRect(li->left, li->top, 24, li->height), kKey), 0);
    EXPECT_GT(CountOther(e->Bitmap(), QRect(li->left + 25, li->top, 20, li->height), kKey), 0);
  }
}

TEST(MiniHtmlPaint, RoundAndSquareBullets) {
  auto round = RenderText("<ul><li>a</li></ul>");
  auto* li = OfClass(*round, ItemClass::aLISTag).front();
  // An 8-pixel black circle with its corner at (left + 25, top + 4).
  EXPECT_EQ(round->Bitmap().pixel(li->left + 29, li->top + 8) & 0xFFFFFF, 0u);
  EXPECT_NE(round->Bitmap().pixel(li->left + 25, li->top + 4) & 0xFFFFFF, 0u);
  auto square = RenderText("<ul type=square><li>a</li></ul>");
  auto* sq = OfClass(*square, ItemClass::aLISTag).front();
  EXPECT_EQ(square->Bitmap().pixel(sq->left + 25, sq->top + 4) & 0xFFFFFF, 0u);
  EXPECT_EQ(square->Bitmap().pixel(sq->left + 32, sq->top + 11) & 0xFFFFFF, 0u);
  EXPECT_NE(square->Bitmap().pixel(sq->left + 33, sq->top + 12) & 0xFFFFFF, 0u);
}

TEST(MiniHtmlPaint, RuleRectangle) {
  auto e = RenderText("<hr width=100% size=6 noshade>");
  auto* hr = OfClass(*e, ItemClass::aHorizontalRule).front();
  // Rule width 390: x from 5 to 400 + 5 - 5 - 5 = 395, y from top + 5.
  EXPECT_EQ(e->Bitmap().pixel(5, hr->top + 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(e->Bitmap().pixel(394, hr->top + 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(e->Bitmap().pixel(200, hr->top + 7) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(e->Bitmap().pixel(395, hr->top + 7) & 0xFFFFFF, kKey & 0xFFFFFF);
}

TEST(MiniHtmlPaint, UserDefinedDraw) {
  TQzMiniHtml2 e;
  e.Events().OnUserDefinedUpdate = [](const HtmlItem*, const QString&, const QString&, int& w, int& h,
                                      QString&, QString&, QString&) {
    w = 20;
    h = 20;
  };
  QRect drawn;
  e.Events().OnUserDefinedDraw = [&](const HtmlItem*, const QString& id, const QString&, QPainter& p,
                                     const QRect& r, const QString& v1, const QString&, const QString&) {
    EXPECT_EQ(id, "box");
    EXPECT_EQ(v1, "1");
    drawn = r;
    p.fillRect(r, Qt::green);
  };
  e.SetSourceText("<user id=box var1=1>");
  e.SetAvailableWidth(100);
  e.Render();
  EXPECT_EQ(drawn, QRect(5, 5, 20, 20));
  EXPECT_EQ(e.Bitmap().pixel(10, 10) & 0xFFFFFF, 0x00FF00u);
}

TEST(MiniHtmlPaint, TableCellsHaveABlackOutline) {
  auto e = RenderText("<table><tr><td bgcolor=#ffff00>a</td></tr></table>");
  auto* cell = OfClass(*e, ItemClass::aTDSTag).front();
  EXPECT_EQ(e->Bitmap().pixel(cell->left, cell->top) & 0xFFFFFF, 0u);
  EXPECT_EQ(e->Bitmap().pixel(cell->left + cell->width - 1, cell->top + 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(e->Bitmap().pixel(cell->left + cell->width - 2, cell->top + cell->height - 2) & 0xFFFFFF,
            0xFFFF00u);
  EXPECT_EQ(e->ChildEngine(static_cast<CellItem*>(cell)->child)->RenderCount(), 1);
}

TEST(MiniHtmlPaint, SelectedTextOnHighlight) {
  auto e = RenderText("<hi>marked</hi>");
  auto* t = TextItem(*e, "marked");
  EXPECT_TRUE(t->style.selected);
  EXPECT_GT(CountPixels(e->Bitmap(), Box(t), ToQColor(clHighlight).rgb()), 20);
}

TEST(MiniHtmlPaint, CheckBoxes) {
  auto e = RenderText("<input type=checkbox checked><input type=checkbox>");
  auto boxes = OfClass(*e, ItemClass::aFormElement);
  const int on = CountPixels(e->Bitmap(), Box(boxes[0]), qRgb(0, 0, 0));
  const int off = CountPixels(e->Bitmap(), Box(boxes[1]), qRgb(0, 0, 0));
  EXPECT_GT(on, off);
}

}  // namespace
}  // namespace zodi::html
