// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/CourseFiles.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

// Checks that course files are found whatever the case of their names, using real files in a
// temporary directory. Touch builds the tree, FindCourseEntry returns the path as spelt on disk or
// an empty string, and CourseFilePath falls back to the name as asked.
void Touch(const QString& path, const QByteArray& bytes = "x") {
  // Opening a file for writing does not create its directories, so they are made first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(CourseFiles, NamesAreFoundWhateverTheirCaseOnDisk) {
  test::TempDir dir;
  const QString root = QString::fromStdString(dir.Path());
  Touch(root + QStringLiteral("/INDEX.DCD"));
  Touch(root + QStringLiteral("/ADJUNTOS/GUIA-RAPIDA.TXT"));
  Touch(root + QStringLiteral("/Leccion1.zip"));
  // Each part of a path is matched by itself, so ADJUNTOS and GUIA-RAPIDA.TXT can both differ from
  // the request. Directories count as entries.
  const struct {
    const char* asked;
    const char* found;  // nullptr: none
  } cases[] = {
      {"Index.DCD", "/INDEX.DCD"},
      {"index.dcd", "/INDEX.DCD"},
      {"LECCION1.ZIP", "/Leccion1.zip"},
      {"Leccion1.zip", "/Leccion1.zip"},
      {"Adjuntos/guia-rapida.txt", "/ADJUNTOS/GUIA-RAPIDA.TXT"},
      {"Adjuntos", "/ADJUNTOS"},
      {"leccion2.zip", nullptr},
      {"Adjuntos/falta.txt", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const QString found = FindCourseEntry(root, QString::fromUtf8(c.asked));
    EXPECT_EQ(found, c.found ? root + QString::fromUtf8(c.found) : QString()) << c.asked;
  }
  // Nothing found: the name as asked, for the caller's message.
  EXPECT_EQ(CourseFilePath(root, QStringLiteral("leccion2.zip")), root + QStringLiteral("/leccion2.zip"));
  EXPECT_EQ(CourseFilePath(root, QStringLiteral("index.dcd")), root + QStringLiteral("/INDEX.DCD"));
}

TEST(CourseFiles, TheExactNameWinsOverNamesDifferingInCaseAndThatIsReportedOnce) {
  test::TempDir dir;
  const QString root = QString::fromStdString(dir.Path());
  Touch(root + QStringLiteral("/Index.DCD"), "exact");
  // Needs a case-sensitive file system; elsewhere this would overwrite the first file.
  Touch(root + QStringLiteral("/INDEX.DCD"), "upper");
  // Capture starts before the first lookup, because the clash is reported only once.
  testing::internal::CaptureStderr();
  EXPECT_EQ(FindCourseEntry(root, QStringLiteral("Index.DCD")), root + QStringLiteral("/Index.DCD"));
  EXPECT_EQ(FindCourseEntry(root, QStringLiteral("Index.DCD")), root + QStringLiteral("/Index.DCD"));
  // Neither exact: the first in code-point order.
  EXPECT_EQ(FindCourseEntry(root, QStringLiteral("index.dcd")), root + QStringLiteral("/INDEX.DCD"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("INDEX.DCD, Index.DCD"), std::string::npos) << err;
  // Three lookups, one line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
