// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixels of a BitmapData: 32-bit ARGB kept premultiplied by alpha, as
// Flash Player keeps them, so that a colour read back after a write shows
// the precision it lost. Operations clip their rectangles to the picture.
#include <cstdint>
#include <vector>

#include "swf/file/SwfTypes.h"

namespace zodi::swf {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class BitmapPixels {
 public:
  BitmapPixels(int width, int height, bool transparent, std::uint32_t fill);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Transparent() const { return transparent_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Straight ARGB in and out. An opaque picture shows what it keeps as it is
  // (a copy may have put a translucent pixel into it).
  std::uint32_t Get(int x, int y) const { return transparent_ ? Unpremultiply(At(x, y)) : At(x, y); }
  void Set(int x, int y, std::uint32_t argb) { At(x, y) = Stored(argb); }
  // Premultiplied, as stored.
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const std::vector<std::uint32_t>& Premultiplied() const { return pixels_; }

  // A colour as this picture keeps it: premultiplied, opaque when the picture is.
  std::uint32_t Stored(std::uint32_t argb) const {
    return Premultiply(transparent_ ? argb : (argb | 0xFF000000u));
  }
  static std::uint32_t Premultiply(std::uint32_t argb);
  static std::uint32_t Unpremultiply(std::uint32_t premultiplied);

  // `r` within the picture (an empty one when they do not meet).
  PixelRect Clip(PixelRect r) const;
  void FillRect(PixelRect r, std::uint32_t argb);
  // The 4-connected area of the colour at (x, y) takes `argb`; false when
  // nothing changed.
  bool FloodFill(int x, int y, std::uint32_t argb);
  // Pixels of `source` (`from` within it) to `at`; with `merge`, drawn over
  // what is here by their alpha, otherwise replacing it.
  void CopyPixels(const BitmapPixels& source, PixelRect from, int atX, int atY, bool merge);
  // One channel (1 red, 2 green, 4 blue, 8 alpha) of `source` into one of
  // this picture's.
  void CopyChannel(const BitmapPixels& source, PixelRect from, int atX, int atY, int sourceChannel, int channel);
  void Transform(PixelRect r, const ColorTransform& c);
  // `source` drawn over this picture through `m` (from the source's pixels
  // to these), its colours changed by `c` (when given), only within `clip`:
  // each pixel takes the source pixel its centre falls on.
  void Draw(const BitmapPixels& source, const Matrix& m, const ColorTransform* c, PixelRect clip);
  // A picture of this one's size (premultiplied) drawn over it within `clip`.
  void Composite(const std::vector<std::uint32_t>& picture, PixelRect clip);
  // Moves the pixels by (dx, dy); what is uncovered stays as it was.
  void Scroll(int dx, int dy);
  // The smallest rectangle holding every pixel whose colour under `mask`
  // is (or, without `find`, is not) `color`.
  PixelRect ColorBounds(std::uint32_t mask, std::uint32_t color, bool find) const;

 private:
  int width_, height_;
  bool transparent_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace zodi::swf
