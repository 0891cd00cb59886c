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
// The extension for a temporary copy of a stored file: "." and the part after
// the name's last dot when that is 1 to 8 ASCII letters or digits, otherwise
// empty (stored names never choose where a file goes).
QString SafeFileExtension(const QString& fileName);

}  // namespace zodi
