// SPDX-License-Identifier: GPL-3.0-or-later
// zodidavudozi-iconrender ICON.svg OUTPUT_DIR SIZE...: draws the program's
// icon at each size into OUTPUT_DIR/SIZExSIZE/apps/<name>.png for the hicolor
// icon theme. A failure is reported and leaves the icons out; it never fails
// the build.
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "Uso: zodidavudozi-iconrender ICONO.svg CARPETA TAMAÑO...\n");
    return 0;
  }
  QGuiApplication app(argc, argv);
  const QString svg = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "Aviso: no se puede leer el icono %s; no se instalarán sus tamaños.\n", argv[1]);
    return 0;
  }
  const QString name = QFileInfo(svg).completeBaseName();
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLatin1(argv[i]).toInt();
    if (size <= 0 || size > 1024) continue;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      renderer.render(&p, QRectF(0, 0, size, size));
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    QDir().mkpath(folder);
    if (!image.save(QStringLiteral("%1/%2.png").arg(folder, name)))
      std::fprintf(stderr, "Aviso: no se puede escribir el icono de %d píxeles.\n", size);
  }
  return 0;
}
