// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display mode: the program runs with the display switched to 800x600
// and switches it back when it ends. On X11 the switch goes through XRandR
// when the screen offers that exact size; elsewhere nothing changes. Whatever
// was changed is restored on every exit, SIGINT, SIGTERM and SIGHUP included.
#include <QSize>

#include "base/Settings.h"

namespace zodi {

class IDisplay {
 public:
  virtual ~IDisplay() = default;
  // The screen's current size in pixels.
  virtual QSize CurrentSize() = 0;
  // Asks for a pixel width and height; colour depth and refresh rate stay as
  // they are. The result is not reported.
  virtual void SetResolution(int width, int height) = 0;
};

// The installed display layer, or the real one when none is.
IDisplay& Display();
// Installs a display layer (nullptr: the real one). Not owned.
void SetDisplay(IDisplay* display);
// How lessons and the catalogue meet a screen of another size, for the
// whole run. Until set: Switch. Only Switch changes the display mode.
void SetDisplayMode(DisplayMode mode);
DisplayMode CurrentDisplayMode();
// Leaves the display alone for the whole run (--keep-display): the same as
// SetDisplayMode(DisplayMode::Centre).
void KeepDisplay();
// Switches back to the size found before the first change, if any. Called at
// exit and from the signal handling; safe to call more than once.
void RestoreDisplay();
// Installs the exit and SIGINT/SIGTERM/SIGHUP handling that restores the
// display: the signal makes every event loop end (status 130) and the program
// leaves the normal way, so that exit handlers (the private media folder's
// removal among them) run.
void InstallDisplayRestore();
// The signal that ended the program's event loops, or 0 when none did.
int EndingSignal();

}  // namespace zodi
