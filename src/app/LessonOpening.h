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

// The lesson player's entry: plays the document from the given scene and
// returns when the player has closed.
void PlayLesson(designer::TLeccion& lesson, int firstScene);
// Replaces the player that PlayLesson runs (tests); an empty function puts
// the full-screen player back.
void SetLessonPlayer(std::function<void(designer::TLeccion& lesson, int firstScene)> player);

}  // namespace zodi
