// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The faces the program draws with. The course data names Windows faces
// ("Tahoma", "MS Sans Serif", "Arial", ...); at start-up the Tahoma and
// MS Sans Serif faces of fonts-wine are registered, Arial is mapped to
// Liberation Sans (same metrics), and DejaVu Sans stands in for any face that
// is missing.
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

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

// A face of bitmaps only (fonts-wine's "MS Sans Serif") keeps its pixels at
// one scale only: through a painter that scales, Qt places its glyphs at the
// scaled advances but draws them unscaled. Such text is drawn in an outline
// stand-in instead (Liberation Sans, Arial's metrics, at the pixel size of
// the bitmap strike), each character where the bitmap face puts it, so the
// text keeps its place and width at any scale. At a scale of 1 nothing
// changes: the bitmap face keeps its exact pixels.
bool IsBitmapOnlyFace(const QFont& font);
// The scale from the painter's coordinates to device pixels (its transform
// and the device's pixel ratio), 1 for an unscaled painter.
double PainterDeviceScale(const QPainter& painter);
// Whether text in `font` through `painter` is drawn in the stand-in.
bool NeedsScalableStandIn(const QPainter& painter, const QFont& font);
QFont ScalableStandIn(const QFont& font);
// One line of text with the left end of its baseline at `baseline`, laid out
// in `font`, drawn in the stand-in with the painter's pen.
void DrawInScalableStandIn(QPainter& painter, QPointF baseline, const QString& text, const QFont& font);
// The same for QPainter::drawText(rect, flags, text): alignment, line
// breaks, word wrap and mnemonics (Qt::TextShowMnemonic underlines the
// character after '&', Qt::TextHideMnemonic drops the '&').
void DrawInScalableStandIn(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                           const QFont& font);

}  // namespace zodi
