#pragma once
// The faces the program draws with. The course data names Windows faces
// ("Tahoma", "MS Sans Serif", "Arial", ...); at start-up the Tahoma and
// MS Sans Serif faces of fonts-wine are registered, Arial is mapped to
// Liberation Sans (same metrics), and DejaVu Sans stands in for any face that
// is missing.
#include <QFont>
#include <QString>

namespace zodi {

// Idempotent; call once a QGuiApplication exists.
void RegisterApplicationFonts();

// A font of the given face at a pixel size (font sizes in points are at
// 96 DPI: pixels = round(points * 96 / 72)).
QFont MakeFont(const QString& face, int pixelSize, bool bold = false, bool italic = false,
               bool underline = false);
int PointsToPixels(int points);
// The same with the size in points.
QFont MakePointFont(const QString& face, int points, bool bold = false);

}  // namespace zodi
