// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bridges from the plain mini-HTML model to Qt: colours, fonts and pictures.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "minihtml/HtmlState.h"
#include "minihtml/HtmlValues.h"
#include "qtglue/QtColor.h"

namespace zodi::html {

inline QRgb TransparentKeyRgb() { return qRgb(0xF1, 0xFE, 0xEF); }

// A text atom as drawn and measured: its line breaks removed.
QString DrawnText(std::string_view ansi);

// The font of a description and its metrics, made with platform/Fonts.h
// (points at 96 DPI, antialiased); kept in a small process-wide cache.
class FontInfo {
 public:
  explicit FontInfo(const QFont& f);
  FontInfo(const FontInfo&) = delete;
  FontInfo& operator=(const FontInfo&) = delete;

  QFont font;
  QFontMetrics metrics;
  int height = 0;  // the character cell's height (see CellOf)
  int ascent = 0;
  // Tells fonts apart for as long as the program runs (addresses are reused).
  const std::uint64_t id;

  // This font underlined (when `underline`; otherwise as it is) and at
  // another pixel size (when `pixelSize` > 0): links and sub- and
  // superscripts are drawn so. Kept with this font.
  const FontInfo& Variant(bool underline, int pixelSize) const;

 private:
  mutable std::map<std::pair<bool, int>, std::unique_ptr<FontInfo>> variants_;
};
const FontInfo& GetFont(const FontSpec& fontKey);
// "Arial" 8 points, as form buttons use it.
const FontInfo& ButtonFont();

// Where the "src" of an img points ("file:", "res:", %app% and one
// environment variable), read as a Linux path: backslashes become "/", a
// drive letter is dropped and a "file:" path is absolute.
struct PictureSource {
  enum class Kind { File, Resource } kind = Kind::File;
  QString path;  // file path, or resource name in upper case
};
// appDir is the folder of the executable with a trailing separator.
PictureSource ResolvePictureSource(const AnsiString& src, const QString& appDir);
// The program's folder with a trailing "/" (empty without an application).
QString ApplicationFolder();

// An existing file's path, also when the path only matches without regard to
// case (attribute values are lowercased, Linux file names are not); empty
// when no such file exists.
QString FindFileNoCase(const QString& path);

// Loads a picture: a resource from the program's resources (":/minihtml/NAME"
// with .bmp or .png, or ":/NAME"), a file from disk. Null image when it cannot.
QImage LoadPicture(const PictureSource& source);

}  // namespace zodi::html
