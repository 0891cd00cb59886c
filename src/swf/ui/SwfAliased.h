// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Flash Player's coverage without anti-aliasing: a device pixel belongs to
// an outline when its centre lies inside; a centre exactly on an edge goes
// to the side right of a vertical edge and below a horizontal one (so two
// outlines that share an edge never both take, nor both leave, a pixel).
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <vector>

namespace zodi {

// The subpaths of `devicePath` (device pixels) as Flash Player flattens
// them: each curve in equal steps of its parameter, as few as keep every
// chord within 2.25 twips of the curve; with `twips`, every point moved to
// a whole twip, as the points of shapes' outlines are (the outlines Flash
// makes round strokes keep their own points).
std::vector<QPolygonF> FlattenedPolygons(const QPainterPath& devicePath, bool twips);

// The pixels of `devicePath` (device coordinates, its own fill rule) within
// `limit`, its points on whole twips when `twips` says so.
QRegion AliasedRegion(const QPainterPath& devicePath, const QRect& limit, bool twips = true);

}  // namespace zodi

namespace zodi {

// The pixels of a one-pixel line along `devicePath` (not closed), within
// `limit`: along its longer axis every pixel the line passes through (a
// line from x = 10 to 20 takes pixels 10 to 19, one from 10.3 to 20.3
// pixels 10 to 20), across it the pixel holding the line at that pixel's
// centre, a line on the border of two pixels taking the one above or to
// the left; where one segment ends and the next begins the pixel is taken
// once. Runs of pixels in a row or column come as one rectangle.
void AliasedHairline(const QPainterPath& devicePath, const QRect& limit, std::vector<QRect>& out);

}  // namespace zodi
