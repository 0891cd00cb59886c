#include "app/LessonOpening.h"

#include <QCoreApplication>
#include <memory>

#include "app/MessageBoxes.h"
#include "app/LoadingWindow.h"
#include "app/CatalogueWindow.h"
#include "qtglue/QtAnsi.h"
#include "lesson/LessonDocument.h"

namespace zodi {

void OpenLessonArchive(TfrmAulamar& catalogue, const QString& archivePath, TfrmLoading& loading) {
  auto lesson = std::make_unique<designer::TLeccion>();
  try {
    // Pending events run once per scene so that the loading window stays
    // painted; the open button is disabled meanwhile.
    lesson->LoadFromArchive(archivePath.toStdString(), [] { QCoreApplication::processEvents(); });
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  QCoreApplication::postEvent(&catalogue, new QEvent(WM_HIDE_CATALOGUE));
  loading.RepaintNow();
  PlayLesson(*lesson, 0);
}

void PlayLesson(designer::TLeccion& lesson, int /*firstScene*/) {
  // The full-screen player is not part of this version yet: say what was
  // loaded instead of playing it.
  ShowInfoBox(QStringLiteral("La lecci\u00F3n \u00AB%1\u00BB se ha cargado (%2 escenas), pero el reproductor "
                             "de lecciones a\u00FAn no est\u00E1 disponible en esta versi\u00F3n.")
                  .arg(AnsiToQ(lesson.Title))
                  .arg(lesson.SceneCount()));
}

}  // namespace zodi
