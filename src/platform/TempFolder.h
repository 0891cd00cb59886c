// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's private temporary folder: created on first use inside the
// system's temporary folder with an unpredictable name and owner-only
// rights, and removed with everything in it at exit and on SIGINT, SIGTERM
// and SIGHUP. Media files of a scene are written there, never into a shared
// folder.
//
// Each folder holds an owner mark (the file ".owner": the process id and the
// process's start time), so that a later start can remove the folders of
// programs that were killed (RemoveStaleTempFolders).
#include <QString>

namespace zodi {

// The folder's path, ending with a separator; empty when it cannot be made.
QString PrivateTempFolder();
// Removes the folder now (it is made again when asked for). Safe to call
// more than once.
void RemovePrivateTempFolder();
// Removes, inside `parent` (the system's temporary folder when empty), the
// private folders left by this program's processes that are gone: only real
// folders (never a symbolic link) named as the program names them, owned by
// this user and carrying an owner mark whose process no longer runs (or
// whose process id now belongs to a process started at another time).
// Folders of other users, of live processes and without a mark stay.
// Gives the number removed.
int RemoveStaleTempFolders(const QString& parent = {});
// The extension for a temporary copy of a stored file: "." and the part after
// the name's last dot when that is 1 to 8 ASCII letters or digits, otherwise
// empty (stored names never choose where a file goes).
QString SafeFileExtension(const QString& fileName);

}  // namespace zodi
