// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace zodi {

namespace {

// Takes each folder from the environment or, for config and data, from a default under the home
// folder; a leading slash is the test for every path read, so a relative one counts as absent.
std::string AbsoluteVariable(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  return v;
}

std::string UnderHome(const char* variable, const char* relative) {
  if (std::string v = AbsoluteVariable(variable); !v.empty()) return v;
  std::string home = HomeFolder();
  if (home.empty()) return {};
  // A home of "/" gives "/.config", not "//.config".
  if (home.back() != '/') home += '/';
  return home + relative;
}

}  // namespace

std::string HomeFolder() {
  if (std::string home = AbsoluteVariable("HOME"); !home.empty()) return home;
  // The returned string copies pw_dir, which a later getpwuid call may overwrite.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

std::string XdgConfigHome() { return UnderHome("XDG_CONFIG_HOME", ".config"); }
std::string XdgDataHome() { return UnderHome("XDG_DATA_HOME", ".local/share"); }
std::string XdgRuntimeDir() { return AbsoluteVariable("XDG_RUNTIME_DIR"); }

}  // namespace zodi
