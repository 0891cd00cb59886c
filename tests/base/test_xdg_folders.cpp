// SPDX-License-Identifier: GPL-3.0-or-later
// The user's folders follow the XDG Base Directory rules: only absolute
// values count, so a relative one never sends settings or progress into the
// current folder (a course folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/Settings.h"
#include "base/XdgFolders.h"

namespace zodi {
namespace {

// Changes one environment variable for the length of a scope and puts the earlier state back on
// leaving it, also when an ASSERT returns early. The tests therefore do not see each other's
// values.
class Env {
 public:
  // No value means the variable is removed, which differs from setting it to an empty string. The
  // old value is copied into a string because setenv may invalidate the pointer that getenv
  // returned. The name is kept as a pointer only, so it must outlive the object.
  Env(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~Env() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(XdgFolders, OnlyAbsoluteValuesCount) {
  struct Case {
    std::optional<std::string> value;
    std::string config, data;
  } cases[] = {
      {"/srv/xdg", "/srv/xdg/zodidavudozi", "/srv/xdg/zodidavudozi"},
      {"relative/xdg", "/home/ana/.config/zodidavudozi", "/home/ana/.local/share/zodidavudozi"},
      {".", "/home/ana/.config/zodidavudozi", "/home/ana/.local/share/zodidavudozi"},
      {"", "/home/ana/.config/zodidavudozi", "/home/ana/.local/share/zodidavudozi"},
      {std::nullopt, "/home/ana/.config/zodidavudozi", "/home/ana/.local/share/zodidavudozi"},
  };
  // A fixed HOME makes the expected defaults the same on every machine. It stands outside the loop
  // because all cases share it.
  Env home("HOME", "/home/ana");
  for (const auto& c : cases) {
    // Both variables take the same value and are restored at the end of each pass, so no case
    // inherits from the one before.
    Env config("XDG_CONFIG_HOME", c.value);
    Env data("XDG_DATA_HOME", c.value);
    EXPECT_EQ(UserSettingsFolder(), c.config) << c.value.value_or("(unset)");
    EXPECT_EQ(UserDataFolder(), c.data) << c.value.value_or("(unset)");
  }
}

TEST(XdgFolders, ARelativeHomeIsNotUsedEither) {
  Env config("XDG_CONFIG_HOME", std::nullopt);
  // With neither variable usable, the test asks only for an absolute path and leaves open which
  // folder that is.
  for (const char* home : {"", "ana", "./ana"}) {
    Env h("HOME", std::string(home));
    const std::string folder = UserSettingsFolder();
    // Stops here on an empty result, so that folder[0] below has a character to read.
    ASSERT_FALSE(folder.empty()) << home;
    EXPECT_EQ(folder[0], '/') << home << " gave " << folder;
  }
}

TEST(XdgFolders, RuntimeFolderHasNoDefault) {
  {
    Env runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(XdgRuntimeDir(), "/run/user/1000");
  }
  // A relative, an empty and an unset value all give an empty string, where the other two folders
  // would fall back to a path under HOME.
  for (std::optional<std::string> v : {std::optional<std::string>("run"), std::optional<std::string>(""),
                                       std::optional<std::string>()}) {
    Env runtime("XDG_RUNTIME_DIR", v);
    EXPECT_EQ(XdgRuntimeDir(), "") << v.value_or("(unset)");
  }
}

}  // namespace
}  // namespace zodi
