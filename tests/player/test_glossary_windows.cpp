// SPDX-License-Identifier: GPL-3.0-or-later
// The glossary windows, headless: the search window's ordered, filtered term
// list and its selection, the keys, the entry window, and the lesson's
// pictures inside definitions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include "lesson/LessonDocument.h"
#include "minihtml/HtmlLabel.h"
#include "player/GlossaryWindows.h"
#include "player/LessonImageItems.h"
#include "qtglue/QtAnsi.h"

namespace zodi {
namespace {

using designer::TLeccion;

// A lesson whose glossary is in no particular order, with one red picture
// (Id 5, 12 x 10).
std::unique_ptr<TLeccion> SampleLesson() {
  auto lesson = std::make_unique<TLeccion>();
  const char* entries[][2] = {
      {"Menú", "Lista de órdenes."},
      {"barra de herramientas", "Fila de <b>botones</b>."},
      {"Arrastrar", "Mover con el botón pulsado <user id=\"5\" type=\"img\">."},
      {"Marcar", "Seleccionar <user id=\"77\" type=\"img\">."},
      {"archivo", "Documento guardado."},
      {"Carácter", "Una letra."},
      {"ÍNDICE", "Lista de temas."},
      {"Roto", "<b><font size=\"<user id=\"x\" type=img><table><tr><td>"},
  };
  int id = 1;
  for (const auto& e : entries) lesson->Glossary.Add(id++, Utf8ToCp1252(e[0]), Utf8ToCp1252(e[1]));
  auto* item = lesson->Images.GetItem(0);
  item->Id = 5;
  Bitmap red(12, 10);
  red.Fill(0x0000FF);
  item->Picture.SetImage(designer::TGraphicKind::Bmp, red);
  lesson->GlossaryFont.BackColor = 0x00E0FFFF;  // a light yellow
  return lesson;
}

QStringList Titles(const TfrmGlosarySearch& w) {
  QStringList out;
  for (int i = 0; i < w.lstTitles->count(); ++i) out << w.lstTitles->item(i)->text();
  return out;
}

QString Selected(const TfrmGlosarySearch& w) {
  const QListWidgetItem* item = w.lstTitles->currentItem();
  return item ? item->text() : QString();
}

struct SearchHarness {
  SearchHarness() : lesson(SampleLesson()) {
    window.Leccion = lesson.get();
    window.show();
  }
  void Type(const QString& text) { window.edtSearch->setText(text); }

  std::unique_ptr<TLeccion> lesson;
  TfrmGlosarySearch window;
};

TEST(GlossarySearch, WindowAndFullSortedList) {
  SearchHarness h;
  EXPECT_EQ(h.window.windowTitle(), QStringLiteral("Consulta del Glosario"));
  EXPECT_EQ(h.window.size(), QSize(494, 279));
  EXPECT_TRUE(h.window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(h.window.edtSearch->text().isEmpty());
  // Every term, alphabetically whatever the case and the accents.
  EXPECT_EQ(Titles(h.window), (QStringList{"archivo", "Arrastrar", "barra de herramientas", U8("Carácter"),
                                           U8("ÍNDICE"), "Marcar", U8("Menú"), "Roto"}));
  EXPECT_EQ(Selected(h.window), QStringLiteral("archivo"));
  EXPECT_EQ(h.window.ShownIndex, 4);
  EXPECT_EQ(h.window.lblTitulo->text(), QStringLiteral("archivo"));
  EXPECT_EQ(h.window.html->Html(), QStringLiteral("Documento guardado."));
}

TEST(GlossarySearch, PrefixFirstThenContainment) {
  SearchHarness h;
  h.Type(QStringLiteral("ar"));
  // Beginning with AR, sorted; then containing it, sorted; Menú and ÍNDICE left out.
  EXPECT_EQ(Titles(h.window),
            (QStringList{"archivo", "Arrastrar", "barra de herramientas", U8("Carácter"), "Marcar"}));
  // Accents count under upper-casing: í matches Í.
  h.Type(U8("índ"));
  EXPECT_EQ(Titles(h.window), QStringList{U8("ÍNDICE")});
  EXPECT_EQ(h.window.lblTitulo->text(), U8("ÍNDICE"));
  // Nothing matching: the list, the title and the definition are emptied.
  h.Type(QStringLiteral("zzz"));
  EXPECT_TRUE(Titles(h.window).isEmpty());
  EXPECT_EQ(h.window.ShownIndex, -1);
  EXPECT_TRUE(h.window.lblTitulo->text().isEmpty());
  EXPECT_TRUE(h.window.html->Html().isEmpty());
}

TEST(GlossarySearch, KeepsTheSelectionWhileTyping) {
  SearchHarness h;
  h.Type(QStringLiteral("a"));
  h.window.lstTitles->setCurrentRow(Titles(h.window).indexOf(QStringLiteral("Marcar")));
  EXPECT_EQ(h.window.lblTitulo->text(), QStringLiteral("Marcar"));  // a click shows the entry
  for (const char* text : {"ar", "arc", "rc"}) {
    SCOPED_TRACE(text);
    h.Type(QString::fromLatin1(text));
    EXPECT_EQ(Selected(h.window), QStringLiteral("Marcar"));
    EXPECT_EQ(h.window.lblTitulo->text(), QStringLiteral("Marcar"));
  }
  // Once no longer listed, the first item is selected.
  h.Type(QStringLiteral("arch"));
  EXPECT_EQ(Titles(h.window), QStringList{"archivo"});
  EXPECT_EQ(Selected(h.window), QStringLiteral("archivo"));
  h.Type(QStringLiteral("ar"));
  EXPECT_EQ(Selected(h.window), QStringLiteral("archivo"));
}

TEST(GlossarySearch, ArrowKeysInTheSearchFieldMoveTheSelection) {
  SearchHarness h;
  h.Type(QStringLiteral("ar"));
  h.window.edtSearch->setCursorPosition(1);
  QTest::keyClick(h.window.edtSearch, Qt::Key_Down);
  EXPECT_EQ(Selected(h.window), QStringLiteral("Arrastrar"));
  EXPECT_EQ(h.window.lblTitulo->text(), QStringLiteral("Arrastrar"));
  QTest::keyClick(h.window.edtSearch, Qt::Key_Up);
  QTest::keyClick(h.window.edtSearch, Qt::Key_Up);  // already the first: stays
  EXPECT_EQ(Selected(h.window), QStringLiteral("archivo"));
  for (int i = 0; i < 10; ++i) QTest::keyClick(h.window.edtSearch, Qt::Key_Down);  // stops at the last
  EXPECT_EQ(Selected(h.window), QStringLiteral("Marcar"));
  EXPECT_EQ(h.window.edtSearch->cursorPosition(), 1);  // the keys never reach the caret
  // Escape closes the window.
  QTest::keyClick(h.window.edtSearch, Qt::Key_Escape);
  EXPECT_FALSE(h.window.isVisible());
}

TEST(GlossarySearch, DefinitionsWithPicturesAndBrokenMarkupAreDrawn) {
  SearchHarness h;
  for (const char* term : {"Arrastrar", "Marcar", "Roto"}) {
    SCOPED_TRACE(term);
    h.Type(QString::fromLatin1(term));
    ASSERT_EQ(h.window.lblTitulo->text(), QString::fromLatin1(term));
    h.window.html->PaintNow();  // lays the text out; its height follows
    QImage image(h.window.html->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    h.window.html->render(&image);  // never crashes, whatever the markup
  }
  // The picture is drawn inside the definition.
  h.Type(QStringLiteral("Arrastrar"));
  h.window.html->PaintNow();
  QImage image(h.window.html->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  h.window.html->render(&image);
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_EQ(red, 12 * 10);
}

TEST(LessonImageItems, PictureMissingPictureAndOtherTypes) {
  auto lesson = SampleLesson();
  struct Case {
    const char* id;
    const char* type;
    int expectRed;  // -1: some red text, 0: nothing, else exactly that many red pixels
  };
  const Case cases[] = {{"5", "img", 120}, {"77", "img", -1}, {"x", "img", -1},
                        {"", "img", -1},   {"5", "otro", 0},  {"5", "IMG", 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.type);
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      DrawLessonImageItem(lesson->Images, p, QRect(20, 10, 0, 0), QString::fromLatin1(c.id),
                          QString::fromLatin1(c.type));
    }
    int red = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor px = image.pixelColor(x, y);
        if (px.red() > 150 && px.green() < 100 && px.blue() < 100) {
          ++red;
          box |= QRect(x, y, 1, 1);
        }
      }
    if (c.expectRed < 0) {
      EXPECT_GT(red, 0);  // "[Img.Falta]" in red at the corner
      EXPECT_GE(box.left(), 20);
      EXPECT_GE(box.top(), 10);
    } else {
      EXPECT_EQ(red, c.expectRed);
      if (red) {
        EXPECT_EQ(box, QRect(20, 10, 12, 10));
      }
    }
    int w = 0, h = 0;
    SizeLessonImageItem(lesson->Images, QString::fromLatin1(c.id), QString::fromLatin1(c.type), w, h);
    EXPECT_EQ(QSize(w, h), c.expectRed > 0 ? QSize(12, 10) : QSize(0, 0));
  }
}

TEST(GlossaryEntryWindow, EntryTitleSizeAndColour) {
  auto lesson = SampleLesson();
  {
    TfrmGlosarioShow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Glosario"));
    EXPECT_EQ(window.size(), QSize(396, 195));
    window.SetEntry(*lesson, lesson->Glossary.GetItem(2));
    EXPECT_EQ(window.Leccion, lesson.get());
    EXPECT_EQ(window.Tema->text(), QStringLiteral("Arrastrar"));
    EXPECT_EQ(window.Contents->Html(), AnsiToQ(lesson->Glossary.GetItem(2).Definition));
    EXPECT_EQ(window.ScrollBox1->viewport()->palette().color(QPalette::Window), QColor(255, 255, 0xE0));
    window.show();
    const int normal = window.Tema->font().pixelSize();
    EXPECT_GT(normal, 13);
    window.close();
  }
  {
    // A term wider than the title label is written in size 10.
    lesson->Glossary.Add(99, AnsiString(60, 'W'), "x");
    TfrmGlosarioShow window;
    window.SetEntry(*lesson, lesson->Glossary.GetItem(lesson->Glossary.Count() - 1));
    window.show();
    EXPECT_EQ(window.Tema->font().pixelSize(), 13);  // 10 points
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
  }
  // An index outside the glossary opens nothing (and does not wait).
  TfrmGlosarioShow::ShowEntry(nullptr, *lesson, -1);
  TfrmGlosarioShow::ShowEntry(nullptr, *lesson, 1000);
}

}  // namespace
}  // namespace zodi
