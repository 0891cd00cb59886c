// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcessEnvironment>
#include <QRawFont>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <QImageReader>
#include <map>
#include <memory>

#include "qtglue/QtAnsi.h"
#include "platform/Fonts.h"

namespace zodi::html {

QString DrawnText(std::string_view ansi) {
  QString s = AnsiToQ(AnsiString(ansi));
  s.remove(QLatin1String("\r\n"));
  s.remove('\r');
  s.remove('\n');
  return s;
}

namespace {
std::uint64_t NextFontId() {
  static std::uint64_t last = 0;
  return ++last;
}
}  // namespace

namespace {

int BigEndian16(const QByteArray& table, int at) {
  return static_cast<std::int16_t>((static_cast<std::uint8_t>(table[at]) << 8) | static_cast<std::uint8_t>(table[at + 1]));
}

// The character cell of an outline face at its pixel size: the ascent and
// descent that the face declares for laying out lines (its typographic ones
// when it asks for them), scaled, the cell's height rounded as a whole. The
// rasteriser rounds each part up, which makes a line one or two pixels
// taller than the face asks for. Bitmap faces keep their own cell.
std::pair<int, int> CellOf(const QFont& f, const QFontMetrics& m) {
  const QFontInfo info(f);
  if (!QFontDatabase::isScalable(info.family(), info.styleName())) return {m.height(), m.ascent()};
  const QRawFont raw = QRawFont::fromFont(f);
  const QByteArray hhea = raw.isValid() ? raw.fontTable("hhea") : QByteArray();
  if (hhea.size() < 10 || raw.unitsPerEm() <= 0) return {m.height(), m.ascent()};
  int up = BigEndian16(hhea, 4), down = -BigEndian16(hhea, 6);
  const QByteArray os2 = raw.fontTable("OS/2");
  if (os2.size() >= 72 && (BigEndian16(os2, 62) & 0x80)) {  // the face asks for its typographic metrics
    up = BigEndian16(os2, 68);
    down = -BigEndian16(os2, 70);
  }
  const double scale = raw.pixelSize() / raw.unitsPerEm();
  const int height = qRound((up + down) * scale);
  // The rasteriser's cell differs from the declared one by its rounding only;
  // anything else means the tables were not the face's own.
  if (up <= 0 || height <= 0 || std::abs(height - m.height()) > 3) return {m.height(), m.ascent()};
  return {height, std::min(height, qRound(up * scale))};
}

}  // namespace

FontInfo::FontInfo(const QFont& f) : font(f), metrics(f), id(NextFontId()) {
  std::tie(height, ascent) = CellOf(f, metrics);
}

const FontInfo& FontInfo::Variant(bool underline, int pixelSize) const {
  if (!underline && pixelSize <= 0) return *this;
  std::unique_ptr<FontInfo>& v = variants_[{underline, std::max(0, pixelSize)}];
  if (!v) {
    QFont f = font;
    if (underline) f.setUnderline(true);
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    v = std::make_unique<FontInfo>(f);
  }
  return *v;
}

const FontInfo& GetFont(const FontSpec& fontKey) {
  static std::map<FontSpec, std::unique_ptr<FontInfo>> cache;
  // Neighbouring items mostly share their font: the last one found is tried first.
  static std::pair<FontSpec, const FontInfo*> last{{}, nullptr};
  if (last.second && last.first == fontKey) return *last.second;
  auto it = cache.find(fontKey);
  if (it != cache.end()) {
    last = {fontKey, it->second.get()};
    return *it->second;
  }
  if (cache.size() > 512) {  // hostile texts with endless faces
    cache.clear();
    last.second = nullptr;
  }
  RegisterApplicationFonts();
  int pixels = std::abs(PointsToPixels(fontKey.size));
  QFont f = MakeFont(AnsiToQ(fontKey.face), pixels, fontKey.bold, fontKey.italic, fontKey.underline);
  // A bitmap face (fonts-wine's "MS Sans Serif" offers only its 13-pixel
  // strike, the 8-point size, and Qt cannot embolden or slant it) is drawn in
  // Arial's stand-in at other sizes and in bold or italic, as Windows
  // substitutes the outline "Microsoft Sans Serif" for it.
  const QFontInfo info(f);
  if (!QFontDatabase::isScalable(info.family(), info.styleName()) &&
      !QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()) &&
      (std::abs(info.pixelSize() - pixels) > 2 || fontKey.bold || fontKey.italic))
    f = MakeFont(QStringLiteral("Arial"), pixels, fontKey.bold, fontKey.italic, fontKey.underline);
  f.setStrikeOut(fontKey.strikeOut);
  f.setKerning(false);
  auto [pos, ok] = cache.emplace(fontKey, std::make_unique<FontInfo>(f));
  last = {fontKey, pos->second.get()};
  return *pos->second;
}

const FontInfo& ButtonFont() {
  static const FontSpec fontKey{"Arial", 8, false, false, false, false};
  return GetFont(fontKey);
}

QString ApplicationFolder() {
  if (!QCoreApplication::instance()) return {};
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

// An environment variable, its name compared without regard to case (as
// Windows does; attribute values arrive lowercased).
QString EnvironmentValue(const QString& name) {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (env.contains(name)) return env.value(name);
  const QStringList keys = env.keys();
  for (const QString& k : keys)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return env.value(k);
  return {};
}

PictureSource ResolvePictureSource(const AnsiString& srcAnsi, const QString& appDir) {
  const QString src = AnsiToQ(srcAnsi);
  PictureSource out;
  const qsizetype colon = src.indexOf(':');
  QString scheme, rest;
  if (colon >= 0) {
    scheme = src.left(colon).toLower();
    qsizetype i = colon + 1;
    while (i < src.size() && src[i] == '/') ++i;
    rest = src.mid(i);
  }
  QString path;
  bool absolute = false;
  if (scheme == QLatin1String("file")) {
    path = rest;
    path.replace('|', ':').replace('/', '\\');
    absolute = true;
  } else if (scheme == QLatin1String("res")) {
    out.kind = PictureSource::Kind::Resource;
    out.path = rest.toUpper();
    return out;
  } else {
    path = src;
  }
  // %app% and the first %NAME% of the environment.
  for (qsizetype p = path.indexOf(QLatin1String("%app%"), 0, Qt::CaseInsensitive); p >= 0;
       p = path.indexOf(QLatin1String("%app%"), p + appDir.size(), Qt::CaseInsensitive))
    path.replace(p, 5, appDir);
  const qsizetype a = path.indexOf('%');
  if (a >= 0) {
    const qsizetype b = path.indexOf('%', a + 1);
    if (b > a + 1) {
      const QString name = path.mid(a + 1, b - a - 1);
      path.replace(a, b - a + 1, EnvironmentValue(name));
    }
  }
  // The Linux reading of a Windows path.
  path.replace('\\', '/');
  if (path.size() >= 2 && path[1] == ':' && path[0].isLetter()) {
    path.remove(0, 2);
    absolute = true;
  }
  if (absolute && !path.startsWith('/')) path.prepend('/');
  out.path = path;
  return out;
}

QString FindFileNoCase(const QString& path) {
  if (path.isEmpty() || path.contains(QChar(0))) return {};  // no file has such a name
  QFileInfo direct(path);
  if (direct.isFile()) return path;
  const bool absolute = path.startsWith('/');
  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QDir dir(current);
    QString found;
    if (part == QLatin1String(".") || part == QLatin1String("..")) {
      found = part;
    } else {
      const QFileInfo exact(dir.filePath(part));
      if (exact.exists()) {
        found = part;
      } else {
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot);
        for (const QString& e : entries)
          if (e.compare(part, Qt::CaseInsensitive) == 0) {
            found = e;
            break;
          }
      }
    }
    if (found.isEmpty()) return {};
    current = dir.filePath(found);
  }
  return QFileInfo(current).isFile() ? current : QString();
}

QImage LoadPicture(const PictureSource& source) {
  if (source.kind == PictureSource::Kind::Resource) {
    if (source.path.isEmpty() || source.path.contains(QChar(0))) return {};
    for (const char* pattern : {":/minihtml/%1.BMP", ":/minihtml/%1.bmp", ":/minihtml/%1.png",
                                ":/minihtml/%1", ":/%1"}) {
      const QString name = QString::fromLatin1(pattern).arg(source.path);
      if (QFileInfo(name).isFile()) {
        QImage image(name);
        if (!image.isNull()) return image;
      }
    }
    return {};
  }
  const QString file = FindFileNoCase(source.path);
  if (file.isEmpty()) return {};
  QImageReader reader(file);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > 32768 || size.height() > 32768 ||
                         static_cast<long long>(size.width()) * size.height() > 64LL * 1024 * 1024))
    return {};
  return reader.read();
}

}  // namespace zodi::html
