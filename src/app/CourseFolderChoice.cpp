// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseFolderChoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "app/CatalogueWindow.h"
#include "app/MessageBoxes.h"
#include "base/Settings.h"
#include "course/CourseIndex.h"
#include "platform/CourseFiles.h"
#include "platform/Display.h"

namespace zodi {

namespace {
constexpr const char* kLastCourseKey = "LastCourse";

QString UserStateFile() {
  return QString::fromStdString(UserSettingsFolder()) + QStringLiteral("/zodidavudozi.conf");
}
}  // namespace

QString CourseFolderOfArgument(const QString& argument) {
  const QFileInfo info(argument);
  if (info.exists() && !info.isDir()) return info.absolutePath();
  return argument;
}

bool HasCourseIndex(const QString& folder) {
  const QString index = FindCourseEntry(folder, QString::fromLatin1(kCourseIndexFileName));
  return !index.isEmpty() && QFileInfo(index).isFile();
}

QString LastCourseFolder() {
  return QSettings(UserStateFile(), QSettings::IniFormat).value(QLatin1String(kLastCourseKey)).toString();
}

void RememberCourseFolder(const QString& folder) {
  QSettings state(UserStateFile(), QSettings::IniFormat);
  state.setValue(QLatin1String(kLastCourseKey), QFileInfo(folder).absoluteFilePath());
  state.sync();
}

QString InstalledDemoCourse(const QString& programFolder) {
  const QDir bin(programFolder);
  for (const char* place : {"../share/zodidavudozi/demo-course", "demo-course"}) {
    const QString folder = QDir::cleanPath(bin.absoluteFilePath(QString::fromLatin1(place)));
    if (HasCourseIndex(folder)) return folder;
  }
  return {};
}

QString DefaultFolderChooser(const QString& start) {
  QFileDialog dialog(nullptr, QStringLiteral("Elija la carpeta del curso"), start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Carpeta:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Mostrar:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Elegir"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

std::optional<QString> ResolveCourseFolder(const std::optional<QString>& argument, const QString& programFolder,
                                           const FolderChooser& choose) {
  if (argument) return CourseFolderOfArgument(*argument);
  if (HasCourseIndex(programFolder)) return programFolder;
  // The last course opened, else (a first start) the demo course installed
  // with the program, else the home folder.
  QString start = LastCourseFolder();
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = InstalledDemoCourse(programFolder);
  if (start.isEmpty()) start = QDir::homePath();
  for (;;) {
    const QString chosen = choose ? choose(start) : QString();
    if (chosen.isEmpty()) return std::nullopt;
    if (HasCourseIndex(chosen)) return chosen;
    ShowErrorBox(QString::fromUtf8(kMissingIndexMessage));
    if (EndingSignal()) return std::nullopt;  // the box was ended by a signal
    start = chosen;
  }
}

}  // namespace zodi
