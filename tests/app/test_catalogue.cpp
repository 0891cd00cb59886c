// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "app/Labels.h"
#include "app/LessonOpening.h"
#include "app/MessageBoxes.h"
#include "app/LoadingWindow.h"
#include "app/CatalogueWindow.h"
#include "base/Jpeg.h"
#include "qtglue/QtAnsi.h"
#include "base/Settings.h"
#include "base/ZipArchive.h"
#include "course/CourseIndexWriter.h"
#include "lesson/LessonDocument.h"
#include "platform/testing/FakeDisplay.h"
#include "platform/Folders.h"
#include "platform/testing/FakeShell.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

// The archive password shared by both sides: SetUp gives it to the program, while the helpers and
// tests encrypt the index and the lessons with it. A file written with another password must fail
// to open.
constexpr const char* kPassword = "clave-de-pruebas-19";

// Names are given as single-byte text, so "\xF3" here is the letter that the tests later look up
// as the UTF-8 pair "\xC3\xB3".
std::shared_ptr<TCourseRecord> Lesson(const char* name, const char* file) {
  auto l = std::make_shared<TLeccion>();
  l->Name = name;
  l->FileName = file;
  return l;
}
// The link kind decides what opening the node does. As the tests below show, 1 hands the target to
// the shell unchanged, 0 resolves it inside "Adjuntos", and the records of kind 3 share one
// "Material didáctico" node.
std::shared_ptr<TCourseRecord> External(const char* name, const char* target, std::uint8_t link) {
  auto e = std::make_shared<TRecursoExterno>();
  e->Name = name;
  e->Target = target;
  e->LinkKind = link;
  return e;
}

// Creates the missing parent folders and replaces an existing file. The ASSERT leaves only this
// helper when the file cannot be opened; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing it with the expected text fails
// instead of stopping the test.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test a course folder and a learner's disk of its own. The password, the message box
// hook, the disk root and CurrentCourse are global, so SetUp and TearDown must stay in step.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    SetArchivePassword(std::string(kPassword));
    // Boxes are recorded as "caption: text" instead of being shown, since a modal box would block
    // the test. The hook holds this fixture's address, so it must be removed before the fixture is
    // destroyed.
    SetMessageBoxHook([this](MessageBoxKind, const QString& caption, const QString& text) {
      boxes << caption + QStringLiteral(": ") + text;
    });
    SetLearnerDiskRoot(QString::fromStdString(home.Path()));
    folder = QString::fromStdString(course.Path());
  }
  // Runs after the test body, also when an ASSERT ended it early, so global state does not leak
  // into the next test. Windows held by the body's local variables are already gone by then.
  void TearDown() override {
    SetMessageBoxHook({});
    SetLearnerDiskRoot({});
    SetArchivePassword(std::nullopt);
    CurrentCourse.reset();
  }

  // The course most tests open. It has a lesson whose file a test can supply, one whose file is
  // never written, a node that cannot be opened, and two targets with "../" that would lead out of
  // "Adjuntos".
  CourseIndexContent Sample() {
    CourseIndexContent c;
    c.Title = "Curso de prueba";
    c.CourseId = "C1";
    auto chapter = std::make_shared<TCapitulo>();
    chapter->Name = "Cap\xEDtulo";
    auto q = std::make_shared<TCuestionario>();
    q->Name = "Preguntas";
    c.Records = {
        {kKindChapter, chapter, {{10, Lesson("Lecci\xF3n uno", "sub\\uno.les"), {}},
                                  {12, Lesson("Sin archivo", "falta.les"), {}}}},
        {kKindQuestionnaire, q, {}},
        {kKindExternal, External("m1", "a.txt", 3), {}},
        {kKindExternal, External("m2", "../fuera.txt", 3), {}},
        {kKindExternal, External("m3", "b.txt", 3), {}},
        {kKindExternal, External("web", "http://example.org/curso", 1), {}},
        {kKindExternal, External("adjunto", "guia.xyzunknown", 0), {}},
        {kKindExternal, External("escape", "../secreto.xyzunknown", 0), {}},
    };
    return c;
  }

  // The index must be on disk before FormCreate reads it. FormCreate's result goes to `created`,
  // as the window itself is the return value. A second call in the same test overwrites the index.
  std::unique_ptr<TfrmAulamar> Open(const CourseIndexContent& c) {
    WriteCourseIndexFile(course.File("Index.DCD"), c, kPassword);
    auto w = std::make_unique<TfrmAulamar>(folder);
    created = w->FormCreate();
    return w;
  }

  QTreeWidgetItem* Find(TfrmAulamar& w, const QString& text) {
    // The search is recursive because lessons are children of a chapter; a top-level search would
    // find only the chapter. With equal names the first match wins, and no match gives null.
    auto items = w.Contenidos->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
  }

  void Select(TfrmAulamar& w, const QString& text) {
    QTreeWidgetItem* item = Find(w, text);
    // A failed ASSERT returns from this helper only, so the test would carry on with the previous
    // selection; the message names the node that was not found.
    ASSERT_NE(item, nullptr) << text.toStdString();
    w.Contenidos->setCurrentItem(item);
  }

  // The centre of a node's row, in the tree's viewport.
  QPoint RowCentre(TfrmAulamar& w, const QString& text) {
    // The tree has a rectangle only for rows that are laid out, so tests that click a lesson first
    // show the window and expand its chapter.
    QTreeWidgetItem* item = Find(w, text);
    return item ? w.Contenidos->visualItemRect(item).center() : QPoint();
  }

  // A double click as the desktop delivers it (press, release, press, double
  // click, release), the event loop running after each click.
  static void DoubleClick(TfrmAulamar& w, QPoint at) {
    // Item views receive their mouse events on the viewport, and visualItemRect uses the
    // viewport's coordinates too.
    QWidget* viewport = w.Contenidos->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // Lets everything the first click started finish before the second press arrives. Without it,
    // a node that opens once per click could go unnoticed.
    QCoreApplication::processEvents();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  // `course` holds the index, the lessons and "Adjuntos"; `home` stands for the learner's disk,
  // where materials are copied.
  test::TempDir course, home;
  QString folder;
  FakeDisplay display;
  FakeShell shell;
  QStringList boxes;
  bool created = false;
};

}  // namespace

TEST_F(Catalogue, MissingIndexShowsTheMessageAndEnds) {
  TfrmAulamar w(folder);
  EXPECT_FALSE(w.FormCreate());
  EXPECT_EQ(boxes, QStringList{QString::fromUtf8(
                       "Error: No se encuentra el \xC3\xADndice del Curso.\rEl curso no puede ser reproducido.")});
  // A start that fails must leave the screen alone, since no catalogue window follows whose
  // closing would restore it.
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(Catalogue, WrongMagicGivesAnEmptyDefaultCatalogue) {
  ZipWriter zip(course.File("Index.DCD"), kPassword);
  Bytes bad = WriteCourseIndexStream(Sample());
  // Only the first byte of the stream is changed, and the archive is encrypted with the right
  // password. The failure therefore comes from the check of the index itself, not from opening the
  // archive.
  bad[0] = 'X';
  zip.Add("Index", bad);
  zip.Close();
  TfrmAulamar w(folder);
  EXPECT_TRUE(w.FormCreate());
  EXPECT_EQ(boxes, QStringList{QString::fromUtf8("Error: Archivo inv\xC3\xA1lido")});
  EXPECT_EQ(w.Contenidos->topLevelItemCount(), 0);
  EXPECT_EQ(w.lbTitulo->text(), QStringLiteral("Nuevo Curso"));
  // CurrentCourse must exist even though the index was refused: the window goes on with a default
  // course, whose login flag is off.
  EXPECT_FALSE(CurrentCourse->LocalLogin);
}

TEST_F(Catalogue, WrongPasswordShowsTheArchiveErrorAndKeepsDefaults) {
  WriteCourseIndexFile(course.File("Index.DCD"), Sample(), "otra-clave");
  TfrmAulamar w(folder);
  EXPECT_TRUE(w.FormCreate());
  // Must be an ASSERT, because the next line reads boxes[0]. Only the prefix is compared there, as
  // the rest of the text is the archive code's own.
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Error: ")));
  EXPECT_EQ(w.lbTitulo->text(), QStringLiteral("Nuevo Curso"));
}

TEST_F(Catalogue, LayoutOfTheWindow) {
  auto w = Open(Sample());
  ASSERT_TRUE(created);
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Zodidavudozi de Cursos en CD"));
  EXPECT_EQ(w->Contenidos->geometry(), QRect(23, 50, 338, 512));
  EXPECT_EQ(w->btVisualizar->geometry(), QRect(95, 568, 90, 25));
  EXPECT_EQ(w->btSalir->geometry(), QRect(191, 568, 90, 25));
  EXPECT_EQ(w->lblViewerVersion->geometry(), QRect(658, 570, 117, 20));
  EXPECT_EQ(w->lbTitulo->geometry(), QRect(0, 0, 800, 42));
  EXPECT_EQ(w->imgLogo->geometry(), QRect(0, 0, 800, 600));
  EXPECT_EQ(w->btVisualizar->text(), QStringLiteral("&Visualizar"));
  EXPECT_EQ(w->btSalir->text(), QStringLiteral("Salir"));
  EXPECT_EQ(w->lblViewerVersion->text(), QString::fromUtf8("Versi\xC3\xB3n: 1.7.15.27"));
  EXPECT_EQ(w->lbTitulo->text(), QStringLiteral("Curso de prueba"));
  EXPECT_EQ(w->lbTitulo->font().pixelSize(), 32);
  EXPECT_EQ(w->Contenidos->font().pixelSize(), 11);
  EXPECT_EQ(w->Contenidos->indentation(), 19);
  EXPECT_EQ(w->Contenidos->palette().color(QPalette::Base), QColor(240, 251, 255));
  // Nothing is selected yet, so there is nothing to open.
  EXPECT_FALSE(w->btVisualizar->isEnabled());
  EXPECT_EQ(w->TreeImages.size(), 16);
  for (const QIcon& icon : w->TreeImages) EXPECT_FALSE(icon.isNull());
  // The tree starts collapsed.
  EXPECT_FALSE(w->Contenidos->topLevelItem(0)->isExpanded());
}

TEST_F(Catalogue, OpenButtonFollowsTheSelectedKind) {
  auto w = Open(Sample());
  // The literal is split after "\xA1" because a hex escape takes every hex digit that follows:
  // with "ctico" joined on, the "c" would become part of the escape. "Lecci\xC3\xB3n" needs no
  // split, as "n" is not a hex digit.
  const struct { const char* text; bool enabled; } cases[] = {
      {"Cap\xC3\xADtulo", false}, {"Lecci\xC3\xB3n uno", true}, {"Preguntas", false},
      {"Material did\xC3\xA1" "ctico", true}, {"web", true}, {"adjunto", true}};
  for (const auto& c : cases) {
    Select(*w, QString::fromUtf8(c.text));
    EXPECT_EQ(w->btVisualizar->isEnabled(), c.enabled) << c.text;
  }
  // clearSelection leaves the current item where it is, so this checks that the button follows the
  // selection and not the current item.
  w->Contenidos->clearSelection();
  EXPECT_FALSE(w->btVisualizar->isEnabled());
}

TEST_F(Catalogue, OpeningALessonLooksForItsFileNameInTheCourseFolder) {
  auto w = Open(Sample());
  QString opened;
  QPoint loadingAt;
  w->SetLessonOpener([&](TfrmAulamar&, const QString& path, TfrmLoading& loading) {
    opened = path;
    // Taken relative to the window's origin, so the result does not depend on where the desktop
    // places the window.
    loadingAt = loading.pos() - w->mapToGlobal(QPoint(0, 0));
  });
  WriteFile(folder + QStringLiteral("/uno.les"), "x");
  Select(*w, QString::fromUtf8("Lecci\xC3\xB3n uno"));
  w->btVisualizarClick();
  EXPECT_EQ(opened, QDir(folder).filePath(QStringLiteral("uno.les")));
  // Centred over the tree: 23 + (338 - 318) / 2, 50 + (512 - 289) / 2.
  EXPECT_EQ(loadingAt, QPoint(33, 161));
  EXPECT_TRUE(w->btVisualizar->isEnabled());
  EXPECT_TRUE(boxes.isEmpty());

  // Emptied so that the check below proves the opener was not called at all for the missing file.
  opened.clear();
  Select(*w, QStringLiteral("Sin archivo"));
  w->btVisualizarClick();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(boxes, QStringList{QString::fromUtf8("Error: La lecci\xC3\xB3n seleccionada no se encuentra disponible.")});
  EXPECT_TRUE(w->btVisualizar->isEnabled());
}

TEST_F(Catalogue, MaterialsAreCopiedReplacingOldCopiesAndNeverFromOutsideAdjuntos) {
  auto w = Open(Sample());
  WriteFile(folder + QStringLiteral("/Adjuntos/a.txt"), "nuevo A");
  WriteFile(folder + QStringLiteral("/Adjuntos/b.txt"), "nuevo B");
  // The file that "../fuera.txt" points to really exists next to "Adjuntos"; otherwise its absence
  // from the copies would prove nothing.
  WriteFile(folder + QStringLiteral("/fuera.txt"), "secreto");
  const QString dest = QString::fromStdString(home.Path()) + QString::fromUtf8("/Material Did\xC3\xA1" "ctico");
  WriteFile(dest + QStringLiteral("/Adjuntos/a.txt"), "viejo");
  Select(*w, QString::fromUtf8("Material did\xC3\xA1" "ctico"));
  w->btVisualizarClick();
  EXPECT_EQ(ReadFile(dest + QStringLiteral("/Adjuntos/a.txt")), QByteArray("nuevo A"));
  EXPECT_EQ(ReadFile(dest + QStringLiteral("/Adjuntos/b.txt")), QByteArray("nuevo B"));
  // This is where "../fuera.txt" would land if it were joined to the destination's "Adjuntos"
  // folder.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(home.Path()) + QString::fromUtf8("/Material Did\xC3\xA1" "ctico/fuera.txt")));
  // Three material records give one shell call, for the folder that holds the copies and not for
  // each file.
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, dest);
  EXPECT_EQ(shell.calls[0].second, ShowMode::Normal);
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Catalogue, ExternalResourcesGoToTheShell) {
  auto w = Open(Sample());
  Select(*w, QStringLiteral("web"));
  w->btVisualizarClick();
  Select(*w, QStringLiteral("adjunto"));
  w->btVisualizarClick();
  Select(*w, QStringLiteral("escape"));
  w->btVisualizarClick();  // a name leading outside "Adjuntos" is not opened
  // Three clicks, two calls. No test file is written for "guia.xyzunknown", so its call also shows
  // that the name is passed on without the file having to exist.
  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("http://example.org/curso"));
  EXPECT_EQ(shell.calls[0].second, ShowMode::Maximized);
  EXPECT_EQ(shell.calls[1].first, folder + QStringLiteral("/Adjuntos/guia.xyzunknown"));
  EXPECT_EQ(shell.calls[1].second, ShowMode::Maximized);
}

TEST_F(Catalogue, DisabledButtonIgnoresClicks) {
  auto w = Open(Sample());
  Select(*w, QStringLiteral("web"));
  w->btVisualizar->setEnabled(false);
  // Calling the handler directly goes past the widget's own refusal of clicks while disabled, so
  // the handler has to check the button's state itself.
  w->btVisualizarClick();
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(Catalogue, HideMessageShowAndCloseRestoreGeometryAndDisplay) {
  auto w = Open(Sample());
  // Sets a known screen size by hand, which closing the window must then ask the display to
  // restore.
  w->SavedScreenWidth = 1280;
  w->SavedScreenHeight = 1024;
  w->show();
  w->move(40, 40);
  // postEvent takes ownership of the event, so it must come from the heap; it is delivered by the
  // processEvents call below.
  QCoreApplication::postEvent(w.get(), new QEvent(WM_HIDE_CATALOGUE));
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->isVisible());
  w->show();
  EXPECT_EQ(w->geometry(), QRect(0, 0, 800, 600));
  w->close();
  ASSERT_FALSE(display.calls.empty());
  EXPECT_EQ(display.calls.back(), std::make_pair(1280, 1024));
}

TEST_F(Catalogue, BackgroundPictureIsResizedTo800x600) {
  // One picture already has the target size and one is 40 x 30, which must be enlarged twentyfold
  // to 800 x 600.
  for (int width : {800, 40}) {
    CourseIndexContent c = Sample();
    Bitmap pic(width, width == 800 ? 600 : 30);
    pic.Fill(0x0000FF00);
    c.BackgroundJpeg = EncodeJpeg(pic, 95);
    auto w = Open(c);
    const QPixmap pm = w->imgLogo->pixmap();
    EXPECT_EQ(pm.size(), QSize(800, 600)) << width;
    const QColor centre = pm.toImage().pixelColor(400, 300);
    // JPEG is lossy, so the colour is checked against limits and not for equality with pure green.
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 60);
  }
}

TEST(LoadingWindow, LayoutAndProgress) {
  TfrmLoading w;
  EXPECT_EQ(w.size(), QSize(318, 289));
  EXPECT_EQ(w.lblMensaje->geometry(), QRect(50, 140, 217, 105));
  EXPECT_EQ(w.lblMensaje->text(), QStringLiteral("Cargando... \r\n\r\nEspere por favor..."));
  EXPECT_EQ(w.prgAvance->geometry(), QRect(50, 253, 217, 21));
  // isHidden is used because the window is never shown here: isVisible would be false whether or
  // not the bar itself was hidden. The first progress call reveals the bar, even at 0.
  EXPECT_TRUE(w.prgAvance->isHidden());
  SetLoadingProgress(&w, 0);
  EXPECT_FALSE(w.prgAvance->isHidden());
  SetLoadingProgress(&w, 42);
  EXPECT_EQ(w.prgAvance->percent(), 42);
  EXPECT_EQ(w.prgAvance->shownText(), QStringLiteral("Progreso...[42%]"));
}

TEST_F(Catalogue, LoadingALessonShowsFailuresAndKeepsTheCatalogueUsable) {
  auto w = Open(Sample());
  // Uses the program's real opener and replaces only the player, so reading the archive is part of
  // the test.
  w->SetLessonOpener(OpenLessonArchive);
  // The loaded lesson goes to the player from its first scene.
  std::vector<std::pair<QString, int>> played;
  SetLessonPlayer([&](designer::TLeccion& lesson, int first) {
    played.emplace_back(QString::fromStdString(Cp1252ToUtf8(lesson.Title)) + QStringLiteral(" ") +
                            QString::number(lesson.SceneCount()),
                        first);
  });
  {
    designer::TLeccion lesson;
    lesson.Title = "Primera";
    lesson.AddScene();
    lesson.AddScene();
    lesson.SaveToArchive(course.File("uno.les"), kPassword);
  }
  Select(*w, QString::fromUtf8("Lecci\xC3\xB3n uno"));
  w->btVisualizarClick();
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].first, QStringLiteral("Primera 2"));
  EXPECT_EQ(played[0].second, 0);
  EXPECT_TRUE(w->isVisible()) << "the catalogue comes back after the lesson";

  boxes.clear();
  // The same node is still selected, so the next click opens the same path, now with content that
  // is not an archive.
  WriteFile(folder + QStringLiteral("/uno.les"), "no es un archivo comprimido");
  w->btVisualizarClick();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Error: "))) << boxes[0].toStdString();
  EXPECT_TRUE(w->btVisualizar->isEnabled());
  EXPECT_EQ(played.size(), 1u);
  // TearDown does not clear the player, and the lambda refers to the local list `played`, so it
  // must be removed before the test returns.
  SetLessonPlayer({});
}

TEST_F(Catalogue, ADoubleClickOpensEachKindOnce) {
  auto w = Open(Sample());
  int lessons = 0;
  w->SetLessonOpener([&](TfrmAulamar&, const QString&, TfrmLoading&) { ++lessons; });
  WriteFile(folder + QStringLiteral("/uno.les"), "x");
  WriteFile(folder + QStringLiteral("/Adjuntos/a.txt"), "A");
  w->show();
  w->Contenidos->expandAll();
  const struct {
    const char* node;
    int lessons;
    std::size_t shellCalls;
  } cases[] = {
      {"Lecci\xC3\xB3n uno", 1, 0},
      {"Material did\xC3\xA1" "ctico", 0, 1},
      {"web", 0, 1},
      {"adjunto", 0, 1},
  };
  for (const auto& c : cases) {
    // Both counters start from zero for each node, so the expected numbers are those of one double
    // click.
    lessons = 0;
    shell.calls.clear();
    DoubleClick(*w, RowCentre(*w, QString::fromUtf8(c.node)));
    EXPECT_EQ(lessons, c.lessons) << c.node;
    EXPECT_EQ(shell.calls.size(), c.shellCalls) << c.node;
  }
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Catalogue, AClickOnEmptySpaceOpensTheSelectedNode) {
  auto w = Open(Sample());
  w->show();
  Select(*w, QStringLiteral("web"));
  // Four pixels above the bottom edge. The collapsed tree has only a few top-level rows, and the
  // ASSERT below confirms that none reaches this point.
  const QPoint empty(10, w->Contenidos->viewport()->height() - 4);
  ASSERT_EQ(w->Contenidos->itemAt(empty), nullptr);
  QTest::mouseClick(w->Contenidos->viewport(), Qt::LeftButton, {}, empty);
  QCoreApplication::processEvents();
  ASSERT_EQ(w->Contenidos->selectedItems().size(), 1);
  EXPECT_EQ(w->Contenidos->selectedItems().first()->text(0), QStringLiteral("web"));
  EXPECT_TRUE(w->btVisualizar->isEnabled());
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, QStringLiteral("http://example.org/curso"));
}

TEST_F(Catalogue, AClickOnAnExpanderArrowOpensNothing) {
  auto w = Open(Sample());
  int lessons = 0;
  w->SetLessonOpener([&](TfrmAulamar&, const QString&, TfrmLoading&) { ++lessons; });
  WriteFile(folder + QStringLiteral("/uno.les"), "x");
  w->show();
  w->Contenidos->expandAll();
  Select(*w, QString::fromUtf8("Lecci\xC3\xB3n uno"));  // a lesson that a click elsewhere would open
  QTreeWidgetItem* chapter = Find(*w, QString::fromUtf8("Cap\xC3\xADtulo"));
  ASSERT_NE(chapter, nullptr);
  const QRect row = w->Contenidos->visualItemRect(chapter);
  // The expander is drawn in the indentation to the left of the row. With an indentation of 19, 19
  // / 2 is 9, so a row starting at x = 19 gives x = 10.
  const QPoint arrow(row.left() - w->Contenidos->indentation() / 2, row.center().y());
  ASSERT_GE(arrow.x(), 0);
  // expandAll left the chapter open, so the first click folds it and the second unfolds it.
  for (bool expandedAfter : {false, true}) {
    QTest::mouseClick(w->Contenidos->viewport(), Qt::LeftButton, {}, arrow);
    QCoreApplication::processEvents();
    EXPECT_EQ(chapter->isExpanded(), expandedAfter);
  }
  DoubleClick(*w, arrow);
  EXPECT_EQ(lessons, 0);
  EXPECT_TRUE(shell.calls.empty());
  // A click on the lesson's own row still opens it.
  QTest::mouseClick(w->Contenidos->viewport(), Qt::LeftButton, {}, RowCentre(*w, QString::fromUtf8("Lecci\xC3\xB3n uno")));
  QCoreApplication::processEvents();
  EXPECT_EQ(lessons, 1);
}

TEST_F(Catalogue, DamagedBackgroundPictureShowsASpanishText) {
  CourseIndexContent c = Sample();
  // A JPEG stream starts with the bytes FF D8 and this one does not, so decoding fails while the
  // index itself stays readable.
  c.BackgroundJpeg = {0xDF, 0xCF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  auto w = Open(c);
  EXPECT_EQ(boxes, QStringList{QString::fromUtf8("Error: La imagen JPEG est\xC3\xA1 da\xC3\xB1" "ada o no es v\xC3\xA1lida.")});
}

TEST_F(Catalogue, ANameCutShortShowsWholeAsAToolTip) {
  CourseIndexContent c = Sample();
  const QString longName = QString::fromUtf8(
      "Gu\xC3\xAD" "a completa de referencia para el trabajo diario con hojas de c\xC3\xA1lculo y bases de datos");
  // Record names are single-byte text, so the UTF-8 literal is converted; its accented letters all
  // exist in Latin-1.
  c.Records.push_back({kKindExternal, External(longName.toLatin1().constData(), "http://example.org/guia", 1), {}});
  auto w = Open(c);
  w->show();
  QTreeWidgetItem* shortItem = Find(*w, QStringLiteral("web"));
  QTreeWidgetItem* longItem = Find(*w, longName);
  ASSERT_TRUE(shortItem && longItem);
  EXPECT_FALSE(w->Contenidos->IsCutShort(shortItem));
  EXPECT_TRUE(w->Contenidos->IsCutShort(longItem));
  auto hover = [&](QTreeWidgetItem* item) {
    const QPoint at = w->Contenidos->visualItemRect(item).center();
    // The event is built and sent directly, so the test need not move the pointer or wait for the
    // tool tip delay.
    QHelpEvent help(QEvent::ToolTip, at, w->Contenidos->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(w->Contenidos->viewport(), &help);
  };
  // The short name comes first: after the long one a tip would already be showing, and the check
  // would fail for the wrong reason.
  hover(shortItem);
  EXPECT_FALSE(QToolTip::isVisible());
  hover(longItem);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), longName);
  // The tool tip belongs to the whole application, so it is hidden before the next test.
  QToolTip::hideText();
}

TEST_F(Catalogue, EnterPressesTheFocusedButtonAndOtherwiseOpens) {
  auto w = Open(Sample());
  w->show();
  w->activateWindow();
  // Keyboard focus exists only in an active window; before that, focusWidget() may be null and the
  // key would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  Select(*w, QStringLiteral("web"));
  // In the tree Enter opens the selected node.
  w->Contenidos->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(shell.calls.size(), 1u);
  // With the focus on "Salir" Enter leaves, and opens nothing.
  w->btSalir->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w->btSalir);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Still 1, the call made from the tree: Enter on the button did not also open the selected node.
  EXPECT_EQ(shell.calls.size(), 1u);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Catalogue, TheFirstArrowSelectsTheCurrentNode) {
  auto w = Open(Sample());
  w->show();
  QTreeWidgetItem* first = w->Contenidos->topLevelItem(0);
  // The tree makes its first node current, unselected, when it takes the focus.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  w->Contenidos->setFocus();
  // These two checks establish the starting point, a node that is current but not selected, where
  // a plain Down would skip to the second node.
  ASSERT_EQ(w->Contenidos->currentItem(), first);
  ASSERT_TRUE(w->Contenidos->selectedItems().isEmpty());
  QTest::keyClick(w->Contenidos, Qt::Key_Down);
  ASSERT_EQ(w->Contenidos->selectedItems().size(), 1);
  EXPECT_EQ(w->Contenidos->selectedItems().first(), first);
  QTest::keyClick(w->Contenidos, Qt::Key_Down);
  // The chapter is collapsed, so the next visible row is the second top-level node and not the
  // chapter's first lesson.
  EXPECT_EQ(w->Contenidos->selectedItems().first(), w->Contenidos->topLevelItem(1));
}
