// SPDX-License-Identifier: GPL-3.0-or-later
// pointer handling, headless, with an injectable clock and a fake
// shell.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include "MiniHtmlTestSupport.h"
#include "minihtml/HtmlLabel.h"
#include "minihtml/MiniHtmlPointer.h"
#include "platform/testing/FakeShell.h"

namespace zodi::html {
namespace {

using test::CountDominant;
using test::OfClass;
using test::TextItem;

struct LabelFixture {
  explicit LabelFixture(const QString& html, int w = 300, int h = 100) {
    label.resize(w, h);
    label.Engine().SetClock([this] { return now; });
    label.SetHtml(html);
    label.PaintNow();
  }
  QPoint Centre(const HtmlItem* i) const { return QPoint(i->left + i->width / 2, i->top + i->height / 2); }
  void Move(QPoint p) { label.Engine().HandleMouseMove(Qt::NoModifier, p.x(), p.y()); }
  void Down(QPoint p, MouseButton b = MouseButton::Left) {
    label.Engine().HandleMouseDown(b, Qt::NoModifier, p.x(), p.y());
  }
  void Up(QPoint p, MouseButton b = MouseButton::Left) {
    label.Engine().HandleMouseUp(b, Qt::NoModifier, p.x(), p.y());
  }
  long long now = 100000;
  TQzHtmlLabel2 label;
};

QRect Box(const HtmlItem* i) { return QRect(i->left, i->top, i->width, i->height); }

TEST(HtmlPointer, HoverTurnsALinkRedAndShowsTheHand) {
  LabelFixture f(QStringLiteral("text <a href=\"target\">link</a> more"));
  auto* link = TextItem(f.label.Engine(), "link");
  ASSERT_TRUE(link);
  EXPECT_GT(CountDominant(f.label.Engine().Bitmap(), Box(link), 'b'), 3);
  f.Move(f.Centre(link));
  EXPECT_TRUE(link->hover);
  EXPECT_EQ(f.label.Engine().HoverItem(), link);
  EXPECT_GT(CountDominant(f.label.Engine().Bitmap(), Box(link), 'r'), 3);
  EXPECT_EQ(f.label.cursor().shape(), Qt::PointingHandCursor);
  // The painted label shows the hover colour.
  const QImage shown = f.label.grab().toImage();
  EXPECT_GT(CountDominant(shown, Box(link), 'r'), 3);
  EXPECT_EQ(f.label.Engine().RenderCount(), 1);
  // A move of 3 pixels 50 ms later changes nothing.
  f.now += 50;
  f.Move(f.Centre(link) + QPoint(3, 0));
  EXPECT_EQ(f.label.Engine().LastPosition(), f.Centre(link));
  // Leaving the link (after 150 ms) restores the colour and the pointer.
  f.now += 200;
  auto* more = TextItem(f.label.Engine(), "more");
  f.Move(f.Centre(more));
  EXPECT_FALSE(link->hover);
  EXPECT_EQ(f.label.Engine().HoverItem(), more);
  EXPECT_GT(CountDominant(f.label.Engine().Bitmap(), Box(link), 'b'), 3);
  EXPECT_EQ(CountDominant(f.label.Engine().Bitmap(), Box(link), 'r'), 0);
  EXPECT_NE(f.label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(HtmlPointer, MovesAreThrottled) {
  LabelFixture f(QStringLiteral("<a href=a>aaaa</a> plain words here <a href=b>bbbb</a>"));
  auto* a = TextItem(f.label.Engine(), "aaaa");
  auto* b = TextItem(f.label.Engine(), "bbbb");
  f.Move(f.Centre(a));
  EXPECT_TRUE(a->hover);
  // 100 ms later, even far away: ignored.
  f.now += 100;
  f.Move(f.Centre(b));
  EXPECT_TRUE(a->hover);
  EXPECT_FALSE(b->hover);
  // 150 ms after the last processed move: processed.
  f.now += 50;
  f.Move(f.Centre(b));
  EXPECT_FALSE(a->hover);
  EXPECT_TRUE(b->hover);
  // A clock that goes back is too soon.
  f.now -= 1000;
  f.Move(f.Centre(a));
  EXPECT_TRUE(b->hover);
  // Small moves are ignored even after a long time: at most 5 horizontally
  // and less than 6 vertically.
  f.now += 10000;
  const QPoint last = f.label.Engine().LastPosition();
  f.Move(last + QPoint(5, 5));
  EXPECT_EQ(f.label.Engine().LastPosition(), last);
  f.Move(last + QPoint(0, 6));
  EXPECT_EQ(f.label.Engine().LastPosition(), last + QPoint(0, 6));
}

TEST(HtmlPointer, LinkClickWithoutHandlerOpensTheShell) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=\"http://Example.com/Page\">go</a>"));
  auto* link = TextItem(f.label.Engine(), "go");
  f.Down(f.Centre(link));
  f.Up(f.Centre(link));
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("http://example.com/page"));
  EXPECT_EQ(shell.calls[0].second, ShowMode::Normal);
}

TEST(HtmlPointer, LinkClickHandled) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=glossary:7>term</a>"));
  QObject* sender = nullptr;
  QString href;
  f.label.SetOnLinkClicked([&](QObject* s, const QString& h, bool& handled) {
    sender = s;
    href = h;
    handled = true;
  });
  f.Down(f.Centre(TextItem(f.label.Engine(), "term")));
  EXPECT_EQ(sender, &f.label);
  EXPECT_EQ(href, QStringLiteral("glossary:7"));
  EXPECT_TRUE(shell.calls.empty());
  // Left unhandled, the shell opens it.
  f.label.SetOnLinkClicked([](QObject*, const QString&, bool&) {});
  f.Down(f.Centre(TextItem(f.label.Engine(), "term")));
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("glossary:7"));
}

TEST(HtmlPointer, MailtoRule) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=mailto://ana@example.com>mail</a>"));
  f.Down(f.Centre(TextItem(f.label.Engine(), "mail")));
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("mailto:ana@example.com"));
}

TEST(HtmlPointer, RightClickOnALinkDoesNothing) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=x>link</a>"));
  bool called = false;
  f.label.SetOnLinkClicked([&](QObject*, const QString&, bool&) { called = true; });
  f.Down(f.Centre(TextItem(f.label.Engine(), "link")), MouseButton::Right);
  EXPECT_FALSE(called);
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_TRUE(f.label.Engine().ButtonDown());
  f.Up(QPoint(1, 1), MouseButton::Right);
  EXPECT_FALSE(f.label.Engine().ButtonDown());
  EXPECT_EQ(f.label.Engine().ReleasePosition(), QPoint(1, 1));
}

TEST(HtmlPointer, ClickBesideALinkOpensNothing) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=x>link</a> plain"));
  f.Down(f.Centre(TextItem(f.label.Engine(), "plain")));
  EXPECT_TRUE(shell.calls.empty());
}

TEST(HtmlPointer, PressResetsTheHandPointer) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=x>link</a>"));
  auto* link = TextItem(f.label.Engine(), "link");
  f.Move(f.Centre(link));
  EXPECT_EQ(f.label.cursor().shape(), Qt::PointingHandCursor);
  f.Down(f.Centre(link));
  EXPECT_NE(f.label.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(f.label.Engine().PressPosition(), f.Centre(link));
}

TEST(HtmlPointer, CheckBoxTogglesAtEachPress) {
  LabelFixture f(QStringLiteral("<input type=checkbox name=c1 value=yes>"));
  auto* box = static_cast<FormElementItem*>(OfClass(f.label.Engine(), ItemClass::aFormElement).front());
  EXPECT_FALSE(box->checked);
  const int blackBefore = test::CountPixels(f.label.Engine().Bitmap(), Box(box), qRgb(0, 0, 0));
  f.Down(f.Centre(box));
  EXPECT_TRUE(box->checked);
  EXPECT_GT(test::CountPixels(f.label.Engine().Bitmap(), Box(box), qRgb(0, 0, 0)), blackBefore);
  f.Down(f.Centre(box));
  EXPECT_FALSE(box->checked);
  f.Down(f.Centre(box), MouseButton::Right);
  EXPECT_FALSE(box->checked);
}

TEST(HtmlPointer, FormElementClicked) {
  LabelFixture f(QStringLiteral(
      "<form name=F method=post action=/send><input type=submit name=ok value=enviar> "
      "<input type=checkbox name=c value=v checked></form>"));
  std::vector<QStringList> calls;
  f.label.SetOnFormElementClicked([&](QObject* s, const QString& n, const QString& m, const QString& a,
                                      const QString& in, const QString& it, const QString& iv) {
    EXPECT_EQ(s, &f.label);
    calls.push_back({n, m, a, in, it, iv});
  });
  auto fe = OfClass(f.label.Engine(), ItemClass::aFormElement);
  f.Down(f.Centre(fe[0]));
  f.Down(f.Centre(fe[1]));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (QStringList{"f", "post", "/send", "ok", "submit", "enviar"}));
  EXPECT_EQ(calls[1], (QStringList{"f", "post", "/send", "c", "checkbox", "v"}));
  EXPECT_FALSE(static_cast<FormElementItem*>(fe[1])->checked);
}

TEST(HtmlPointer, UserDefinedItemClicked) {
  TQzHtmlLabel2 label;
  label.resize(200, 60);
  label.SetOnUserDefinedUpdate([](const HtmlItem*, const QString&, const QString&, int& w, int& h,
                                  QString&, QString&, QString&) {
    w = 30;
    h = 20;
  });
  label.SetHtml(QStringLiteral("<user id=img1 type=picture var1=Data>"));
  label.PaintNow();
  auto* u = OfClass(label.Engine(), ItemClass::aUserDefined).front();
  // Without a handler nothing happens.
  label.Engine().HandleMouseDown(MouseButton::Left, Qt::NoModifier, u->left + 5, u->top + 5);
  QStringList got;
  label.SetOnFormElementClicked([&](QObject*, const QString& n, const QString& m, const QString& a,
                                    const QString& in, const QString& it, const QString& iv) {
    got = {n, m, a, in, it, iv};
  });
  label.Engine().HandleMouseDown(MouseButton::Left, Qt::NoModifier, u->left + 5, u->top + 5);
  EXPECT_EQ(got, (QStringList{"", "", "", "img1", "picture", "data"}));
}

TEST(HtmlPointer, ContainsCountsTheWholeLineHeight) {
  LabelFixture f(QStringLiteral("small <font size=20>BIG</font>"));
  auto* small = TextItem(f.label.Engine(), "small");
  EXPECT_GT(small->lineHeight, small->height);
  EXPECT_TRUE(small->Contains(small->left, small->Bottom() - small->lineHeight));
  EXPECT_TRUE(small->Contains(small->left + small->width, small->Bottom()));
  EXPECT_FALSE(small->Contains(small->left, small->Bottom() + 1));
  EXPECT_FALSE(small->Contains(small->left - 1, small->top));
}

TEST(HtmlPointer, ScrollOffsetsShiftThePointer) {
  LabelFixture f(QStringLiteral("<a href=x>link</a>"));
  auto* link = TextItem(f.label.Engine(), "link");
  f.label.Engine().SetScroll(0, 3);
  f.Move(f.Centre(link) - QPoint(0, 3));
  EXPECT_EQ(f.label.Engine().LastPosition(), f.Centre(link));
  EXPECT_TRUE(link->hover);
}

TEST(HtmlPointer, TableCellLinkThroughTheChildEngine) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<table><tr><td><a href=inner>cell link</a></td><td>x</td></tr></table>"),
                 400, 100);
  TQzMiniHtml2& e = f.label.Engine();
  auto* cell = static_cast<CellItem*>(OfClass(e, ItemClass::aTDSTag).front());
  TQzMiniHtml2* child = e.ChildEngine(cell->child);
  ASSERT_TRUE(child);
  EXPECT_TRUE(dynamic_cast<TNormalHandler*>(child->Handler(0)));
  EXPECT_TRUE(dynamic_cast<TFormElementHandler*>(child->Handler(1)));
  auto* link = TextItem(*child, "cell link");
  ASSERT_TRUE(link);
  // The child sees x - cell left + 5, y - cell top + 5.
  const QPoint inChild = QPoint(link->left + link->width / 2, link->top + link->height / 2);
  const QPoint inParent = inChild + QPoint(cell->left - 5, cell->top - 5);
  f.Move(inParent);
  EXPECT_EQ(e.HoverItem(), cell);
  EXPECT_TRUE(link->hover);
  EXPECT_EQ(child->LastPosition(), inChild);
  // The parent's bitmap shows the red link at the cell's position.
  const QRect shown(cell->left + link->left, cell->top + link->top, link->width, link->height);
  EXPECT_GT(CountDominant(e.Bitmap(), shown, 'r'), 3);
  EXPECT_EQ(e.RenderCount(), 1);
  // Clicking it opens the inner target.
  f.Down(inParent);
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("inner"));
}

TEST(HtmlPointer, CheckBoxInsideACell) {
  LabelFixture f(QStringLiteral("<table><tr><td><input type=checkbox></td></tr></table>"), 400, 100);
  TQzMiniHtml2& e = f.label.Engine();
  auto* cell = static_cast<CellItem*>(OfClass(e, ItemClass::aTDSTag).front());
  TQzMiniHtml2* child = e.ChildEngine(cell->child);
  auto* box = static_cast<FormElementItem*>(OfClass(*child, ItemClass::aFormElement).front());
  const QPoint inParent(cell->left + box->left - 5 + 8, cell->top + box->top - 5 + 6);
  f.Down(inParent);
  EXPECT_TRUE(box->checked);
}

TEST(HtmlPointer, HandlerThatRendersDuringAClickInACell) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<table><tr><td><a href=inner>cell link</a> <input type=checkbox></td></tr></table>"),
                 400, 100);
  int clicks = 0;
  f.label.SetOnLinkClicked([&](QObject*, const QString&, bool& handled) {
    ++clicks;
    handled = true;
    f.label.SetHtml(QStringLiteral("<b>replaced</b>"));
    f.label.PaintNow();  // renders now: the cell's engine goes while it runs
  });
  f.label.SetOnFormElementClicked([&](QObject*, const QString&, const QString&, const QString&,
                                      const QString&, const QString&, const QString&) {
    f.label.SetHtml(QStringLiteral("<i>again</i>"));
    f.label.PaintNow();
  });
  TQzMiniHtml2& e = f.label.Engine();
  auto* cell = static_cast<CellItem*>(OfClass(e, ItemClass::aTDSTag).front());
  TQzMiniHtml2* child = e.ChildEngine(cell->child);
  auto* link = TextItem(*child, "cell link");
  f.Down(QPoint(cell->left + link->left, cell->top + link->top) + QPoint(5, 2));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(TextItem(f.label.Engine(), "replaced"));
  EXPECT_TRUE(shell.calls.empty());
  // And a form click on the top level that renders too.
  LabelFixture g(QStringLiteral("<input type=checkbox>"));
  g.label.SetOnFormElementClicked([&](QObject*, const QString&, const QString&, const QString&,
                                      const QString&, const QString&, const QString&) {
    g.label.SetHtml(QStringLiteral("<i>again</i>"));
    g.label.PaintNow();
  });
  g.Down(g.Centre(OfClass(g.label.Engine(), ItemClass::aFormElement).front()));
  EXPECT_TRUE(TextItem(g.label.Engine(), "again"));
}

TEST(HtmlPointer, QtMouseEventsReachTheEngine) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=target>link</a>"));
  int clicked = 0;
  QObject::connect(&f.label, &TQzHtmlLabel2::clicked, [&] { ++clicked; });
  auto* link = TextItem(f.label.Engine(), "link");
  const QPointF p = f.Centre(link);
  QMouseEvent move(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&f.label, &move);
  EXPECT_TRUE(link->hover);
  EXPECT_TRUE(move.isAccepted());
  QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&f.label, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&f.label, &release);
  EXPECT_EQ(clicked, 1);
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("target"));
}

TEST(HtmlPointer, SideButtonsClickNeitherLinksNorCheckBoxes) {
  FakeShell shell;
  LabelFixture f(QStringLiteral("<a href=glosario>link</a> <input type=checkbox name=c value=v>"));
  int linkCalls = 0, formCalls = 0, clicked = 0;
  f.label.SetOnLinkClicked([&](QObject*, const QString&, bool&) { ++linkCalls; });
  f.label.SetOnFormElementClicked([&](QObject*, const QString&, const QString&, const QString&, const QString&,
                                      const QString&, const QString&) { ++formCalls; });
  QObject::connect(&f.label, &TQzHtmlLabel2::clicked, [&] { ++clicked; });
  auto* box = static_cast<FormElementItem*>(OfClass(f.label.Engine(), ItemClass::aFormElement).front());
  for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    for (const HtmlItem* target : {static_cast<const HtmlItem*>(TextItem(f.label.Engine(), "link")),
                                   static_cast<const HtmlItem*>(box)}) {
      const QPointF p = f.Centre(target);
      QMouseEvent press(QEvent::MouseButtonPress, p, p, button, button, Qt::NoModifier);
      QCoreApplication::sendEvent(&f.label, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, p, p, button, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&f.label, &release);
    }
  }
  EXPECT_EQ(linkCalls, 0);
  EXPECT_EQ(formCalls, 0);
  EXPECT_EQ(clicked, 0);
  EXPECT_FALSE(box->checked);
  EXPECT_TRUE(shell.calls.empty());
}

TEST(HtmlPointer, HandlersDoNothingInTheBaseClass) {
  TQzMiniHtml2 e;
  e.SetSourceText("<a href=x>x</a>");
  e.SetAvailableWidth(100);
  e.Render();
  e.SetHandler(0, std::make_unique<THandler>(e));
  e.SetHandler(2, std::make_unique<THandler>(e));
  e.HandleMouseMove(Qt::NoModifier, 8, 10);
  EXPECT_EQ(e.HoverItem(), nullptr);
  EXPECT_FALSE(e.Items()[1]->hover);
}

}  // namespace
}  // namespace zodi::html
