// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard route is switched on by --keyboard or by the key Keyboard of
// the settings files, in the order the other settings follow; off otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>

#include "app/CommandLine.h"
#include "base/Settings.h"
#include "support/TempDir.h"

namespace zodi {
namespace {

// Tries the parser's flag first, then writes combinations of course and user settings files and
// asks FindKeyboardRouteEnabled for the outcome. The user file is found through XDG_CONFIG_HOME,
// which points to a temporary folder for the length of the test and is put back at the end.
TEST(KeyboardOption, CommandLineThenCourseThenUserSettings) {
  EXPECT_TRUE(ParseCommandLine({"--keyboard", "--play", "l.zip"}).keyboard);
  EXPECT_FALSE(ParseCommandLine({"--play", "l.zip"}).keyboard);
  EXPECT_TRUE(ParseCommandLine({"--keyboard"}).error.empty());

  test::TempDir course, config;
  // qgetenv gives an empty value for an unset variable as well, so whether it was set is kept
  // apart.
  const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
  const std::string courseIni = course.File("zodidavudozi.ini");
  const std::string userIni = config.File("zodidavudozi/zodidavudozi.ini");
  QDir().mkpath(QString::fromStdString(config.File("zodidavudozi")));
  // The first source with a usable value decides: Keyboard=0 in the course beats 1 in the user
  // file, while the unrecognised "si" falls through to it.
  const struct {
    bool option;
    const char* courseText;  // nullptr: no file
    const char* userText;
    bool enabled;
  } cases[] = {
      {false, nullptr, nullptr, false},
      {true, nullptr, nullptr, true},
      {false, "Keyboard=1\n", nullptr, true},
      {false, nullptr, "[Settings]\nKeyboard=1\n", true},
      {false, "Keyboard=0\n", "Keyboard=1\n", false},
      {false, "Keyboard=si\n", "Keyboard=1\n", true},
      {true, "Keyboard=0\n", nullptr, true},
  };
  for (const auto& c : cases) {
    // Both files go first, so that a null text really means no file and nothing is left from the
    // previous case.
    QFile::remove(QString::fromStdString(courseIni));
    QFile::remove(QString::fromStdString(userIni));
    if (c.courseText) std::ofstream(courseIni) << c.courseText;
    if (c.userText) std::ofstream(userIni) << c.userText;
    EXPECT_EQ(FindKeyboardRouteEnabled(c.option, course.Path()), c.enabled)
        << c.option << " " << (c.courseText ? c.courseText : "-") << " " << (c.userText ? c.userText : "-");
  }
  if (had)
    qputenv("XDG_CONFIG_HOME", old);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace zodi
