// SPDX-License-Identifier: GPL-3.0-or-later
// zodidavudozi-build DESCRIPTION.json OUTPUT_DIR [--archive-password P]
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CourseBuilder.h"
#include "base/Licence.h"

namespace {

// Where the description format is documented: beside the installed program
// (share/doc), else in the source tree the program was built from.
std::string FormatDocument() {
  const QDir bin(QCoreApplication::applicationDirPath());
  const QString installed = bin.absoluteFilePath(QStringLiteral("../share/doc/zodidavudozi/course-description.md"));
  if (QFileInfo::exists(installed)) return QDir::cleanPath(installed).toStdString();
  return ZODI_SOURCE_FORMAT_DOC;
}

std::string Usage() {
  return std::string(
    "Uso: zodidavudozi-build DESCRIPCION.json CARPETA_DE_SALIDA [--archive-password CLAVE]\n"
    "\n"
    "Construye una carpeta de curso (Index.DCD, un archivo por lección, Adjuntos/ y, si la\n"
    "descripción lo pide, zodidavudozi.ini con la contraseña) a partir de una descripción JSON.\n"
    "El formato está descrito en ") + FormatDocument() + ".\n"
    "\n"
    "  --archive-password CLAVE  contraseña de los archivos (en lugar de ArchivePassword)\n"
    "  --help                    muestra esta ayuda\n"
    "  --version                 muestra la versión\n";
}

int UsageError(const std::string& message) {
  std::cerr << "zodidavudozi-build: " << message << "\n\n" << Usage();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> positional;
  zodi::builder::BuildOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << Usage();
      return 0;
    }
    if (a == "--version") {
      std::cout << "zodidavudozi-build " << ZODI_VERSION << "\n" << zodi::kCopyrightLine << "\n" << zodi::kLicenceLine << "\n";
      return 0;
    }
    if (a == "--archive-password") {
      if (i + 1 >= argc) return UsageError("falta el valor de --archive-password");
      options.archivePassword = argv[++i];
    } else if (a.rfind("--archive-password=", 0) == 0) {
      options.archivePassword = a.substr(std::string("--archive-password=").size());
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("opción desconocida: " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return UsageError("se esperaban la descripción y la carpeta de salida");
  try {
    zodi::builder::BuildCourse(positional[0], positional[1], options);
  } catch (const std::exception& e) {
    std::cerr << "zodidavudozi-build: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
