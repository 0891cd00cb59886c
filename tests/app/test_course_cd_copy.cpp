// SPDX-License-Identifier: GPL-3.0-or-later
// A course copied from a CD: every name in upper case, on a folder that
// cannot be written. The catalogue reads it, plays its lessons and opens its
// attached files, and nothing appears next to the course.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "app/CatalogueWindow.h"
#include "app/LessonOpening.h"
#include "app/MessageBoxes.h"
#include "base/Settings.h"
#include "lesson/LessonDocument.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/FakeDisplay.h"
#include "platform/testing/FakeMedia.h"
#include "platform/testing/FakePointer.h"
#include "platform/testing/FakeShell.h"
#include "player/LessonViewer.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

const QString kDemoCourse = QStringLiteral(ZODI_BINARY_DIR "/demo-course");

// Copies a folder with every file and folder name in upper case.
void CopyUpperCased(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = QDir(to).filePath(e.fileName().toUpper());
    if (e.isDir())
      CopyUpperCased(e.filePath(), target);
    else
      ASSERT_TRUE(QFile::copy(e.filePath(), target)) << target.toStdString();
  }
}

// Every file and folder under `root` with its size and modification time.
QStringList Listing(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    out << info.filePath() + QStringLiteral(" ") + QString::number(info.size()) + QStringLiteral(" ") +
               QString::number(info.lastModified().toMSecsSinceEpoch());
  }
  out.sort();
  return out;
}

void SetWritable(const QString& root, bool writable) {
  const QFileDevice::Permissions ro = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  const QFileDevice::Permissions dirs = ro | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  QStringList all{root};
  while (it.hasNext()) all << it.next();
  for (const QString& path : all) {
    const bool dir = QFileInfo(path).isDir();
    QFile::setPermissions(path, (dir ? dirs : ro) | (writable ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
  }
}

class CourseFromACd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(kDemoCourse + QStringLiteral("/Index.DCD")).isFile()) GTEST_SKIP() << "no demo course built";
    folder = QString::fromStdString(disc.Path()) + QStringLiteral("/CURSO");
    CopyUpperCased(kDemoCourse, folder);
    SetWritable(folder, false);
    SetMessageBoxHook([this](MessageBoxKind, const QString& caption, const QString& text) {
      boxes << caption + QStringLiteral(": ") + text;
    });
    SetLearnerDiskRoot(QString::fromStdString(home.Path()));
  }
  void TearDown() override {
    SetMessageBoxHook({});
    SetLessonPlayer({});
    SetLearnerDiskRoot({});
    SetArchivePassword(std::nullopt);
    CurrentCourse.reset();
    if (!folder.isEmpty()) SetWritable(folder, true);  // so that the folder can be removed
  }

  void Select(TfrmAulamar& w, const QString& text) {
    auto items = w.Contenidos->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    w.Contenidos->setCurrentItem(items.first());
  }

  test::TempDir disc, home;
  QString folder;
  QStringList boxes;
  FakeDisplay display;
  FakeShell shell;
};

}  // namespace

TEST_F(CourseFromACd, AnUpperCaseReadOnlyCopyPlaysItsLessonsAndOpensItsFiles) {
  ASSERT_TRUE(QFileInfo(folder + QStringLiteral("/INDEX.DCD")).isFile());
  ASSERT_FALSE(QFileInfo(folder + QStringLiteral("/Index.DCD")).exists());
  const QStringList before = Listing(folder);

  // The archive password from the course's own settings file, upper-cased too.
  const auto password = FindArchivePassword(std::nullopt, folder.toStdString());
  ASSERT_TRUE(password.has_value());
  SetArchivePassword(password);

  TfrmAulamar w(folder);
  ASSERT_TRUE(w.FormCreate());
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();

  // A lesson: loaded from LECCION1.ZIP and played scene by scene in the
  // player, on fakes.
  int scenesShown = 0;
  int sceneCount = 0;
  SetLessonPlayer([&](designer::TLeccion& lesson, int first) {
    RegisterApplicationFonts();
    FakeClock clock;
    FakePointer pointer;
    FakeMediaFactory media;
    FakeMovieFactory movies;
    TfrmLessonViewer viewer;
    viewer.SetLesson(lesson, first);
    viewer.PrepareLayout();
    viewer.show();
    sceneCount = lesson.SceneCount();
    for (int i = 0; i < sceneCount; ++i) {
      for (int k = 0; k < 10; ++k) QCoreApplication::sendPostedEvents();
      if (viewer.SceneIndex == i && viewer.Escena) ++scenesShown;
      viewer.btSiguienteClick();
    }
    viewer.btSalirClick();
  });
  w.SetLessonOpener(OpenLessonArchive);
  Select(w, QStringLiteral("La ventana del editor"));
  w.btVisualizarClick();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(sceneCount, 1);
  EXPECT_EQ(scenesShown, sceneCount);

  // An attachment opens from ADJUNTOS with its name on disk.
  Select(w, QString::fromUtf8("Ejercicio práctico"));
  w.btVisualizarClick();
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].first, folder + QStringLiteral("/ADJUNTOS/EJERCICIO.TXT"));

  // Materials are copied under the names of the index.
  Select(w, QString::fromUtf8("Material didáctico"));
  w.btVisualizarClick();
  const QString copied = QString::fromStdString(home.Path()) + QString::fromUtf8("/Material Didáctico/Adjuntos/");
  QFile original(kDemoCourse + QStringLiteral("/Adjuntos/guia-rapida.txt"));
  QFile copy(copied + QStringLiteral("guia-rapida.txt"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
  EXPECT_EQ(copy.readAll(), original.readAll());
  EXPECT_TRUE(QFileInfo::exists(copied + QStringLiteral("atajos.html")));

  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Listing(folder), before) << "nothing is written next to the course";
}
