// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop session the program runs in, set up around the QApplication:
// the windowing platform (chosen before it exists), quiet media diagnostics
// and Qt's own Spanish texts (standard buttons read "Aceptar", "Cancelar").
#include <string>

namespace zodi {

// Chooses Qt's windowing platform before the QApplication is made. A platform
// the user chose (QT_QPA_PLATFORM) is kept; in a Wayland session with an X
// server beside it (XWayland) the program runs through X, where it can move
// and confine the pointer. Returns the one Spanish line to print when there
// is no display to show windows on (Qt would end the program), otherwise "".
std::string ChooseWindowPlatform();

// Standard error carries the program's own messages only (written there
// directly): the media library's diagnostics (Qt Multimedia's categories and
// FFmpeg's log) and Qt's other messages stay off unless logging rules
// (QT_LOGGING_RULES) are given. Called once, first thing in main.
void QuietDiagnostics();

// Loads Qt's own Spanish translations into the running application; false
// when they are not installed.
bool LoadQtTranslations();

}  // namespace zodi
