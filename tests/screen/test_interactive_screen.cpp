// SPDX-License-Identifier: GPL-3.0-or-later
// The interactive screen widget, headless: hover, clicks, the menu bar, the
// drawn menus and their sub-menus, context menus, the guided menu path and
// pointer shapes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <memory>

#include "ScreenFixtures.h"
#include "qtglue/QtBitmap.h"
#include "platform/Cursors.h"
#include "screen/ui/InteractiveScreen.h"

namespace zodi {
namespace {

void Send(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button) {
  const QPointF local(x, y);
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Move(QWidget* w, int x, int y) { Send(w, QEvent::MouseMove, x, y, Qt::NoButton); }
void Click(QWidget* w, int x = 1, int y = 1, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonPress, x, y, b);
  Send(w, QEvent::MouseButtonRelease, x, y, b);
}

// A container (the course area) holding a screen at (10, 30).
struct ScreenHarness {
  explicit ScreenHarness(const TInteractiveScreen& screen = test::SampleScreen(), bool asJpeg = false) {
    SetScreenMessageHook([this](const QString& m) { messages.push_back(m); });
    container = std::make_unique<QWidget>();
    container->resize(640, 480);
    form = new TInteractiveForm(container.get());
    form->move(10, 30);
    MemoryStream s(test::ScreenBytes(screen, asJpeg));
    form->LoadFromStream(s);
    form->OnItemClick = [this](TInteractiveForm* sender, const AnsiString& name) {
      EXPECT_EQ(sender, form);
      clicks.push_back(name);
    };
    form->SetActive(true);
  }
  ~ScreenHarness() { SetScreenMessageHook({}); }

  QWidget* Bg() const { return form->BackgroundImage(); }
  // The zone whose picture shows, -1 when none does.
  int Lit() const {
    int lit = -1;
    for (int i = 0; i < form->ZoneCount(); ++i)
      if (!form->ZoneImage(i)->isHidden()) {
        EXPECT_EQ(lit, -1) << "two zones lit";
        lit = i;
      }
    return lit;
  }
  bool Open(TLumDrawingPopup* p) const { return p && !p->isHidden(); }
  TLumDrawingPopup* Menu(int zone) const { return form->ZonePopup(zone); }

  std::unique_ptr<QWidget> container;
  TInteractiveForm* form;
  std::vector<AnsiString> clicks;
  std::vector<QString> messages;
};

TEST(InteractiveForm, HoverLightsTheEarlierZoneWithEdgesInside) {
  TInteractiveScreen screen;
  screen.Width = 200;
  screen.Height = 200;
  screen.Background = test::Solid(200, 200, 0xFFFFFF);
  screen.Zones.push_back(test::Zone(0, 0, 50, 50, "A"));
  screen.Zones.push_back(test::Zone(40, 40, 50, 50, "B"));
  ScreenHarness h(screen);
  EXPECT_EQ(h.form->size(), QSize(200, 200));
  EXPECT_TRUE(h.messages.empty());
  struct Case { int x, y, lit; };
  for (const Case c : {Case{5, 5, 0}, Case{45, 45, 0}, Case{50, 50, 0}, Case{51, 51, 1}, Case{90, 90, 1},
                       Case{91, 91, -1}, Case{0, 0, 0}}) {
    Move(h.Bg(), c.x, c.y);
    EXPECT_EQ(h.Lit(), c.lit) << c.x << "," << c.y;
  }
  h.form->SetActive(false);
  EXPECT_FALSE(h.form->Active());
  Move(h.Bg(), 60, 60);
  EXPECT_EQ(h.Lit(), 0);  // no hover handler any more
}

TEST(InteractiveForm, PlainZonesReportTheirNameAndShowThePressedPicture) {
  ScreenHarness h;
  Move(h.Bg(), 110, 10);
  ASSERT_EQ(h.Lit(), 2);
  TPictureControl* image = h.form->ZoneImage(2);
  EXPECT_EQ(image->toolTip(), QString("Pulse Guardar"));
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
  Send(image, QEvent::MouseButtonPress, 2, 2, Qt::LeftButton);
  EXPECT_EQ(image->Picture(), BitmapToImage(h.form->GetZone(2)->PressedPicture));
  Send(image, QEvent::MouseButtonRelease, 2, 2, Qt::LeftButton);
  EXPECT_EQ(image->Picture(), BitmapToImage(h.form->GetZone(2)->NormalPicture));
  Click(h.form->ZoneImage(3));  // a zone without a name
  EXPECT_EQ(h.clicks, std::vector<AnsiString>{"Guardar"});
}

TEST(InteractiveForm, MenuBarOpensTheTitleClickedAndThenItsNeighbours) {
  ScreenHarness h;
  TLumDrawingPopup* archivo = h.Menu(0);
  TLumDrawingPopup* edicion = h.Menu(1);
  ASSERT_TRUE(archivo && edicion);
  // Menus live in the course area, shifted by the screen's position.
  EXPECT_EQ(archivo->parentWidget(), h.container.get());
  EXPECT_EQ(archivo->pos(), QPoint(10, 51));
  EXPECT_EQ(archivo->Record().Items[2]->SubPopup->Left, 81);
  EXPECT_EQ(h.form->ZonePopup(2), nullptr);

  Move(h.Bg(), 5, 5);
  EXPECT_EQ(h.Lit(), 0);
  EXPECT_EQ(h.form->ZoneImage(0)->Picture(), BitmapToImage(h.form->GetZone(0)->NormalPicture));
  EXPECT_FALSE(h.Open(archivo));
  Send(h.form->ZoneImage(0), QEvent::MouseButtonPress, 3, 3, Qt::LeftButton);
  Send(h.form->ZoneImage(0), QEvent::MouseButtonRelease, 3, 3, Qt::LeftButton);
  EXPECT_TRUE(h.Open(archivo));
  EXPECT_EQ(h.form->OpenPopup(), archivo);
  // A menu title keeps its pressed look while its menu is open.
  EXPECT_EQ(h.form->ZoneImage(0)->Picture(), BitmapToImage(h.form->GetZone(0)->PressedPicture));
  EXPECT_TRUE(h.clicks.empty());

  Move(h.Bg(), 60, 10);  // along the bar
  EXPECT_FALSE(h.Open(archivo));
  EXPECT_TRUE(h.Open(edicion));
  EXPECT_EQ(h.form->OpenPopup(), edicion);
  EXPECT_EQ(h.Lit(), 1);
  EXPECT_EQ(h.form->ZoneImage(1)->Picture(), BitmapToImage(h.form->GetZone(1)->PressedPicture));

  Move(h.Bg(), 300, 190);  // off the bar: the open menu stays
  EXPECT_TRUE(h.Open(edicion));
  EXPECT_EQ(h.Lit(), 1);
  Click(h.Bg(), 300, 190);
  EXPECT_FALSE(h.Open(edicion));
  EXPECT_EQ(h.form->OpenPopup(), nullptr);
  Move(h.Bg(), 300, 180);
  EXPECT_EQ(h.Lit(), -1);
}

TEST(InteractiveForm, ItemsLightByBandAndSubMenusFollow) {
  ScreenHarness h;
  Click(h.form->ZoneImage(0));
  TLumDrawingPopup* archivo = h.Menu(0);
  TLumDrawingPopupItem* nuevo = archivo->GetItem(0);
  TLumDrawingPopupItem* exportar = archivo->GetItem(2);
  TLumDrawingPopup* sub = exportar->SubPopup;
  TLumDrawingPopup* subSub = sub->GetItem(0)->SubPopup;
  ASSERT_TRUE(sub && subSub);
  EXPECT_EQ(exportar->geometry(), QRect(0, 21, 80, 19));

  Move(archivo, 10, 5);
  EXPECT_FALSE(nuevo->isHidden());
  Move(archivo, 10, 18);  // the separator's band wins the shared row: nothing changes
  EXPECT_FALSE(nuevo->isHidden());
  EXPECT_EQ(archivo->HighlightedItem, nuevo);
  Move(archivo, 10, 21);
  EXPECT_TRUE(nuevo->isHidden());
  EXPECT_FALSE(exportar->isHidden());
  EXPECT_TRUE(h.Open(sub));
  Move(sub, 10, 5);  // Imagen opens the third level
  EXPECT_TRUE(h.Open(subSub));
  Move(subSub, 10, 5);
  EXPECT_FALSE(subSub->GetItem(0)->isHidden());
  // Another item of the top menu closes the whole open path.
  Move(archivo, 10, 45);
  EXPECT_TRUE(exportar->isHidden());
  EXPECT_FALSE(h.Open(sub));
  EXPECT_FALSE(h.Open(subSub));
  EXPECT_TRUE(sub->GetItem(0)->isHidden());
  EXPECT_FALSE(archivo->GetItem(3)->isHidden());

  Click(archivo->GetItem(3));
  Move(archivo, 10, 25);
  Click(exportar);  // named and with a sub-menu: reports its name
  EXPECT_EQ(h.clicks, (std::vector<AnsiString>{"Salir", "Exportar"}));
  EXPECT_TRUE(h.form->PathLeadsTo("Exportar", "PNG"));
  EXPECT_FALSE(h.form->PathLeadsTo("Salir", "PNG"));
  // Showing the menu again starts with nothing lit.
  h.form->ClosePopup();
  EXPECT_FALSE(h.Open(sub));
  archivo->ShowPopup();
  EXPECT_TRUE(exportar->isHidden());
}

TEST(InteractiveForm, RightClickOpensContextMenus) {
  struct Case { const char* correct; bool raised; };
  for (const Case c : {Case{"Cortar", true}, Case{"Pegar", false}}) {
    ScreenHarness h;
    int raised = 0;
    h.form->CorrectOption = c.correct;
    h.form->AfterContectualPopup = [&](TInteractiveForm* sender) {
      EXPECT_EQ(sender, h.form);
      EXPECT_TRUE(h.Open(h.Menu(4)));
      ++raised;
    };
    Move(h.Bg(), 15, 65);
    EXPECT_EQ(h.Lit(), -1);  // hovering a context region lights nothing
    Click(h.Bg(), 5, 5, Qt::RightButton);  // a menu title is no context region
    EXPECT_EQ(h.form->OpenPopup(), nullptr);
    Click(h.Bg(), 15, 65, Qt::LeftButton);
    EXPECT_FALSE(h.Open(h.Menu(4)));
    Click(h.Bg(), 15, 65, Qt::RightButton);
    EXPECT_TRUE(h.Open(h.Menu(4)));
    EXPECT_EQ(h.form->OpenPopup(), h.Menu(4));
    EXPECT_EQ(raised, c.raised ? 1 : 0) << c.correct;
  }
}

TEST(InteractiveForm, LocateOptionWalksAThreeLevelPath) {
  ScreenHarness h;
  int step = 0;
  std::vector<QObject*> senders;
  auto advance = [&](QObject* sender) {
    senders.push_back(sender);
    ++step;
  };
  struct Expected { TRectI rect; bool found; };
  const Expected path[] = {
      {{0, 0, 40, 20}, false},        // the menu title, on the screen
      {{10, 72, 90, 91}, false},      // Exportar, in the course area
      {{91, 69, 171, 88}, false},     // Imagen
      {{172, 69, 252, 88}, true},     // PNG
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(step, i);
    TRectI rect;
    bool found = true;
    h.form->LocateOption("PNG", step, rect, found, advance);
    EXPECT_EQ(rect, path[i].rect);
    EXPECT_EQ(found, path[i].found);
    if (found) break;
    if (i == 0) {
      Click(h.form->ZoneImage(0));
      EXPECT_TRUE(h.Open(h.Menu(0)));
      continue;
    }
    // Point at the rectangle (course area coordinates) and click there.
    const QPoint at(rect.Left + 2, rect.Top + 2);
    QWidget* popup = h.container->childAt(at);
    while (popup && !dynamic_cast<TLumDrawingPopup*>(popup)) popup = popup->parentWidget();
    ASSERT_NE(popup, nullptr);
    const QPoint local = popup->mapFrom(h.container.get(), at);
    Move(popup, local.x(), local.y());
    QWidget* item = h.container->childAt(at);
    while (item && !dynamic_cast<TLumDrawingPopupItem*>(item)) item = item->parentWidget();
    ASSERT_NE(item, nullptr);
    Click(item);
  }
  EXPECT_EQ(step, 3);
  EXPECT_EQ(senders.front(), h.form->ZoneImage(0));
  EXPECT_TRUE(h.clicks.empty());  // the hooked items advance the path instead of reporting
  TRectI untouched{1, 2, 3, 4};
  bool found = true;
  h.form->LocateOption("Imprimir", 0, untouched, found, advance);
  EXPECT_FALSE(found);
  EXPECT_EQ(untouched, (TRectI{1, 2, 3, 4}));
}

TEST(InteractiveForm, DamagedStreamsShowTheMessageAndKeepWhatWasRead) {
  const Bytes good = test::ScreenBytes(test::SampleScreen(), true);
  struct Case { const char* name; Bytes bytes; int zones; QSize size; };
  const Case cases[] = {
      {"magic", Bytes{'B', 'M', '2', '7', '0', 0, 0, 0}, 0, QSize(0, 0)},
      {"version", Bytes{'S', 'C', 'R', 'x', '7', 1, 0, 0, 0}, 0, QSize(0, 0)},
      {"background", Bytes(good.begin(), good.end() - 40), 6, QSize(320, 200)},
      {"zones", Bytes(good.begin(), good.begin() + 200), 0, QSize(320, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QString> messages;
    SetScreenMessageHook([&](const QString& m) { messages.push_back(m); });
    QWidget container;
    auto* form = new TInteractiveForm(&container);
    MemoryStream s(c.bytes);
    form->LoadFromStream(s);
    EXPECT_EQ(messages, std::vector<QString>{"El formato del archivo no es reconocido"});
    EXPECT_EQ(form->ZoneCount(), c.zones);
    if (c.size.width()) {
      EXPECT_EQ(form->size(), c.size);
    }
    SetScreenMessageHook({});
  }
}

TEST(InteractiveForm, PointerShapesOfStoredAndAdditionalCursors) {
  // Version 27: two cursor files, registered as application cursors 1 and 2.
  TInteractiveScreen v27 = test::SampleScreen();
  v27.AditionalCursors.push_back({"uno.cur", test::CurFile(3, 4), 0});
  v27.AditionalCursors.push_back({"roto.cur", Bytes{1, 2, 3}, 0});
  v27.Zones[2]->CursorIndex = 21;
  v27.Zones[3]->CursorIndex = 22;
  CursorSlotCounter = 0;
  ScreenHarness h(v27);
  EXPECT_EQ(CursorSlotCounter, 2);
  EXPECT_EQ(h.form->AditionalCursors()[0].CursorSlot, 1);
  EXPECT_EQ(h.form->AditionalCursors()[1].CursorSlot, 2);
  const QCursor file = h.form->ZoneCursor(2);
  EXPECT_EQ(file.shape(), Qt::BitmapCursor);
  EXPECT_EQ(file.hotSpot(), QPoint(3, 4));
  EXPECT_EQ(file.pixmap().size(), QSize(32, 32));
  EXPECT_EQ(h.form->ZoneCursor(3).shape(), Qt::ArrowCursor);  // a file that cannot be read

  // Version 21: a stored shape that is a standard one, and one that is not.
  TInteractiveScreen v21 = test::SampleScreen();
  v21.DefaultCursors.push_back(-21);
  v21.CursorPictures.push_back(test::Solid(32, 32, 0xFFFFFF));
  v21.DefaultCursors.push_back(7);
  Bitmap arrow = test::Solid(32, 32, 0xFFFFFF);
  arrow.SetPixel(0, 0, 0);
  v21.CursorPictures.push_back(arrow);
  v21.Zones[2]->CursorIndex = 21;
  v21.Zones[3]->CursorIndex = 22;
  ScreenHarness old(v21);
  EXPECT_EQ(old.form->DefaultCursors().size(), 23u);
  EXPECT_EQ(old.form->ZoneCursor(2).shape(), Qt::PointingHandCursor);
  const QCursor stored = old.form->ZoneCursor(3);
  EXPECT_EQ(stored.shape(), Qt::BitmapCursor);
  const QImage img = stored.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(img.pixel(5, 5)), 0);  // the bottom-left colour is transparent
  EXPECT_EQ(old.form->ZoneCursor(0).shape(), Qt::ArrowCursor);
}

TEST(Cursors, StandardNumbers) {
  struct Shape { int number; Qt::CursorShape shape; };
  for (const Shape s : {Shape{0, Qt::ArrowCursor}, Shape{-2, Qt::ArrowCursor}, Shape{-4, Qt::IBeamCursor},
                        Shape{-11, Qt::WaitCursor}, Shape{-21, Qt::PointingHandCursor},
                        Shape{-22, Qt::SizeAllCursor}, Shape{-1, Qt::BlankCursor}, Shape{40, Qt::ArrowCursor}})
    EXPECT_EQ(CursorFor(s.number).shape(), s.shape) << s.number;
}

}  // namespace
}  // namespace zodi
