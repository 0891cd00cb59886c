// SPDX-License-Identifier: GPL-3.0-or-later
// layout of lines, alignment, indents, lists, tables, pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "MiniHtmlTestSupport.h"
#include "minihtml/HtmlQt.h"
#include "support/TempDir.h"

namespace zodi::html {
namespace {

using test::OfClass;
using test::RenderText;
using test::TextItem;

int VisibleWidth(const TQzMiniHtml2& e, int line) {
  int w = 0;
  for (const auto& i : e.Items())
    if (i->IsVisible() && !i->IsCell() && i->line == line) w += i->width;
  return w;
}

TEST(MiniHtmlLayout, FirstItemAtFiveFive) {
  auto e = RenderText("word");
  auto* t = TextItem(*e, "word");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->left, 5);
  EXPECT_EQ(t->top, 5);
  EXPECT_GT(t->width, 0);
  EXPECT_GT(t->height, 0);
  EXPECT_EQ(t->line, 0);
  EXPECT_EQ(t->lineHeight, t->height);
  EXPECT_EQ(e->BitmapWidth(), 400);
  EXPECT_EQ(e->BitmapHeight(), 5 + t->height + 5);
  EXPECT_EQ(e->Bitmap().size(), QSize(400, 5 + t->height + 5));
}

TEST(MiniHtmlLayout, EmptyTextHasAFivePixelBitmap) {
  auto e = RenderText("");
  EXPECT_TRUE(e->Items().empty());
  EXPECT_EQ(e->BitmapHeight(), 5);
}

TEST(MiniHtmlLayout, ItemsShareACommonBottomLine) {
  auto e = RenderText("small <font size=16>BIG</font> small");
  auto* big = TextItem(*e, "BIG");
  ASSERT_TRUE(big);
  const int bottom = 5 + big->height;
  int count = 0;
  for (const auto& i : e->Items()) {
    if (!i->IsVisible()) continue;
    EXPECT_EQ(i->line, 0);
    EXPECT_EQ(i->Bottom(), bottom) << i->TagText();
    EXPECT_EQ(i->lineHeight, big->height);
    ++count;
  }
  EXPECT_EQ(count, 5);
  auto smalls = OfClass(*e, ItemClass::aText);
  EXPECT_LT(smalls[0]->height, big->height);
  EXPECT_EQ(big->top, 5);
}

TEST(MiniHtmlLayout, WordsMoveToTheNextLineWhenTheyDoNotFit) {
  auto e = RenderText("aaaa bbbb cccc dddd eeee ffff", 80);
  int lines = 0;
  for (const auto& i : e->Items()) {
    if (i->Class() != ItemClass::aText) continue;
    EXPECT_LE(i->left + i->width + 5, 80) << i->TagText();
    lines = std::max(lines, i->line);
  }
  EXPECT_GE(lines, 2);
  // Each line's first word starts at 5; the next line is 5 below the last.
  auto* first = TextItem(*e, "aaaa");
  for (const auto& i : e->Items())
    if (i->Class() == ItemClass::aText && i->line == 1 && i->left == 5) {
      EXPECT_EQ(i->top, first->top + first->lineHeight + 5);
    }
}

TEST(MiniHtmlLayout, AWordWiderThanTheWidthStaysOnItsLine) {
  auto e = RenderText("wwwwwwwwwwwwwwwwwwww", 30);
  auto* t = OfClass(*e, ItemClass::aText).front();
  EXPECT_EQ(t->left, 5);
  EXPECT_EQ(t->line, 0);
  EXPECT_GT(t->width, 30);
}

TEST(MiniHtmlLayout, RightAlignmentShiftsByAvailableMinusWidthMinusTen) {
  auto e = RenderText("<p align=right>word word</p>");
  const int w = VisibleWidth(*e, 0);
  auto words = OfClass(*e, ItemClass::aText);
  EXPECT_EQ(words[0]->left, 5 + (400 - w - 10));
  EXPECT_EQ(words[1]->left + words[1]->width, 5 + (400 - 10));
}

TEST(MiniHtmlLayout, HundredPixelsRightAndCentre) {
  auto run = [](const char* align) {
    TQzMiniHtml2 e;
    e.Events().OnUserDefinedUpdate = [](const HtmlItem*, const QString&, const QString&, int& w,
                                        int& h, QString&, QString&, QString&) {
      w = 100;
      h = 10;
    };
    e.SetSourceText(std::string("<p align=") + align + "><user id=a></p>");
    e.SetAvailableWidth(400);
    e.SetVisibleHeight(100);
    e.Render();
    return OfClass(e, ItemClass::aUserDefined).front()->left - 5;
  };
  EXPECT_EQ(run("right"), 290);
  EXPECT_EQ(run("centre"), 145);
  EXPECT_EQ(run("CENTRE"), 145);
  EXPECT_EQ(run("center"), 0);
  EXPECT_EQ(run("left"), 0);
}

TEST(MiniHtmlLayout, CentreShiftIsHalfTruncated) {
  auto e = RenderText("<p align=\"centre\">one two three</p>", 333);
  const int w = VisibleWidth(*e, 0);
  EXPECT_EQ(TextItem(*e, "one")->left, 5 + (333 - w - 10) / 2);
}

TEST(MiniHtmlLayout, AlignmentComesFromTheEarliestAlignedItem) {
  auto e = RenderText("plain <p align=right>x</p>");
  // "plain" and the space are on line 0 before the p tag starts a new line.
  EXPECT_EQ(TextItem(*e, "plain")->left, 5);
  auto* x = TextItem(*e, "x");
  EXPECT_EQ(x->line, 1);
  EXPECT_EQ(x->left, 5 + 400 - x->width - 10);
}

TEST(MiniHtmlLayout, ListItemsIndentFifty) {
  auto e = RenderText("<ul><li>one</li><li>two</li></ul>");
  auto lis = OfClass(*e, ItemClass::aLISTag);
  ASSERT_EQ(lis.size(), 2u);
  for (auto* li : lis) {
    EXPECT_EQ(li->left, 5);
    EXPECT_EQ(li->width, 50);
  }
  EXPECT_EQ(TextItem(*e, "one")->left, 55);
  EXPECT_EQ(TextItem(*e, "two")->left, 55);
  EXPECT_GT(TextItem(*e, "two")->line, TextItem(*e, "one")->line);
}

TEST(MiniHtmlLayout, WrappedListLinesStartAtFiftyFive) {
  auto e = RenderText("<ul><li>aaaa bbbb cccc dddd eeee ffff gggg</li></ul>", 120);
  int wrapped = 0;
  for (const auto& i : e->Items())
    if (i->Class() == ItemClass::aText && i->line > TextItem(*e, "aaaa")->line && i->left <= 60) {
      EXPECT_EQ(i->left, 55);
      ++wrapped;
    }
  EXPECT_GT(wrapped, 0);
}

TEST(MiniHtmlLayout, BlockquoteIndentsFifty) {
  auto e = RenderText("<blockquote>quoted</blockquote>after");
  EXPECT_EQ(OfClass(*e, ItemClass::aBlockquoteSTag).front()->left, 55);
  EXPECT_EQ(TextItem(*e, "quoted")->left, 55);
  EXPECT_EQ(TextItem(*e, "after")->left, 5);
  EXPECT_EQ(TextItem(*e, "after")->line, 1);
}

TEST(MiniHtmlLayout, LineStartingTagInsideAnIndentOpensOneMoreLine) {
  auto plain = RenderText("<p>x</p>");
  EXPECT_EQ(TextItem(*plain, "x")->line, 0);
  auto e = RenderText("<blockquote><p>x</p></blockquote>");
  auto* x = TextItem(*e, "x");
  EXPECT_EQ(x->line, 1);
  EXPECT_EQ(x->left, 55);
  EXPECT_EQ(x->top, 10);  // y = 5 + empty line height 0 + 5
}

TEST(MiniHtmlLayout, OrderedListNumbersItsItems) {
  auto e = RenderText("<ol><li>a</li><li>b<ul><li>c</li></ul></li><li>d</li></ol>");
  auto lis = OfClass(*e, ItemClass::aLISTag);
  ASSERT_EQ(lis.size(), 4u);
  EXPECT_EQ(static_cast<ListItemTag*>(lis[0])->number, 1);
  EXPECT_EQ(static_cast<ListItemTag*>(lis[1])->number, 2);
  EXPECT_EQ(static_cast<ListItemTag*>(lis[3])->number, 3);
  EXPECT_EQ(lis[0]->style.listType, "number");
}

TEST(MiniHtmlLayout, HorizontalRule) {
  auto e = RenderText("a<hr size=10>b");
  auto* hr = OfClass(*e, ItemClass::aHorizontalRule).front();
  EXPECT_EQ(hr->width, 400);
  EXPECT_EQ(hr->height, 30);
  EXPECT_EQ(hr->left, 5);
  EXPECT_EQ(hr->line, 1);  // a rule starts a new line
  EXPECT_EQ(TextItem(*e, "b")->line, 2);  // and nothing fits beside it
}

TEST(MiniHtmlLayout, FormElementSizes) {
  auto e = RenderText("<input type=checkbox><input type=submit value=ok><input type=text value=x>");
  auto fe = OfClass(*e, ItemClass::aFormElement);
  ASSERT_EQ(fe.size(), 3u);
  EXPECT_EQ(fe[0]->width, 16);
  EXPECT_EQ(fe[0]->height, 12);
  const FontInfo& arial = ButtonFont();
  EXPECT_EQ(fe[1]->width, arial.metrics.horizontalAdvance(QStringLiteral("  ok")));
  EXPECT_EQ(fe[1]->height, arial.metrics.height() + 2);
  EXPECT_EQ(fe[2]->width, 0);
  EXPECT_EQ(fe[2]->height, 0);
}

TEST(MiniHtmlLayout, FormElementTakesTheOpenForm) {
  auto e = RenderText("<form name=f1 method=get action=go><input type=button name=b value=v></form>");
  auto* fe = static_cast<FormElementItem*>(OfClass(*e, ItemClass::aFormElement).front());
  EXPECT_EQ(fe->formName, "f1");
  EXPECT_EQ(fe->formMethod, "get");
  EXPECT_EQ(fe->formAction, "go");
}

TEST(MiniHtmlLayout, UserDefinedItemAsksItsSize) {
  TQzMiniHtml2 e;
  QString seenId, seenType, seenVar;
  e.Events().OnUserDefinedUpdate = [&](const HtmlItem* sender, const QString& id, const QString& type,
                                       int& w, int& h, QString& v1, QString&, QString&) {
    EXPECT_EQ(sender->Class(), ItemClass::aUserDefined);
    seenId = id;
    seenType = type;
    seenVar = v1;
    w = 40;
    h = 30;
    v1 = QStringLiteral("changed");
  };
  e.SetSourceText("<user id=pic type=image var1=Seven>");
  e.SetAvailableWidth(400);
  e.Render();
  auto* u = static_cast<UserItem*>(OfClass(e, ItemClass::aUserDefined).front());
  EXPECT_EQ(seenId, "pic");
  EXPECT_EQ(seenType, "image");
  EXPECT_EQ(seenVar, "seven");
  EXPECT_EQ(u->width, 40);
  EXPECT_EQ(u->height, 30);
  EXPECT_EQ(u->var1, "changed");
  // Without a handler: 0 by 0.
  auto plain = RenderText("<user id=pic>");
  EXPECT_EQ(OfClass(*plain, ItemClass::aUserDefined).front()->width, 0);
}

TEST(MiniHtmlLayout, MissingPictureTakesNoRoom) {
  auto e = RenderText("a<img src=\"/no/such/file.png\">b");
  auto* img = OfClass(*e, ItemClass::aPicture).front();
  EXPECT_EQ(img->width, 0);
  EXPECT_EQ(img->height, 0);
  EXPECT_EQ(TextItem(*e, "b")->left, TextItem(*e, "a")->left + TextItem(*e, "a")->width);
  auto sized = RenderText("<img src=/no/such.png width=20 height=10>");
  EXPECT_EQ(OfClass(*sized, ItemClass::aPicture).front()->width, 20);
  EXPECT_EQ(OfClass(*sized, ItemClass::aPicture).front()->height, 10);
}

TEST(MiniHtmlLayout, PicturesFromFiles) {
  zodi::test::TempDir dir;
  QImage pic(30, 20, QImage::Format_RGB32);
  pic.fill(Qt::red);
  const QString path = QString::fromStdString(dir.File("Pic One.PNG"));
  ASSERT_TRUE(pic.save(path, "PNG"));
  // Attribute values are lowercased; the file is still found.
  auto e = RenderText("<img src=\"file://" + dir.File("Pic One.PNG") + "\">");
  auto* img = OfClass(*e, ItemClass::aPicture).front();
  EXPECT_EQ(img->width, 30);
  EXPECT_EQ(img->height, 20);
  EXPECT_EQ(e->Bitmap().pixel(img->left + 5, img->top + 5) & 0xFFFFFF, 0xFF0000u);
  auto scaled = RenderText("<img src=\"" + dir.File("Pic One.PNG") + "\" width=60 height=x>");
  auto* s = OfClass(*scaled, ItemClass::aPicture).front();
  EXPECT_EQ(s->width, 60);
  EXPECT_EQ(s->height, 20);  // not a number: natural size
  EXPECT_EQ(scaled->Bitmap().pixel(s->left + 55, s->top + 5) & 0xFFFFFF, 0xFF0000u);
}

TEST(MiniHtmlLayout, PictureSources) {
  const QString app = QStringLiteral("/opt/zodi/");
  auto r = ResolvePictureSource("%APP%img\\a.bmp", app);
  EXPECT_EQ(r.kind, PictureSource::Kind::File);
  EXPECT_EQ(r.path, QStringLiteral("/opt/zodi/img/a.bmp"));
  EXPECT_EQ(ResolvePictureSource("file:///c|/dir/x.bmp", app).path, QStringLiteral("/dir/x.bmp"));
  EXPECT_EQ(ResolvePictureSource("file:///tmp/x.png", app).path, QStringLiteral("/tmp/x.png"));
  auto res = ResolvePictureSource("res:logo", app);
  EXPECT_EQ(res.kind, PictureSource::Kind::Resource);
  EXPECT_EQ(res.path, QStringLiteral("LOGO"));
  qputenv("ZODI_PICTURE_TEST", "/data/pics");
  EXPECT_EQ(ResolvePictureSource("%zodi_picture_test%\\b.png", app).path,
            QStringLiteral("/data/pics/b.png"));
  EXPECT_EQ(ResolvePictureSource("images/c.png", app).path, QStringLiteral("images/c.png"));
  EXPECT_EQ(ResolvePictureSource("c:\\x\\d.png", app).path, QStringLiteral("/x/d.png"));
}

TEST(MiniHtmlLayout, TableCellsShareTheTableWidth) {
  auto e = RenderText("<table><tr><td>a</td><td>b</td></tr></table>after");
  auto cells = OfClass(*e, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 2u);
  auto* c0 = static_cast<CellItem*>(cells[0]);
  auto* c1 = static_cast<CellItem*>(cells[1]);
  EXPECT_EQ(c0->nominalWidth, 195);
  EXPECT_EQ(c1->nominalWidth, 195);
  EXPECT_EQ(c0->left, 5);
  EXPECT_EQ(c1->left, 5 + c0->width);
  EXPECT_EQ(c0->top, 5);
  EXPECT_EQ(c0->height, c1->height);
  EXPECT_GT(c0->height, 10);
  // The column is as wide as the content's widest line end + 5.
  TQzMiniHtml2* child = e->ChildEngine(c0->child);
  ASSERT_TRUE(child);
  EXPECT_EQ(c0->width, child->WidestLineEnd() + 5);
  EXPECT_EQ(c0->column, 0);
  EXPECT_EQ(c1->column, 1);
  // The table pushes the following content below it.
  auto* table = OfClass(*e, ItemClass::aTableSTag).front();
  EXPECT_EQ(table->height, c0->height);
  EXPECT_GE(TextItem(*e, "after")->top, c0->top + c0->height);
}

TEST(MiniHtmlLayout, TableWidthAndCellWidthAttributes) {
  auto e = RenderText("<table width=50%><tr><td>a</td><td>b</td><td width=100>c</td></tr></table>");
  auto cells = OfClass(*e, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(static_cast<TableTag*>(OfClass(*e, ItemClass::aTableSTag).front())->tableWidth, 190);
  EXPECT_EQ(static_cast<CellItem*>(cells[0])->nominalWidth, (190 - 10) / 3);
  EXPECT_EQ(static_cast<CellItem*>(cells[2])->nominalWidth, 90);
}

TEST(MiniHtmlLayout, TableRowsStack) {
  auto e = RenderText("<table><tr><td>a</td></tr><tr><td>b<br>c</td></tr></table>");
  auto cells = OfClass(*e, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1]->top, cells[0]->top + cells[0]->height);
  EXPECT_GT(cells[1]->height, cells[0]->height);
  EXPECT_EQ(static_cast<CellItem*>(cells[1])->row, 1);
  EXPECT_EQ(OfClass(*e, ItemClass::aTableSTag).front()->height, cells[0]->height + cells[1]->height);
}

TEST(MiniHtmlLayout, ColumnsTakeTheWidestEntry) {
  auto e = RenderText(
      "<table><tr><td>a</td><td>x</td></tr><tr><td>a much longer cell</td><td>y</td></tr></table>");
  auto cells = OfClass(*e, ItemClass::aTDSTag);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0]->width, cells[2]->width);
  EXPECT_EQ(cells[1]->left, cells[3]->left);
}

TEST(MiniHtmlLayout, SelectionScrollsToItsTop) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line<br>";
  text += "<selection>here</selection>";
  for (int i = 0; i < 40; ++i) text += "<br>more";
  auto e = RenderText(text, 200, 100);
  // The tag's top when it is processed: the top of its line.
  EXPECT_EQ(e->ScrollY(), TextItem(*e, "here")->top);
  EXPECT_EQ(TextItem(*e, "here")->line, 40);
  // Near the end the view does not pass the content's end.
  auto end = RenderText(text + "<selection>x</selection>", 200, 100);
  EXPECT_EQ(end->ScrollY(), end->BitmapHeight() - 100);
}

TEST(MiniHtmlLayout, HiddenFontsAndNestingNeverCrash) {
  std::string deep;
  for (int i = 0; i < 30; ++i) deep += "<table><tr><td>";
  deep += "x";
  for (int i = 0; i < 30; ++i) deep += "</td></tr></table>";
  auto e = RenderText(deep);
  EXPECT_GT(e->BitmapHeight(), 0);
  auto big = RenderText("<font size=+99999>x</font><img src=x width=99999999 height=99999999>");
  EXPECT_GT(big->BitmapHeight(), 0);
}

}  // namespace
}  // namespace zodi::html
