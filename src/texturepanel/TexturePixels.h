// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixel work of the texture panel on 24-bit bitmaps: gradients, the
// blend with a captured background, frames, texture placement, the Gaussian
// blur and the soft shadows. Plain C++; the widget only calls
// these and shows the result.
#include <cstdint>
#include <vector>

#include "base/Bitmap.h"
#include "base/WinColor.h"

namespace zodi {

// Round to the nearest integer, halves to even.
int RoundHalfEven(double v);

enum class TGradType { gtTopBottom, gtLeftRight, gtCircle, gtHorizontal, gtVertical, gtSquare };

// Fills the whole bitmap with the gradient from c1 to c2 (RGB values; the
// caller converts system colours). x0, y0: the centre of the circle,
// horizontal, vertical and square shapes.
void FillGradient(Bitmap& target, TGradType type, TColor c1, TColor c2, int x0, int y0);

// target := per channel (color * alpha + captured * (255 - alpha)) div 255.
// color is used as an RGB value (its high byte is ignored); alpha 0..255.
// Both bitmaps have the same size; target may be the captured bitmap itself.
void AlphaBlendBitmap(const Bitmap& captured, Bitmap& target, TColor color, int alpha);

// Filled rectangle (left, top) to (right, bottom) exclusive, clipped.
void FillRect(Bitmap& target, int left, int top, int right, int bottom, TColor rgb);
// One-pixel outline of the rectangle (left, top) to (right, bottom) exclusive.
void FrameRect(Bitmap& target, int left, int top, int right, int bottom, TColor rgb);
// A 3D frame of the given width inside the rectangle: topColor on the top and
// left lines, bottomColor on the bottom and right lines (which own the
// top-right and bottom-left corners).
void Frame3D(Bitmap& target, int left, int top, int right, int bottom, TColor topColor,
             TColor bottomColor, int width);

// Copies source into target with its top-left corner at (x, y), clipped.
void DrawBitmap(Bitmap& target, const Bitmap& source, int x, int y);
// Tiles from 0,0: (width div tile width + 2) columns by (height div tile
// height + 2) rows, clipped; nothing for an empty tile.
void TileBitmap(Bitmap& target, const Bitmap& tile);
// Plain (nearest pixel) stretch of source onto the whole target, whose size
// the caller has set.
void StretchBitmap(const Bitmap& source, Bitmap& target);

// The blur kernel: the 2K+1 weights for -K..K.
std::vector<double> GBlurKernel(double radius);
// Separable Gaussian blur in place: rows, then columns, edges clamped, every
// sum truncated to a byte. A radius <= 0.001 leaves the bitmap unchanged.
// Runs on 256-bit vectors where the processor has them (VectorBlur.h).
void GBlur(Bitmap& bitmap, double radius);
// The same blur with the plain loops only, which processors without the
// vector instructions run: the same bytes.
void GBlurPlain(Bitmap& bitmap, double radius);

struct ShadePoint {
  int x = 0;
  int y = 0;
  bool operator==(const ShadePoint&) const = default;
};

// (-sin(a) * h, cos(a) * h) rounded halves to even, a in degrees; (0, 0)
// when height <= 0. 0 degrees throws the shadow down, 90 left, 180 up, 270
// right.
ShadePoint ShadeOffset(int angleDegrees, int height);

// Mixes a shadow mask (white: no shadow, black: full shadow; its red channel
// is read) into the panel. Mask pixel (c, r) lands on panel pixel
// (left + offset.x - 2d + c, top + offset.y - 2d + r); pixels outside the
// panel are skipped.
void BlendShadowMask(Bitmap& panel, int left, int top, const Bitmap& mask, ShadePoint offset,
                     int diffusion, TColor shadeRgb);

// The shadow of a box at (left, top) of size width x height: the solid core
// and the four blurred strips around it.
void DrawBoxShadow(Bitmap& panel, int left, int top, int width, int height, ShadePoint offset,
                   int diffusion, TColor shadeRgb);

// A white (width + 4d) x (height + 4d) mask.
Bitmap WhiteMask(int width, int height, int diffusion);

// The mask of a shaped panel: (max(width, shape width) + 4d) x
// (max(height, shape height) + 4d), white, with the shape picture's pixels
// (shifted by 2d) black where they differ from its top-left pixel.
Bitmap ShapeShadowMask(const Bitmap& shape, int width, int height, int diffusion);

// One horizontal run of pixels [x0, x1) on row y.
struct PixelRun {
  int y = 0;
  int x0 = 0;
  int x1 = 0;
  bool operator==(const PixelRun&) const = default;
};
// The runs of a shape picture that stay part of the window: every pixel whose
// colour differs from the top-left pixel's, row by row, left to right.
std::vector<PixelRun> ShapeOpaqueRuns(const Bitmap& shape);

}  // namespace zodi
