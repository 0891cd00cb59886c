// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a lesson from the catalogue: the lesson document is loaded from its
// archive while the loading window shows, then handed to the lesson player.
#include <QString>
#include <functional>

namespace zodi {

class TfrmAulamar;
class TfrmLoading;
namespace designer {
class TLeccion;
}

// Loads the archive into a new lesson document, plays it and frees it. A
// failure shows its message in an error box; the catalogue stays usable.
void OpenLessonArchive(TfrmAulamar& catalogue, const QString& archivePath, TfrmLoading& loading);

// Loads the archive given on the command line into the document. A path that
// names no file, names a folder or cannot be read is refused with its own
// message before the archive password is asked for; any failure shows its
// message in an error box and gives false.
bool LoadLessonForPlay(designer::TLeccion& lesson, const QString& archivePath);

// The message for an archive path that cannot be opened at all, or empty when
// the path names a readable file.
QString LessonArchiveProblem(const QString& archivePath);

// The lesson player's entry: plays the document from the given scene and
// returns when the player has closed.
void PlayLesson(designer::TLeccion& lesson, int firstScene);
// Replaces the player that PlayLesson runs (tests); an empty function puts
// the full-screen player back.
void SetLessonPlayer(std::function<void(designer::TLeccion& lesson, int firstScene)> player);

}  // namespace zodi
