// SPDX-License-Identifier: GPL-3.0-or-later
// The texture panel widget, headless: rendering, frames, textures, the blend
// snapshot, shadows, the shade list, shape and mouse handling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "texturepanel/TexturePanel.h"
#include "texturepanel/Shape.h"

namespace zodi {
namespace {

constexpr TColor Rgb(int r, int g, int b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr TColor kWhite = Rgb(255, 255, 255);
constexpr TColor kGrey = Rgb(128, 128, 128);
constexpr TColor kFace = Rgb(212, 208, 200);

// A form with panels on it, shown headless.
struct Form {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  Form() { window->resize(400, 300); }
  TEZTexturePanel* AddPanel(const char* name = "EZTexturePanel1") {
    auto* p = new TEZTexturePanel(window.get());
    p->setObjectName(QString::fromLatin1(name));
    return p;
  }
  void Show() {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
};

// A plain panel: background colour only, no frame, no caption.
void MakePlain(TEZTexturePanel* p, TColor color) {
  p->SetBevelOuter(TBevelCut::bvNone);
  p->SetCaption(QString());
  p->SetColor(color);
  p->Settings().SetTextureType(TTextureType::ttNone);
}

void LoadShades(TEZTexturePanel* p, const TShadeObjects& list) {
  MemoryStream shades;
  WriteShadeObjects(shades, list);
  MemoryStream form;
  WriteShadeData(form, shades.Data());
  form.Seek(0);
  p->LoadShadeData(form);
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST(TexturePanel, DefaultPanelShowsGradientRaisedFrameAndName) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  EXPECT_EQ(p->Caption(), QStringLiteral("EZTexturePanel1"));
  EXPECT_EQ(p->size(), QSize(228, 100));
  f.Show();
  EXPECT_FALSE(p->FirstPaint());
  const Bitmap& pic = p->PanelPicture();
  ASSERT_EQ(pic.Width(), 228);
  ASSERT_EQ(pic.Height(), 100);
  // Grey at the top, the button face towards the bottom.
  EXPECT_EQ(pic.Pixel(5, 1), Rgb(128, 128, 128));
  EXPECT_EQ(pic.Pixel(5, 50), Rgb(170, 168, 164));
  EXPECT_EQ(pic.Pixel(5, 98), Rgb(210, 206, 198));
  // Raised frame: highlight top and left, shadow bottom and right.
  EXPECT_EQ(pic.Pixel(0, 0), kWhite);
  EXPECT_EQ(pic.Pixel(0, 50), kWhite);
  EXPECT_EQ(pic.Pixel(100, 0), kWhite);
  EXPECT_EQ(pic.Pixel(227, 50), kGrey);
  EXPECT_EQ(pic.Pixel(100, 99), kGrey);
  // The caption: dark text in the middle.
  int dark = 0;
  for (int y = 35; y < 65; ++y)
    for (int x = 64; x < 164; ++x)
      if ((pic.Pixel(x, y) & 0xFF) < 90) ++dark;
  EXPECT_GT(dark, 10);
  // And the widget shows the picture.
  const QImage shown = p->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 50), QColor(170, 168, 164));
}

TEST(TexturePanel, NothingIsRenderedBeforeTheFirstPaint) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  p->SetColor(Rgb(1, 2, 3));
  p->Settings().SetGradientType(TGradType::gtCircle);
  p->Render();
  EXPECT_TRUE(p->PanelPicture().Empty());
  EXPECT_EQ(p->PaintCount(), 0);
}

TEST(TexturePanel, TileDrawsFromTheOriginAndClips) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  MakePlain(p, kWhite);
  Bitmap tile(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) tile.SetPixel(x, y, Rgb(x, y, 50));
  p->Settings().SetTexture(tile);
  p->Settings().SetTextureType(TTextureType::ttTile);
  f.Show();
  const Bitmap& pic = p->PanelPicture();
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 228; x += 3) ASSERT_EQ(pic.Pixel(x, y), tile.Pixel(x % 100, y % 100));
  EXPECT_EQ(pic.Pixel(227, 99), tile.Pixel(27, 99));
}

TEST(TexturePanel, TextureKinds) {
  Bitmap two(2, 1);
  two.SetPixel(0, 0, Rgb(10, 0, 0));
  two.SetPixel(1, 0, Rgb(0, 20, 0));
  Bitmap dot(10, 10);
  dot.Fill(Rgb(0, 0, 30));
  const struct Case {
    const char* name;
    TTextureType type;
    Bitmap texture;
    double scale;
    std::vector<std::pair<QPoint, TColor>> pixels;
    TTextureType typeAfter;
  } cases[] = {
      {"centre", TTextureType::ttCenter, dot, 1.0,
       {{{109, 45}, Rgb(0, 0, 30)}, {{118, 54}, Rgb(0, 0, 30)}, {{108, 45}, kWhite},
        {{119, 54}, kWhite}},
       TTextureType::ttCenter},
      {"centre at half size", TTextureType::ttCenter, dot, 0.5,
       {{{111, 47}, Rgb(0, 0, 30)}, {{110, 47}, kWhite}, {{116, 47}, kWhite}},
       TTextureType::ttCenter},
      {"stretch", TTextureType::ttStrech, two, 1.0,
       {{{0, 0}, Rgb(10, 0, 0)}, {{113, 99}, Rgb(10, 0, 0)}, {{114, 0}, Rgb(0, 20, 0)}},
       TTextureType::ttStrech},
      {"no texture", TTextureType::ttTile, Bitmap(), 1.0, {{{50, 50}, kWhite}},
       TTextureType::ttNone},
  };
  for (const Case& c : cases) {
    Form f;
    TEZTexturePanel* p = f.AddPanel();
    MakePlain(p, kWhite);
    p->Settings().SetTexture(c.texture);
    p->Settings().SetTextureScale(c.scale);
    p->Settings().SetTextureType(c.type);
    f.Show();
    EXPECT_EQ(p->Settings().TextureType(), c.typeAfter) << c.name;
    for (const auto& [pt, color] : c.pixels)
      EXPECT_EQ(p->PanelPicture().Pixel(pt.x(), pt.y()), color)
          << c.name << " at " << pt.x() << "," << pt.y();
  }
}

TEST(TexturePanel, FramesBevelsAndSizeGrip) {
  const TColor bg = Rgb(9, 9, 9);
  const struct Case {
    TBevelCut outer, inner;
    bool ctl3D, sizeable;
    std::vector<std::pair<QPoint, TColor>> pixels;
  } cases[] = {
      {TBevelCut::bvNone, TBevelCut::bvRaised, true, false, {{{0, 0}, bg}, {{1, 1}, bg}}},
      {TBevelCut::bvRaised, TBevelCut::bvNone, true, false,
       {{{0, 0}, kWhite}, {{227, 99}, kGrey}, {{1, 1}, bg}}},
      {TBevelCut::bvLowered, TBevelCut::bvNone, true, false, {{{0, 0}, kGrey}, {{227, 99}, kWhite}}},
      {TBevelCut::bvSpace, TBevelCut::bvNone, true, false, {{{0, 0}, kWhite}}},
      // An inner bevel replaces the outer frame, one bevel width inside.
      {TBevelCut::bvRaised, TBevelCut::bvLowered, true, false,
       {{{0, 0}, bg}, {{1, 1}, kGrey}, {{226, 98}, kWhite}, {{227, 99}, bg}}},
      {TBevelCut::bvRaised, TBevelCut::bvNone, false, false,
       {{{0, 0}, Rgb(0, 0, 0)}, {{227, 99}, Rgb(0, 0, 0)}, {{1, 1}, bg}}},
      {TBevelCut::bvNone, TBevelCut::bvNone, true, true,
       {{{220, 92}, kWhite}, {{224, 96}, kFace}, {{227, 99}, kGrey}, {{219, 91}, bg}}},
      {TBevelCut::bvNone, TBevelCut::bvNone, false, true,
       {{{220, 92}, Rgb(0, 0, 0)}, {{224, 96}, kFace}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Form f;
    TEZTexturePanel* p = f.AddPanel();
    MakePlain(p, bg);
    p->SetBevelOuter(c.outer);
    p->SetBevelInner(c.inner);
    p->SetCtl3D(c.ctl3D);
    p->Settings().SetSizeable(c.sizeable);
    f.Show();
    for (const auto& [pt, color] : c.pixels)
      EXPECT_EQ(p->PanelPicture().Pixel(pt.x(), pt.y()), color)
          << "case " << i << " at " << pt.x() << "," << pt.y();
  }
}

TEST(TexturePanel, ChangesRenderAtOnceUnlessHeld) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  MakePlain(p, kWhite);
  f.Show();
  p->SetColor(Rgb(1, 2, 3));  // panel properties always render
  EXPECT_EQ(p->PanelPicture().Pixel(50, 50), Rgb(1, 2, 3));
  p->Settings().SetTextureType(TTextureType::ttGradient);
  EXPECT_EQ(p->PanelPicture().Pixel(50, 1), Rgb(128, 128, 128));
  p->Settings().HoldChanges = true;
  p->Settings().SetTextureType(TTextureType::ttNone);
  EXPECT_EQ(p->PanelPicture().Pixel(50, 1), Rgb(128, 128, 128));
  p->resize(200, 80);  // resizes always render
  Form::Settle();
  EXPECT_EQ(p->PanelPicture().Width(), 200);
  EXPECT_EQ(p->PanelPicture().Pixel(50, 1), Rgb(1, 2, 3));
}

// The player's use: a tinted snapshot of the picture under the panel, with a
// text label on the panel.
TEST(TexturePanel, BlendPanelShowsTintedSnapshotOfThePictureBelow) {
  const struct {
    int alpha;
    TColor overWhite, overBlue;
  } cases[] = {{200, Rgb(255, 55, 55), Rgb(200, 0, 55)},
               {0, Rgb(255, 255, 255), Rgb(0, 0, 255)},
               {255, Rgb(255, 0, 0), Rgb(255, 0, 0)}};
  for (const auto& c : cases) {
    Form f;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 300; ++y)
      for (int x = 150; x < 400; ++x) picture.setPixelColor(x, y, QColor(0, 0, 255));
    auto* image = new QLabel(f.window.get());
    image->setGeometry(0, 0, 400, 300);
    image->setPixmap(QPixmap::fromImage(picture));
    TEZTexturePanel* p = f.AddPanel("");
    p->setGeometry(100, 50, 100, 60);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->Settings().SetShadeShow(true);
    p->Settings().HoldChanges = true;
    p->Settings().SetAlphaBlendColor(255);
    p->Settings().SetAlphaBlend(static_cast<std::uint8_t>(c.alpha));
    p->Settings().SetTextureType(TTextureType::ttBlend);
    auto* text = new QLabel(QStringLiteral("Hola"), p);
    text->setGeometry(0, 0, 40, 15);
    f.Show();
    EXPECT_FALSE(p->Settings().ShadeShow());
    const auto check = [&](const char* when) {
      const Bitmap& pic = p->PanelPicture();
      ASSERT_EQ(pic.Width(), 100) << when;
      EXPECT_EQ(pic.Pixel(10, 40), c.overWhite) << when << " alpha " << c.alpha;
      EXPECT_EQ(pic.Pixel(49, 40), c.overWhite) << when << " alpha " << c.alpha;
      EXPECT_EQ(pic.Pixel(50, 40), c.overBlue) << when << " alpha " << c.alpha;
      EXPECT_EQ(pic.Pixel(99, 59), c.overBlue) << when << " alpha " << c.alpha;
    };
    check("first paint");
    // A later render sees the picture again, not the panel's own tint.
    p->resize(100, 61);
    Form::Settle();
    check("second render");
    const QImage shown = f.window->grab().toImage();
    EXPECT_EQ(shown.pixelColor(110, 90).rgb() & 0xFFFFFF, ToQColor(c.overWhite).rgb() & 0xFFFFFF);
  }
}

TEST(TexturePanel, BlendPanelShowsAHatchWhileDesigned) {
  Form f;
  TEZTexturePanel* p = f.AddPanel("");
  p->SetDesigning(true);
  p->SetBevelOuter(TBevelCut::bvNone);
  p->Settings().SetAlphaBlendColor(Rgb(0, 0, 255));
  p->Settings().SetTextureType(TTextureType::ttBlend);
  f.Show();
  int face = 0, hatch = 0, other = 0;
  const Bitmap& pic = p->PanelPicture();
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const TColor c = pic.Pixel(x, y);
      (c == kFace ? face : c == Rgb(0, 0, 255) ? hatch : other)++;
    }
  EXPECT_GT(face, hatch);
  EXPECT_GT(hatch, 1000);
  EXPECT_EQ(other, 0);
}

TEST(TexturePanel, StackedBlendPanelsTintInOrder) {
  Form f;
  QPalette white;
  white.setColor(QPalette::Window, Qt::white);
  f.window->setPalette(white);
  TEZTexturePanel* panels[2];
  const QRect places[2] = {{10, 10, 100, 60}, {60, 30, 100, 60}};
  for (int i = 0; i < 2; ++i) {
    panels[i] = f.AddPanel("");
    panels[i]->setGeometry(places[i]);
    panels[i]->SetBevelOuter(TBevelCut::bvNone);
    panels[i]->Settings().SetAlphaBlendColor(255);
    panels[i]->Settings().SetAlphaBlend(200);
    panels[i]->Settings().SetTextureType(TTextureType::ttBlend);
  }
  f.Show();
  EXPECT_EQ(panels[0]->PanelPicture().Pixel(5, 5), Rgb(255, 55, 55));
  EXPECT_EQ(panels[1]->PanelPicture().Pixel(90, 50), Rgb(255, 55, 55));
  // Where the upper panel lies over the lower one, it tints the lower tint.
  EXPECT_EQ(panels[1]->PanelPicture().Pixel(5, 5), Rgb(255, 11, 11));
}

TEST(TexturePanel, ShadowDirectionFollowsTheAngle) {
  const struct {
    int angle;
    QPoint shaded, clear;
  } cases[] = {{0, {110, 63}, {110, 37}},
               {90, {97, 50}, {123, 50}},
               {180, {110, 37}, {110, 63}},
               {270, {123, 50}, {97, 50}}};
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  MakePlain(p, kWhite);
  p->Settings().SetShadeDiffusion(0);
  auto* box = new QWidget(p);
  box->setObjectName("Caja");
  box->setGeometry(100, 40, 20, 20);
  LoadShades(p, {{"Caja", 1, 1, 100, 40, 20, 20, "Window"}});
  f.Show();
  for (const auto& c : cases) {
    p->Settings().SetShadeAngle(c.angle);
    const Bitmap& pic = p->PanelPicture();
    EXPECT_EQ(pic.Pixel(c.shaded.x(), c.shaded.y()), 0u) << "angle " << c.angle;
    EXPECT_EQ(pic.Pixel(c.clear.x(), c.clear.y()), kWhite) << "angle " << c.angle;
  }
  p->Settings().SetShadeShow(false);
  EXPECT_EQ(p->PanelPicture().Pixel(110, 63), kWhite);
}

TEST(TexturePanel, SoftShadowsOfTextShapeAndPanel) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  p->resize(300, 200);
  MakePlain(p, kWhite);
  auto* label = new QLabel(QStringLiteral("MMMM"), p);
  label->setObjectName("Texto");
  label->setGeometry(10, 10, 60, 20);
  auto* shape = new TShape(p);
  shape->setObjectName("Circulo");
  shape->SetShape(TShapeType::stCircle);
  shape->setGeometry(100, 10, 40, 40);
  auto* inner = new TEZTexturePanel(p);
  inner->setObjectName("Interior");
  inner->setGeometry(10, 100, 60, 40);
  Bitmap outline(60, 40);
  outline.Fill(kWhite);
  for (int y = 0; y < 40; ++y)
    for (int x = 30; x < 60; ++x) outline.SetPixel(x, y, 0);  // only the right half
  inner->Settings().SetShape(outline);
  LoadShades(p, {{"Texto", 2, 1, 10, 10, 60, 20, "Label"},
                 {"Circulo", 3, 1, 100, 10, 40, 40, "Shape"},
                 {"Interior", 3, 1, 10, 100, 60, 40, "VOVoz"}});
  f.Show();
  const Bitmap& pic = p->PanelPicture();
  // Visibly shaded: some pixel well below white (blur tails leave 254s).
  const auto shaded = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((pic.Pixel(x, y) & 0xFF) < 200) return true;
    return false;
  };
  // Default shadow: 4 px down and right, blurred by 3.
  EXPECT_TRUE(shaded(10, 10, 75, 35));        // under the text
  EXPECT_TRUE(shaded(100, 10, 150, 60));      // under the circle
  EXPECT_FALSE(shaded(100, 10, 103, 13));     // the circle's corner casts nothing
  EXPECT_TRUE(shaded(50, 104, 70, 140));      // the shaped panel's right half
  EXPECT_FALSE(shaded(10, 104, 30, 140));     // its cut-out left half
  for (int y = 100; y < 200; ++y)              // far away: untouched
    for (int x = 200; x < 300; ++x) ASSERT_EQ(pic.Pixel(x, y), kWhite);
}

TEST(TexturePanel, ShadeListFollowsTheControlsOnThePanel) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  auto* box = new QWidget(p);
  box->setObjectName("Caja");
  box->setGeometry(10, 10, 20, 20);
  auto* plain = new QWidget(p);
  plain->setObjectName("Otro");
  plain->setGeometry(40, 10, 20, 20);
  auto* elsewhere = new QWidget(f.window.get());  // not on the panel
  elsewhere->setObjectName("Fuera");
  LoadShades(p, {{"Caja", 1, 1, 10, 10, 20, 20, "Window"}});
  f.Show();
  EXPECT_FALSE(p->CollectShadeObjects());
  plain->move(45, 10);  // casts no shadow
  EXPECT_FALSE(p->CollectShadeObjects());
  box->move(12, 10);
  EXPECT_TRUE(p->CollectShadeObjects());
  EXPECT_FALSE(p->CollectShadeObjects());
  box->hide();
  EXPECT_TRUE(p->CollectShadeObjects());
  auto* added = new QLabel(p);
  added->setObjectName("Nuevo");
  EXPECT_TRUE(p->CollectShadeObjects());
  EXPECT_FALSE(p->CollectShadeObjects());
  std::vector<std::string> names;
  for (const TShadeObject& o : p->Settings().ShadeObjectList) names.push_back(o.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Caja", "Otro", "Nuevo"}));
  EXPECT_EQ(p->Settings().ShadeObjectList[0].Visible, 0);
  EXPECT_EQ(p->Settings().ShadeObjectList[0].ShadeKind, 1);
}

TEST(TexturePanel, StoredShadeKindsAreLimitedByClass) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  const auto add = [&](QWidget* w, const char* name) {
    w->setObjectName(name);
    w->setGeometry(0, 0, 10, 10);
  };
  add(new QWidget(p), "W1");
  add(new QWidget(p), "W2");
  add(new QLabel(p), "L2");
  add(new QLabel(p), "L3");
  add(new TShape(p), "S2");
  add(new TShape(p), "S3");
  add(new TEZTexturePanel(p), "P3");
  auto* blend = new TEZTexturePanel(p);
  add(blend, "PB");
  blend->Settings().SetTextureType(TTextureType::ttBlend);
  const struct {
    const char* name;
    std::uint8_t stored, kept;
    const char* classKind;
  } cases[] = {{"W1", 1, 1, "Window"}, {"W2", 2, 0, "Window"}, {"L2", 2, 2, "Label"},
               {"L3", 3, 0, "Label"},  {"S2", 2, 0, "Shape"},  {"S3", 3, 3, "Shape"},
               {"P3", 3, 3, "VOVoz"},  {"PB", 1, 0, "VOVoz"}};
  TShadeObjects stored;
  for (const auto& c : cases) stored.push_back({c.name, c.stored, 1, 0, 0, 10, 10, ""});
  LoadShades(p, stored);
  p->CollectShadeObjects();
  const TShadeObjects& list = p->Settings().ShadeObjectList;
  ASSERT_EQ(list.size(), std::size(cases));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Name, cases[i].name);
    EXPECT_EQ(list[i].ShadeKind, cases[i].kept) << cases[i].name;
    EXPECT_EQ(list[i].ClassKind, cases[i].classKind) << cases[i].name;
  }
}

TEST(TexturePanel, OlderShadeStreamIsRewrittenAtTheNextPaint) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  auto* box = new QWidget(p);
  box->setObjectName("Caja");
  box->setGeometry(1, 2, 3, 4);
  // The older form: count, then entries without a class kind.
  Bytes old = {1, 0, 0, 0, 4, 'C', 'a', 'j', 'a', 1, 1};
  for (int v : {1, 2, 3, 4})
    for (int i = 0; i < 4; ++i) old.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  MemoryStream form;
  WriteShadeData(form, old);
  form.Seek(0);
  p->LoadShadeData(form);
  f.Show();
  const Bytes& now = p->Shadeobjects().Data();
  ASSERT_GE(now.size(), 6u);
  EXPECT_EQ(std::string(now.begin(), now.begin() + 6), std::string("EZT14\0", 6));
  MemoryStream copy(now);
  const TShadeObjects expected = {{"Caja", 1, 1, 1, 2, 3, 4, "Window"}};
  EXPECT_EQ(ReadShadeObjects(copy), expected);
}

TEST(TexturePanel, DamagedShadeDataIsRefusedAndTheStreamKept) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  const Bytes before = p->Shadeobjects().Data();
  MemoryStream form;
  WriteShadeData(form, Bytes{'E', 'Z', 'T', '1', '4', 0, 5, 0, 0, 0, 3, 'a'});
  form.Seek(0);
  EXPECT_THROW(p->LoadShadeData(form), EStreamError);
  EXPECT_EQ(p->Shadeobjects().Data(), before);
  // Assigning the stream is a design-time operation.
  MemoryStream empty;
  p->SetShadeobjects(&empty);
  EXPECT_EQ(p->Shadeobjects().Data(), before);
  p->SetDesigning(true);
  p->SetShadeobjects(nullptr);
  EXPECT_TRUE(p->Shadeobjects().Data().empty());
}

TEST(TexturePanel, ShapeCutsTheKeyColourOut) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  Bitmap outline(228, 100);
  outline.Fill(kWhite);
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 50; ++x) outline.SetPixel(x, y, 0);
  p->Settings().SetShape(outline);
  f.Show();
  EXPECT_TRUE(p->mask().contains(QPoint(20, 20)));
  EXPECT_TRUE(p->mask().contains(QPoint(49, 49)));
  EXPECT_FALSE(p->mask().contains(QPoint(5, 5)));
  EXPECT_FALSE(p->mask().contains(QPoint(50, 20)));
  p->Settings().SetShape(Bitmap());
  EXPECT_TRUE(p->mask().isEmpty());
}

TEST(TexturePanel, SizeGripResizesOnlyToPositiveSizes) {
  const struct {
    QPoint release;
    QSize expected;
  } cases[] = {{{224 - 300, 96 - 300}, {228, 100}},
               {{234, 116}, {238, 120}},
               {{224 - 300, 106}, {228, 110}}};
  for (const auto& c : cases) {
    Form f;
    TEZTexturePanel* p = f.AddPanel();
    p->Settings().SetSizeable(true);
    f.Show();
    std::vector<std::string> events;
    p->OnMouseDown = [&](TEZTexturePanel*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
      events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    p->OnMouseUp = [&](TEZTexturePanel*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
      events.push_back("up");
    };
    const QPoint grip(224, 96);
    SendMouse(p, QEvent::MouseButtonPress, grip, p->mapToGlobal(grip), Qt::LeftButton,
              Qt::LeftButton);
    EXPECT_TRUE(p->Sizing());
    SendMouse(p, QEvent::MouseButtonRelease, c.release, p->mapToGlobal(c.release), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_FALSE(p->Sizing());
    EXPECT_EQ(p->size(), c.expected);
    EXPECT_EQ(p->PanelPicture().Width(), c.expected.width());
    EXPECT_EQ(events, (std::vector<std::string>{"down 224,96", "up"}));
  }
}

TEST(TexturePanel, ClickComesBetweenDownAndUp) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  f.Show();
  std::vector<std::string> events;
  p->OnMouseDown = [&](TEZTexturePanel*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("down");
  };
  p->OnClick = [&](TEZTexturePanel*) { events.push_back("click"); };
  p->OnMouseUp = [&](TEZTexturePanel*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("up");
  };
  QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "up"}));
}

TEST(TexturePanel, MoveablePanelIsDraggedAndReportsDownAndUpAfterwards) {
  Form f;
  TEZTexturePanel* p = f.AddPanel();
  p->move(10, 10);
  p->Settings().SetMoveable(true);
  f.Show();
  std::vector<std::string> events;
  p->OnMouseDown = [&](TEZTexturePanel*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " at " +
                     std::to_string(p->x()));
  };
  p->OnMouseUp = [&](TEZTexturePanel*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("up");
  };
  const QPoint start(50, 50);
  const QPoint global = p->mapToGlobal(start);
  SendMouse(p, QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(events.empty());
  SendMouse(p, QEvent::MouseMove, start, global + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(p->pos(), QPoint(40, 30));
  SendMouse(p, QEvent::MouseButtonRelease, start, global + QPoint(30, 20), Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(events, (std::vector<std::string>{"down 50,50 at 40", "up"}));
}

}  // namespace
}  // namespace zodi
