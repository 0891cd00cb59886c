// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MediaBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace zodi {
namespace {

constexpr char kVariable[] = "QT_MEDIA_BACKEND";

QString ChosenBackend() {
  const QString chosen = qEnvironmentVariable(kVariable);
  return chosen.isEmpty() ? QStringLiteral("ffmpeg") : chosen;
}

bool PluginLoads(const QString& backend) {
  const QString name = MediaBackendPluginName(backend);
  for (const QString& dir : QCoreApplication::libraryPaths()) {
    const QDir folder(dir + QStringLiteral("/multimedia"));
    for (const QString& file : folder.entryList({name + QStringLiteral(".*")}, QDir::Files)) {
      // Loading it here is what Qt does next; a plugin whose own libraries
      // are missing fails now instead of ending the program later.
      QPluginLoader loader(folder.filePath(file));
      if (loader.load()) return true;
    }
  }
  return false;
}

}  // namespace

void SelectMediaBackend() {
  if (qEnvironmentVariableIsEmpty(kVariable)) qputenv(kVariable, "ffmpeg");
  QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

QString MediaBackendPluginName(const QString& backend) {
  return QStringLiteral("lib") + backend + QStringLiteral("mediaplugin");
}

QString MediaBackendProblemFor(const QString& backend) {
  if (PluginLoads(backend)) return {};
  return QStringLiteral("No se puede cargar el módulo de vídeo y sonido «%1» de Qt Multimedia (%2). "
                        "Las lecciones se mostrarán sin vídeos ni sonidos.")
      .arg(backend, MediaBackendPluginName(backend));
}

QString MediaBackendProblem() {
  static const QString problem = MediaBackendProblemFor(ChosenBackend());
  return problem;
}

}  // namespace zodi
