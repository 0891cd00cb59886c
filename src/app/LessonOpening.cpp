// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LessonOpening.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

#include "app/MessageBoxes.h"
#include "app/LoadingWindow.h"
#include "app/CatalogueWindow.h"
#include "app/LearnerProgress.h"
#include "app/ProgressMarks.h"
#include "qtglue/QtAnsi.h"
#include "lesson/LessonDocument.h"
#include "player/LessonViewer.h"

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
  // A lesson in progress may continue where it was left.
  const QString lessonFile = QFileInfo(archivePath).fileName();
  const int start = AskStartScene(lessonFile, lesson->SceneCount());
  QCoreApplication::postEvent(&catalogue, new QEvent(WM_HIDE_CATALOGUE));
  loading.RepaintNow();
  {
    LessonRecording recording(lessonFile, *lesson);
    PlayLesson(*lesson, start);
  }
  ShowPendingProgressMessages();
  ShowProgressMarks(catalogue);
}

QString LessonArchiveProblem(const QString& archivePath) {
  const QFileInfo file(archivePath);
  if (!file.exists())
    return QStringLiteral("No se encuentra el archivo de la lección «%1».").arg(archivePath);
  if (!file.isFile())
    return QStringLiteral("«%1» no es un archivo de lección.").arg(archivePath);
  if (!file.isReadable())
    return QStringLiteral("No se puede leer el archivo de la lección «%1».").arg(archivePath);
  return {};
}

bool LoadLessonForPlay(designer::TLeccion& lesson, const QString& archivePath) {
  if (const QString problem = LessonArchiveProblem(archivePath); !problem.isEmpty()) {
    ShowErrorBox(problem);
    return false;
  }
  try {
    lesson.LoadFromArchive(archivePath.toStdString(), [] { QCoreApplication::processEvents(); });
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

namespace {
std::function<void(designer::TLeccion&, int)> g_player;
}

void SetLessonPlayer(std::function<void(designer::TLeccion& lesson, int firstScene)> player) {
  g_player = std::move(player);
}

void PlayLesson(designer::TLeccion& lesson, int firstScene) {
  if (g_player)
    g_player(lesson, firstScene);
  else
    TfrmLessonViewer::PlayLesson(lesson, firstScene);
}

}  // namespace zodi
