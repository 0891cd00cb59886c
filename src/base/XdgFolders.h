// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's base folders as the XDG Base Directory rules define them: a
// variable holding an absolute path names the folder; an unset, empty or
// relative value is ignored and the default under the home folder is used.
// A home folder that $HOME does not give as an absolute path comes from
// the user database, so that nothing is ever written relative to the
// current folder (a course folder, a CD).
#include <string>

namespace zodi {

// $HOME, else the user database's home folder; empty when neither is known.
std::string HomeFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string XdgConfigHome();
// $XDG_DATA_HOME, else ~/.local/share.
std::string XdgDataHome();
// $XDG_RUNTIME_DIR, or empty (it has no default).
std::string XdgRuntimeDir();

}  // namespace zodi
