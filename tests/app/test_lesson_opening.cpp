// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "app/LessonOpening.h"
#include "app/MessageBoxes.h"
#include "base/Settings.h"
#include "lesson/LessonDocument.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

constexpr const char* kPassword = "clave-de-pruebas-19";

class PlayFromCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](MessageBoxKind, const QString& caption, const QString& text) {
      boxes << caption + QStringLiteral(": ") + text;
    });
  }
  void TearDown() override {
    SetMessageBoxHook({});
    SetArchivePassword(std::nullopt);
  }
  QString Path(const char* name) const { return QString::fromStdString(dir.File(name)); }

  test::TempDir dir;
  QStringList boxes;
};

}  // namespace

// A path that cannot be an archive is named in the message before any
// password is needed: no password is configured here at all.
TEST_F(PlayFromCommandLine, APathThatIsNoReadableFileIsRefusedBeforeThePassword) {
  QDir(QString::fromStdString(dir.Path())).mkdir(QStringLiteral("carpeta"));
  QFile locked(Path("cerrada.zip"));
  ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
  locked.write("PK");
  locked.close();
  locked.setPermissions(QFileDevice::WriteOwner);
  struct Case {
    QString path;
    QString message;
  };
  std::vector<Case> cases = {
      {Path("falta.zip"), QStringLiteral("Error: No se encuentra el archivo de la lección «%1».")},
      {Path("carpeta"), QStringLiteral("Error: «%1» no es un archivo de lección.")},
  };
  if (geteuid() != 0)  // the superuser reads whatever the permissions say
    cases.push_back({Path("cerrada.zip"), QStringLiteral("Error: No se puede leer el archivo de la lección «%1».")});
  for (const Case& c : cases) {
    boxes.clear();
    designer::TLeccion lesson;
    EXPECT_FALSE(LoadLessonForPlay(lesson, c.path));
    ASSERT_EQ(boxes.size(), 1) << c.path.toStdString();
    EXPECT_EQ(boxes[0], c.message.arg(c.path));
  }
}

TEST_F(PlayFromCommandLine, AnArchiveLoadsOrShowsItsOwnMessage) {
  {
    designer::TLeccion lesson;
    lesson.Title = "Primera";
    lesson.AddScene();
    lesson.SaveToArchive(dir.File("uno.zip"), kPassword);
  }
  // Without a password the archive's own problem is shown.
  designer::TLeccion refused;
  EXPECT_FALSE(LoadLessonForPlay(refused, Path("uno.zip")));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("ArchivePassword"))) << boxes[0].toStdString();

  boxes.clear();
  SetArchivePassword(std::string(kPassword));
  designer::TLeccion lesson;
  EXPECT_TRUE(LoadLessonForPlay(lesson, Path("uno.zip")));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(lesson.SceneCount(), 1);
}
