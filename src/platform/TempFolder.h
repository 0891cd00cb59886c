#pragma once
// The program's private temporary folder: created on first use inside the
// system's temporary folder with an unpredictable name and owner-only
// rights, and removed with everything in it at exit and on SIGINT/SIGTERM.
// Media files of a scene are written there, never into a shared folder.
#include <QString>

namespace zodi {

// The folder's path, ending with a separator; empty when it cannot be made.
QString PrivateTempFolder();
// Removes the folder now (it is made again when asked for). Safe to call
// more than once.
void RemovePrivateTempFolder();

}  // namespace zodi
