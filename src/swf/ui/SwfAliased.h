#pragma once
// Flash Player's coverage without anti-aliasing: a device pixel belongs to
// an outline when its centre lies inside; a centre exactly on an edge goes
// to the side right of a vertical edge and below a horizontal one (so two
// outlines that share an edge never both take, nor both leave, a pixel).
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <vector>

namespace zodi {

// The pixels of `devicePath` (device coordinates, its own fill rule) within
// `limit`.
QRegion AliasedRegion(const QPainterPath& devicePath, const QRect& limit);

}  // namespace zodi

namespace zodi {

// The pixels of a one-pixel line along `devicePath` (not closed), within
// `limit`: along its longer axis every pixel whose centre the line spans
// (both ends included), across it the pixel holding the line at that
// centre, a line on the border of two pixels taking the one above or to
// the left. Runs of pixels in a row or column come as one rectangle.
void AliasedHairline(const QPainterPath& devicePath, const QRect& limit, std::vector<QRect>& out);

}  // namespace zodi
