// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

#include "app/CourseFolderChoice.h"
#include "app/MessageBoxes.h"
#include "platform/WindowSession.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

class CourseFolderChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    SetMessageBoxHook([this](MessageBoxKind, const QString&, const QString& text) { boxes << text; });
    program = QString::fromStdString(programDir.Path());
    course = QString::fromStdString(courseDir.Path());
    Touch(course + QStringLiteral("/INDEX.DCD"));
  }
  void TearDown() override {
    SetMessageBoxHook({});
    unsetenv("XDG_CONFIG_HOME");
  }
  // A chooser that answers from a list and records where it started.
  FolderChooser Answers(QStringList answers) {
    return [this, answers](const QString& start) mutable {
      starts << start;
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
  }

  test::TempDir config, programDir, courseDir, emptyDir;
  QString program, course;
  QStringList boxes, starts;
};

}  // namespace

TEST_F(CourseFolderChoice, TheCommandLineAndTheProgramsFolderComeFirst) {
  // A folder as it is; a course index file (from a file manager) for its folder.
  EXPECT_EQ(ResolveCourseFolder(course, program, Answers({})).value_or(QString()), course);
  EXPECT_EQ(ResolveCourseFolder(course + QStringLiteral("/INDEX.DCD"), program, Answers({})).value_or(QString()),
            course);
  // A course beside the program.
  EXPECT_EQ(ResolveCourseFolder(std::nullopt, course, Answers({})).value_or(QString()), course);
  EXPECT_TRUE(starts.isEmpty()) << "no chooser while a course is named or beside the program";
}

TEST_F(CourseFolderChoice, WithoutACourseTheUserPicksOneAndTheLastOneIsRemembered) {
  // Cancelled: no course, the program ends.
  EXPECT_FALSE(ResolveCourseFolder(std::nullopt, program, Answers({})));
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts[0], QDir::homePath());

  // A folder without a course index: the message, then the chooser again
  // from that folder.
  starts.clear();
  const QString empty = QString::fromStdString(emptyDir.Path());
  EXPECT_EQ(ResolveCourseFolder(std::nullopt, program, Answers({empty, course})).value_or(QString()), course);
  EXPECT_EQ(starts, (QStringList{QDir::homePath(), empty}));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8("No se encuentra el índice del Curso.")));

  // The course opened is remembered and the chooser starts there next time.
  EXPECT_TRUE(LastCourseFolder().isEmpty());
  RememberCourseFolder(course);
  EXPECT_EQ(LastCourseFolder(), course);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(config.Path()) + QStringLiteral("/zodidavudozi/zodidavudozi.conf")));
  starts.clear();
  EXPECT_FALSE(ResolveCourseFolder(std::nullopt, program, Answers({})));
  EXPECT_EQ(starts, QStringList{course});
}

TEST_F(CourseFolderChoice, AFirstStartOffersTheInstalledDemoCourse) {
  // An installed program: bin/ beside share/zodidavudozi/demo-course.
  const QString prefix = QString::fromStdString(emptyDir.Path());
  const QString bin = prefix + QStringLiteral("/bin");
  const QString demo = prefix + QStringLiteral("/share/zodidavudozi/demo-course");
  QDir().mkpath(bin);
  Touch(demo + QStringLiteral("/Index.DCD"));
  EXPECT_EQ(InstalledDemoCourse(bin), demo);
  EXPECT_EQ(ResolveCourseFolder(std::nullopt, bin, Answers({demo})).value_or(QString()), demo);
  EXPECT_EQ(starts, QStringList{demo});
  // Once a course was opened, the chooser starts there instead.
  RememberCourseFolder(course);
  starts.clear();
  EXPECT_FALSE(ResolveCourseFolder(std::nullopt, bin, Answers({})));
  EXPECT_EQ(starts, QStringList{course});
  // No demo beside the program: the home folder.
  EXPECT_TRUE(InstalledDemoCourse(program).isEmpty());
}

TEST_F(CourseFolderChoice, TheChooserListsFoldersInSpanish) {
  LoadQtTranslations();
  EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(course)), QStringLiteral("Carpeta"));
}
