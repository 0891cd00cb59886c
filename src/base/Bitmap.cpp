// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Bitmap.h"

#include <cstring>

#include "base/Errors.h"

namespace zodi {

void Bitmap::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    width_ = height_ = 0;
    stride_ = 0;
    pixels_.clear();
    return;
  }
  if (width > kMaxSide || height > kMaxSide ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxPixels)
    throw EImageError("La imagen es demasiado grande.");
  width_ = width;
  height_ = height;
  stride_ = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
  pixels_.assign(stride_ * static_cast<std::size_t>(height), 0);
}

std::uint32_t Bitmap::Pixel(int x, int y) const {
  const std::uint8_t* p = ScanLine(y) + x * 3;
  return p[2] | (p[1] << 8) | (static_cast<std::uint32_t>(p[0]) << 16);
}

void Bitmap::SetPixel(int x, int y, std::uint32_t color) {
  std::uint8_t* p = ScanLine(y) + x * 3;
  p[0] = static_cast<std::uint8_t>(color >> 16);
  p[1] = static_cast<std::uint8_t>(color >> 8);
  p[2] = static_cast<std::uint8_t>(color);
}

void Bitmap::Fill(std::uint32_t color) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, color);
}

void ResampleBilinear(const Bitmap& source, Bitmap& target) {
  const int sw = source.Width(), sh = source.Height();
  const int tw = target.Width(), th = target.Height();
  if (source.Empty() || target.Empty()) return;
  const std::int32_t xstep = static_cast<std::int32_t>((static_cast<std::int64_t>(sw - 1) * 32768) / tw);
  const std::int32_t ystep = static_cast<std::int32_t>((static_cast<std::int64_t>(sh - 1) * 32768) / th);
  std::int32_t sy = 0;
  for (int y = 0; y < th; ++y) {
    const int r0i = sy >> 15;
    const std::uint8_t* r0 = source.ScanLine(r0i);
    const std::uint8_t* r1 = sh == 1 ? r0 : source.ScanLine(r0i + 1 < sh ? r0i + 1 : r0i);
    const std::int32_t wy = sy & 32767;
    std::uint8_t* out = target.ScanLine(y);
    std::int32_t sx = 0;
    for (int x = 0; x < tw; ++x) {
      const int ix = sx >> 15;
      const int ix1 = sw == 1 ? ix : (ix + 1 < sw ? ix + 1 : ix);
      const std::int32_t wx = sx & 32767;
      const std::int32_t wTR = (wx * (32768 - wy)) >> 15;
      const std::int32_t wTL = (32768 - wy) - wTR;
      const std::int32_t wBR = (wx * wy) >> 15;
      const std::int32_t wBL = wy - wBR;
      const std::uint8_t* tl = r0 + ix * 3;
      const std::uint8_t* tr = r0 + ix1 * 3;
      const std::uint8_t* bl = r1 + ix * 3;
      const std::uint8_t* br = r1 + ix1 * 3;
      for (int c = 0; c < 3; ++c)
        out[x * 3 + c] = static_cast<std::uint8_t>(
            (tl[c] * wTL + tr[c] * wTR + bl[c] * wBL + br[c] * wBR) >> 15);
      sx += xstep;
    }
    sy += ystep;
  }
}

}  // namespace zodi
