// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own connection to the X server, opened once when Qt runs on
// X (nullptr otherwise, or where the program is built without X): display
// settings and window manager hints go through it, so that they do not
// depend on Qt's state.
struct _XDisplay;

namespace zodi {

_XDisplay* ProgramXConnection();

}  // namespace zodi
