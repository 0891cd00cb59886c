#include "platform/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <cmath>

namespace zodi {

void RegisterApplicationFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* files[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf",
                         "/usr/share/wine/fonts/ms_sans_serif.ttf"};
  for (const char* f : files)
    if (QFile::exists(QString::fromLatin1(f))) QFontDatabase::addApplicationFont(QString::fromLatin1(f));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  const QStringList families = QFontDatabase::families();
  for (const char* face : {"Tahoma", "MS Sans Serif", "Verdana"})
    if (!families.contains(QString::fromLatin1(face)))
      QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("DejaVu Sans"));
}

int PointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont MakeFont(const QString& face, int pixelSize, bool bold, bool italic, bool underline) {
  QFont f(face);
  f.setPixelSize(pixelSize > 0 ? pixelSize : 1);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QFont MakePointFont(const QString& face, int points, bool bold) {
  return MakeFont(face, PointsToPixels(points), bold);
}

}  // namespace zodi
