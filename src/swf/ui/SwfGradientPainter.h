// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gradient fills painted from their 256-entry ramp: every device pixel's
// centre is taken back through the inverse gradient matrix to the gradient
// square, and its ramp entry (under the fill's spread) is its colour.
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <array>
#include <vector>

#include "swf/file/SwfGradient.h"
#include "swf/file/SwfTypes.h"

class QPainter;

namespace zodi {

// A fine ramp (swf::BuildFineRamp) as premultiplied pixels after a colour
// transform.
using PixelRamp = std::vector<QRgb>;
PixelRamp ToPixelRamp(const swf::FineRamp& ramp, const swf::ColorTransform& c);
// True when every entry is opaque after the colour transform.
bool RampOpaque(const swf::Ramp& ramp, const swf::ColorTransform& c);

// Fills `path` (in the painter's current logical space) with the gradient
// `fill` whose square maps to that space through `fill.matrix`. Paints
// only where the device and the clip allow.
void FillGradient(QPainter& p, const QPainterPath& path, const swf::FillStyle& fill, const PixelRamp& ramp);

}  // namespace zodi
