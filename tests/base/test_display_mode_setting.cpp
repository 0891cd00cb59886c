// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/Settings.h"
#include "support/TempDir.h"

using namespace zodi;

TEST(DisplayModeSetting, TextsAndTheDefault) {
  const struct {
    std::optional<std::string> text;
    DisplayMode mode;
    bool message;
  } cases[] = {
      {std::nullopt, DisplayMode::Scale, false}, {std::string("scale"), DisplayMode::Scale, false},
      {std::string("Switch"), DisplayMode::Switch, false}, {std::string(" CENTRE "), DisplayMode::Centre, false},
      {std::string("center"), DisplayMode::Centre, false}, {std::string("zoom"), DisplayMode::Scale, true},
      {std::string("1"), DisplayMode::Scale, true},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(DisplayModeFromText(c.text, &message), c.mode) << c.text.value_or("(none)");
    EXPECT_EQ(!message.empty(), c.message) << message;
    if (c.message) {
      EXPECT_NE(message.find("\"" + *c.text + "\""), std::string::npos) << message;
      EXPECT_NE(message.find("scale, switch y centre"), std::string::npos) << message;
    }
  }
}

TEST(DisplayModeSetting, LooksAlongThePasswordsChainAndReadsACourseFileInUpperCase) {
  test::TempDir course, config;
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  std::system(("mkdir -p '" + config.Path() + "/zodidavudozi'").c_str());
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  unsetenv(kDisplayModeEnvironment);
  EXPECT_FALSE(FindDisplayModeText(std::nullopt, course.Path()));
  write(config.Path() + "/zodidavudozi/zodidavudozi.ini", "[Settings]\nDisplayMode=centre\n");
  EXPECT_EQ(FindDisplayModeText(std::nullopt, course.Path()).value_or(""), "centre");
  // A course copied from a CD: the settings file's name in upper case.
  write(course.File("ZODIDAVUDOZI.INI"), "DisplayMode=switch\nArchivePassword=del-cd\n");
  EXPECT_EQ(FindDisplayModeText(std::nullopt, course.Path()).value_or(""), "switch");
  EXPECT_EQ(FindArchivePassword(std::nullopt, course.Path()).value_or(""), "del-cd");
  // The exact name wins over the upper-case one.
  write(course.File("zodidavudozi.ini"), "DisplayMode=scale\n");
  EXPECT_EQ(FindDisplayModeText(std::nullopt, course.Path()).value_or(""), "scale");
  setenv(kDisplayModeEnvironment, "centre", 1);
  EXPECT_EQ(FindDisplayModeText(std::nullopt, course.Path()).value_or(""), "centre");
  EXPECT_EQ(FindDisplayModeText(std::string("switch"), course.Path()).value_or(""), "switch");
  unsetenv(kDisplayModeEnvironment);
  unsetenv("XDG_CONFIG_HOME");
}
