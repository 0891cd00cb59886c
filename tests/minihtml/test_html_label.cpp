// SPDX-License-Identifier: GPL-3.0-or-later
// the HTML label control, headless.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "MiniHtmlTestSupport.h"
#include "minihtml/HtmlLabel.h"
#include "minihtml/MiniHtmlPointer.h"

namespace zodi::html {
namespace {

using test::OfClass;

TEST(HtmlLabel, CreationInstallsHandlersAndOwnDynamicHandler) {
  TQzHtmlLabel2 label;
  EXPECT_TRUE(dynamic_cast<TNormalHandler*>(label.Engine().Handler(0)));
  EXPECT_TRUE(dynamic_cast<TFormElementHandler*>(label.Engine().Handler(1)));
  EXPECT_EQ(label.Engine().Handler(2), nullptr);
  EXPECT_TRUE(static_cast<bool>(label.OnDynamicUpdate()));
  EXPECT_FALSE(static_cast<bool>(label.OnLinkClicked()));
  EXPECT_FALSE(label.AutoHeight());
  EXPECT_EQ(label.BorderWidth(), 0);
  EXPECT_EQ(label.BorderColor(), 255u);
  EXPECT_TRUE(label.RenderNeeded());
  EXPECT_FALSE(label.DynamicContent());
  EXPECT_EQ(label.Engine().Control(), &label);
}

TEST(HtmlLabel, RendersOnlyWhenNeeded) {
  TQzHtmlLabel2 label;
  label.resize(300, 100);
  label.SetHtml(QStringLiteral("<b>hello</b> world"));
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 1);
  EXPECT_FALSE(label.RenderNeeded());
  // A repaint without any change only copies the bitmap.
  const int copies = label.Engine().CopyCount();
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 1);
  EXPECT_GT(label.Engine().CopyCount(), copies);
  // Setting the same markup again renders again.
  label.SetHtml(label.Html());
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 2);
  // Resizing by one pixel renders again.
  label.resize(301, 100);
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 3);
  EXPECT_EQ(label.Engine().AvailableWidth(), 301);
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 3);
}

TEST(HtmlLabel, EmptyHtmlPaintsOnlyTheLabel) {
  TQzHtmlLabel2 label;
  label.resize(100, 30);
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 0);
  EXPECT_EQ(label.Engine().CopyCount(), 0);
}

TEST(HtmlLabel, AutoHeightTakesTheRenderedHeight) {
  TQzHtmlLabel2 label;
  label.resize(300, 200);
  label.SetAutoHeight(true);
  label.SetHtml(QStringLiteral("one<br>two<br>three"));
  label.PaintNow();
  auto texts = OfClass(label.Engine(), ItemClass::aText);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2]->line, 2);
  const int expected = texts[2]->Bottom() + 5;
  EXPECT_EQ(label.height(), expected);
  EXPECT_EQ(label.Engine().BitmapHeight(), expected);
  // It also grows.
  label.SetHtml(QStringLiteral("1<br>2<br>3<br>4<br>5<br>6<br>7<br>8<br>9<br>10<br>11<br>12<br>13<br>14"));
  label.PaintNow();
  EXPECT_GT(label.height(), 200);
  EXPECT_EQ(label.height(), label.Engine().BitmapHeight());
  // Without AutoHeight the height stays.
  TQzHtmlLabel2 fixed;
  fixed.resize(300, 200);
  fixed.SetHtml(QStringLiteral("one<br>two<br>three"));
  fixed.PaintNow();
  EXPECT_EQ(fixed.height(), 200);
}

TEST(HtmlLabel, TextRemovesTagsAndJoinsLines) {
  TQzHtmlLabel2 label;
  label.SetHtml(QStringLiteral("<b>one</b>\r\ntwo"));
  EXPECT_EQ(label.Text(), QStringLiteral("one - two"));
  label.SetHtml(QStringLiteral("a > b <i>c</i>"));
  EXPECT_EQ(label.Text(), QStringLiteral("a > b c"));
  label.SetHtml(QStringLiteral("x < y"));
  EXPECT_EQ(label.Text(), QStringLiteral("x < y"));
}

TEST(HtmlLabel, HtmlEditorHolder) {
  TQzHtmlLabel2 label;
  label.SetHtml(QStringLiteral("<b>x</b>"));
  const TQzHtmlRec& rec = label.HtmlEditor();
  EXPECT_EQ(rec.text, QStringLiteral("<b>x</b>"));
  EXPECT_EQ(rec.owner, &label);
  TQzHtmlRec edited = rec;
  edited.text = QStringLiteral("new");
  label.SetHtmlEditor(edited);
  EXPECT_EQ(label.Html(), QStringLiteral("new"));
  edited.text = QStringLiteral("from editor");
  edited.Apply();
  EXPECT_EQ(label.Html(), QStringLiteral("from editor"));
}

TEST(HtmlLabel, DynamicContentRendersAtEveryPaint) {
  TQzHtmlLabel2 label;
  label.resize(300, 50);
  label.SetHtml(QStringLiteral("time: <dynamic id=clock>"));
  label.PaintNow();
  EXPECT_TRUE(label.DynamicContent());
  label.PaintNow();
  label.PaintNow();
  EXPECT_EQ(label.Engine().RenderCount(), 3);
  EXPECT_TRUE(test::TextItem(label.Engine(), "<clock>"));
  // With a handler of its own, dynamic tags no longer mark the content.
  TQzHtmlLabel2 own;
  own.resize(300, 50);
  own.SetOnDynamicUpdate([](QObject* sender, const QString& id, QString& text) {
    text = QStringLiteral("<b>") + id + QStringLiteral("!</b>");
  });
  own.SetHtml(QStringLiteral("time: <dynamic id=clock>"));
  own.PaintNow();
  own.PaintNow();
  EXPECT_FALSE(own.DynamicContent());
  EXPECT_EQ(own.Engine().RenderCount(), 1);
  EXPECT_TRUE(test::TextItem(own.Engine(), "clock!"));
}

TEST(HtmlLabel, BorderFrame) {
  QWidget parent;
  parent.resize(100, 60);
  auto* label = new TQzHtmlLabel2(&parent);
  label->setGeometry(0, 0, 100, 60);
  label->SetColor(Qt::white);
  label->SetBorderWidth(2);
  label->SetBorderColor(0xFF0000);  // blue
  label->SetHtml(QStringLiteral("x"));
  const QImage image = label->grab().toImage();
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(1, 30) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(98, 58) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(50, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(HtmlLabel, TransparentKeyShowsTheLabelColour) {
  TQzHtmlLabel2 label;
  label.resize(200, 40);
  label.SetColor(QColor(10, 20, 30));
  label.SetHtml(QStringLiteral("word"));
  const QImage image = label.grab().toImage();
  EXPECT_EQ(image.pixel(150, 20) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
  EXPECT_EQ(label.Engine().Background(), 0x1E140Au);
  EXPECT_EQ(test::CountPixels(image, image.rect(), qRgb(0xF1, 0xFE, 0xEF)), 0);
}

}  // namespace
}  // namespace zodi::html
