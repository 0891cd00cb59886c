// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgressReportCommand.h"

#include <QDir>
#include <QFileInfo>
#include <ostream>

#include "app/LearnerProgress.h"
#include "course/CourseIndex.h"
#include "platform/CourseFiles.h"
#include "progress/ProgressReport.h"

namespace zodi {

bool ProgressCourseOf(const std::string& courseFolder, std::string& courseId, std::string& courseTitle) {
  const QString folder = QDir::cleanPath(QDir(QString::fromStdString(courseFolder)).absolutePath());
  if (!QFileInfo(QDir(folder).filePath(QString::fromLatin1(kCourseIndexFileName))).isFile()) {
    courseId.clear();
    courseTitle = folder.toStdString();
    return true;
  }
  return ReadCourseIdentity(folder.toStdString(), courseId, courseTitle);
}

int RunProgressReport(const std::string& courseFolder, bool progressEnabled, bool csv, std::ostream& out,
                      std::ostream& err) {
  if (!progressEnabled) {
    err << "El progreso de los alumnos está desactivado (--no-progress o Progress=0).\n";
    return 1;
  }
  const QString folder = QString::fromStdString(courseFolder);
  if (!QFileInfo(folder).isDir()) {
    err << "No existe la carpeta del curso " << courseFolder << ".\n";
    return 1;
  }
  const bool hasIndex = QFileInfo(CourseFilePath(folder, QString::fromLatin1(kCourseIndexFileName))).isFile();
  std::string courseId, courseTitle;
  if (!ProgressCourseOf(courseFolder, courseId, courseTitle)) {
    err << "No se puede leer el índice del curso de " << courseFolder << ".\n";
    return 1;
  }
  std::vector<progress::ReportRow> rows;
  const std::string path = DefaultProgressDatabasePath();
  if (QFileInfo::exists(QString::fromStdString(path))) {
    std::string detail;
    auto store = progress::ProgressStore::OpenForReading(path, kProgressBusyTimeoutMs, &detail);
    if (!store) {
      err << "No se puede leer el registro del progreso " << path << " (" << detail << ").\n";
      return 1;
    }
    rows = store->Report(courseId, courseTitle);
  }
  // A folder without a course index is no course, unless lessons played on
  // their own there left progress under its name.
  if (!hasIndex && rows.empty()) {
    err << "No se encuentra el índice del Curso en " << courseFolder << ".\n";
    return 1;
  }
  if (csv)
    out << progress::ReportCsv(courseId, courseTitle, rows);
  else
    out << progress::ReportJson(courseId, courseTitle, rows).Dump(2) << "\n";
  return 0;
}

}  // namespace zodi
