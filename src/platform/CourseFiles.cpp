// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CourseFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace zodi {

namespace {

// Reports once per folder and name that several entries differ only in case.
void ReportAmbiguous(const QString& folder, const QString& chosen, const QStringList& all) {
  static QSet<QString> reported;
  const QString key = QDir(folder).filePath(chosen.toCaseFolded());
  if (reported.contains(key)) return;
  reported.insert(key);
  const QString line = QStringLiteral("Aviso: en la carpeta «%1» hay varios nombres que solo se distinguen por "
                                      "mayúsculas y minúsculas (%2); se usa «%3».\n")
                           .arg(QDir::toNativeSeparators(folder), all.join(QStringLiteral(", ")), chosen);
  std::fputs(line.toLocal8Bit().constData(), stderr);
}

// The entry of `folder` named `part` in any case; empty when none.
QString FindPart(const QString& folder, const QString& part) {
  if (part == QLatin1String(".") || part == QLatin1String("..")) return part;
  QDir dir(folder);
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  QStringList matches;
  for (const QString& e : entries)
    if (e.compare(part, Qt::CaseInsensitive) == 0) matches << e;
  if (matches.isEmpty()) {
    // An entry the listing does not show (no permission to list): the exact
    // name may still be there.
    return QFileInfo::exists(dir.filePath(part)) ? part : QString();
  }
  std::sort(matches.begin(), matches.end());
  const QString chosen = matches.contains(part) ? part : matches.first();
  if (matches.size() > 1) ReportAmbiguous(folder, chosen, matches);
  return chosen;
}

}  // namespace

QString FindCourseEntry(const QString& folder, const QString& name) {
  if (name.isEmpty() || name.contains(QChar(0))) return {};
  const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = folder.isEmpty() ? QStringLiteral(".") : folder;
  for (const QString& part : parts) {
    const QString found = FindPart(current, part);
    if (found.isEmpty()) return {};
    current = QDir(current).filePath(found);
  }
  return current;
}

QString CourseFilePath(const QString& folder, const QString& name) {
  const QString found = FindCourseEntry(folder, name);
  return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

}  // namespace zodi
