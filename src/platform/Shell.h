// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's "open": a file, a folder or an address is handed to the
// desktop, which opens it with the program registered for it. Tests install
// a fake that records the calls (platform/testing/FakeShell.h).
#include <QString>

namespace zodi {

enum class ShowMode { Normal, Maximized };

class IShell {
 public:
  virtual ~IShell() = default;
  // Returns whether the desktop accepted the request.
  virtual bool Open(const QString& target, ShowMode mode) = 0;
};

// The installed shell, or the real one (QDesktopServices) when none is.
IShell& Shell();
// Installs a shell (nullptr: the real one again). Not owned.
void SetShell(IShell* shell);

}  // namespace zodi
