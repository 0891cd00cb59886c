// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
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

bool IsBitmapOnlyFace(const QFont& font) {
  static QHash<QString, bool> known;  // per family and style: a few faces
  const QFontInfo info(font);
  const QString key = info.family() + QLatin1Char('\n') + info.styleName();
  auto it = known.constFind(key);
  if (it == known.cend()) {
    if (known.size() > 256) known.clear();
    it = known.insert(key, !QFontDatabase::isScalable(info.family(), info.styleName()) &&
                               !QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()));
  }
  return *it;
}

double PainterDeviceScale(const QPainter& painter) {
  // The device transform holds the device's pixel ratio.
  return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

bool NeedsScalableStandIn(const QPainter& painter, const QFont& font) {
  return std::abs(PainterDeviceScale(painter) - 1.0) > 1e-6 && IsBitmapOnlyFace(font);
}

QFont ScalableStandIn(const QFont& font) {
  const QFontInfo info(font);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(std::max(1, info.pixelSize()));
  f.setBold(font.bold());
  f.setItalic(font.italic());
  f.setUnderline(font.underline());
  f.setStrikeOut(font.strikeOut());
  f.setKerning(false);
  f.setStyleStrategy(QFont::PreferOutline);
  // Narrowed or widened to the bitmap face's width on average, so that
  // glyphs placed at its advances keep their gaps.
  const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  const double want = QFontMetricsF(font).horizontalAdvance(sample);
  const double have = QFontMetricsF(f).horizontalAdvance(sample);
  if (want > 0 && have > 0) f.setStretch(std::clamp(int(std::lround(100 * want / have)), 50, 200));
  return f;
}

namespace {

// The characters of one laid-out line, each at the place the layout gives
// it, in the stand-in; the character at `underlined` (a mnemonic) with a
// line under it.
void DrawLine(QPainter& p, const QTextLine& line, QPointF origin, const QString& text, const QFont& standIn,
              int underlined) {
  const QFontMetricsF fm(standIn);
  const double baseline = origin.y() + line.y() + line.ascent();
  const int end = line.textStart() + line.textLength();
  for (int i = line.textStart(); i < end; ++i) {
    const QChar c = text.at(i);
    if (c.isSpace() && i != underlined) continue;
    // A surrogate pair is one character.
    const int n = c.isHighSurrogate() && i + 1 < end ? 2 : 1;
    const double x = origin.x() + line.cursorToX(i);
    p.drawText(QPointF(x, baseline), text.mid(i, n));
    if (i == underlined) {
      const double right = origin.x() + line.cursorToX(i + n);
      const double y = baseline + std::max(1.0, fm.underlinePos());
      p.fillRect(QRectF(x, y, right - x, std::max(1.0, fm.lineWidth())), p.pen().brush());
    }
    i += n - 1;
  }
}

}  // namespace

void DrawInScalableStandIn(QPainter& painter, QPointF baseline, const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  painter.save();
  const QFont standIn = ScalableStandIn(font);
  painter.setFont(standIn);
  DrawLine(painter, line, QPointF(baseline.x(), baseline.y() - line.ascent()), text, standIn, -1);
  painter.restore();
}

void DrawInScalableStandIn(QPainter& painter, const QRectF& rect, int flags, const QString& given,
                           const QFont& font) {
  // Mnemonics: "&&" is one '&', the character after a single '&' is
  // underlined when they are shown.
  QString text;
  int underlined = -1;
  if (flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) {
    for (int i = 0; i < given.size(); ++i) {
      if (given.at(i) == QLatin1Char('&') && i + 1 < given.size()) {
        ++i;
        if (given.at(i) != QLatin1Char('&') && underlined < 0 && (flags & Qt::TextShowMnemonic))
          underlined = int(text.size());
      }
      text += given.at(i);
    }
  } else {
    text = given;
  }
  if (!(flags & Qt::TextSingleLine)) text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap
                     : (flags & Qt::TextWrapAnywhere) ? QTextOption::WrapAnywhere
                                                      : QTextOption::ManualWrap);
  layout.setTextOption(option);
  const QFontMetricsF fm(font);
  const double leading = std::max(0.0, fm.leading());
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(rect.width());
    if (height > 0) height += leading;
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  double top = rect.top();
  if (flags & Qt::AlignBottom)
    top = rect.bottom() - height;
  else if (flags & Qt::AlignVCenter)
    top = rect.top() + (rect.height() - height) / 2;
  painter.save();
  const QFont standIn = ScalableStandIn(font);
  painter.setFont(standIn);
  if (!(flags & Qt::TextDontClip)) painter.setClipRect(rect, Qt::IntersectClip);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    double left = rect.left();
    const double w = line.naturalTextWidth();
    if (flags & Qt::AlignRight)
      left = rect.right() - w;
    else if (flags & Qt::AlignHCenter)
      left = rect.left() + (rect.width() - w) / 2;
    DrawLine(painter, line, QPointF(left, std::floor(top)), text, standIn, underlined);
  }
  painter.restore();
}

}  // namespace zodi
