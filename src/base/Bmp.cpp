// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Bmp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/Dib.h"
#include "base/Errors.h"
#include "base/PictureErrors.h"

namespace zodi {

namespace {

[[noreturn]] void Bad() { ThrowPictureFailure(PictureFormat::Bmp, PictureFailure::Damaged); }

// Pictures that a run-length stream can describe are bounded by its size: a
// run of two bytes paints at most 255 pixels. Blank areas can be skipped
// more cheaply, so a generous factor is allowed.
constexpr std::size_t kMaxPixelsPerRleByte = 256;
constexpr std::size_t kRleSlackPixels = 1u << 20;

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::uint8_t Get(std::uint32_t v) const {
    if (!mask) return 0;
    const std::uint32_t x = (v & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(x >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;
    return static_cast<std::uint8_t>((x * 255 + max / 2) / max);
  }
};

Channel MakeChannel(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  std::uint32_t m = mask >> c.shift;
  while (m & 1) ++c.bits, m >>= 1;
  if (m) Bad();  // masks must be contiguous
  return c;
}

struct Palette {
  std::vector<std::array<std::uint8_t, 3>> colors;  // blue, green, red
  const std::uint8_t* At(unsigned index) const {
    static const std::uint8_t black[3] = {0, 0, 0};
    return index < colors.size() ? colors[index].data() : black;
  }
};

void PutIndex(Bitmap& bmp, const Palette& pal, int x, int y, unsigned index) {
  std::memcpy(bmp.ScanLine(y) + x * 3, pal.At(index), 3);
}

// RLE8 and RLE4 streams; rows are counted from the bottom.
void DecodeRle(const std::uint8_t* p, std::size_t n, Bitmap& bmp, const Palette& pal, bool four) {
  const int width = bmp.Width(), height = bmp.Height();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PutIndex(bmp, pal, x, y, 0);
  int x = 0, row = 0;  // row 0 is the bottom row
  std::size_t i = 0;
  auto put = [&](unsigned index) {
    if (x < width && row < height) PutIndex(bmp, pal, x, height - 1 - row, index);
    ++x;
  };
  while (i + 1 < n && row < height) {
    const unsigned count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      for (unsigned k = 0; k < count && x < width; ++k)
        put(four ? ((k & 1) ? (value & 15) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // delta
      if (i + 1 >= n) return;
      x += p[i];
      row += p[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (bytes > n - i) Bad();
      for (unsigned k = 0; k < value; ++k) {
        const std::uint8_t b = p[i + (four ? k / 2 : k)];
        if (x >= width) break;
        put(four ? ((k & 1) ? (b & 15) : (b >> 4)) : b);
      }
      i += (bytes + 1) & ~std::size_t(1);
    }
  }
}

}  // namespace

PictureSize ReadBmpSize(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') Bad();
  const std::optional<DibInfo> info = ReadDibInfo(data + 14, size - 14);
  if (!info || info->width <= 0 || info->height == 0) Bad();
  const std::int64_t height = info->height < 0 ? -info->height : info->height;
  return {static_cast<int>(std::min<std::int64_t>(info->width, 0x7FFFFFFF)),
          static_cast<int>(std::min<std::int64_t>(height, 0x7FFFFFFF))};
}

Bitmap DecodeBmp(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') Bad();
  const std::uint32_t offBits = ReadU32LE(data + 10);
  const std::optional<DibInfo> info = ReadDibInfo(data + 14, size - 14);
  if (!info) Bad();
  const std::uint32_t headerSize = info->headerSize;
  const bool core = info->core;
  std::int64_t width = info->width, height = info->height;
  const unsigned bits = info->bits;
  const std::uint32_t compression = info->compression, colorsUsed = info->colorsUsed;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) Bad();
  if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > Bitmap::kMaxPixels) Bad();

  // Channel masks: in the header from 52 bytes on, after a 40-byte header
  // otherwise.
  std::size_t tablePos = 14 + headerSize;
  std::uint32_t masks[3] = {0, 0, 0};
  if (compression == kDibBitFields || compression == kDibAlphaBitFields) {
    if (bits != 16 && bits != 32) Bad();
    if (headerSize >= 52) {
      for (int k = 0; k < 3; ++k) masks[k] = ReadU32LE(data + 14 + 40 + 4 * k);
    } else {
      const std::size_t count = compression == kDibAlphaBitFields ? 4 : 3;
      if (tablePos + 4 * count > size) Bad();
      for (int k = 0; k < 3; ++k) masks[k] = ReadU32LE(data + tablePos + 4 * k);
      tablePos += 4 * count;
    }
  } else if (bits == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bits == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }

  switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Bad();
  }
  const bool rle8 = compression == kDibRle8, rle4 = compression == kDibRle4;
  if ((rle8 && bits != 8) || (rle4 && bits != 4)) Bad();
  if (compression != kDibRgb && !rle8 && !rle4 && compression != kDibBitFields &&
      compression != kDibAlphaBitFields)
    Bad();
  if ((rle8 || rle4) && topDown) Bad();

  Palette pal;
  if (bits <= 8) {
    const std::size_t entrySize = core ? 3 : 4;
    std::size_t count = std::size_t(1) << bits;
    if (colorsUsed > 0 && colorsUsed < count) count = colorsUsed;
    const std::size_t available = tablePos <= size ? (size - tablePos) / entrySize : 0;
    if (count > available) count = available;  // missing entries read as black
    pal.colors.resize(count);
    for (std::size_t k = 0; k < count; ++k) std::memcpy(pal.colors[k].data(), data + tablePos + k * entrySize, 3);
  }
  if (offBits < 14 + headerSize || offBits >= size) Bad();
  const std::uint8_t* pixels = data + offBits;
  const std::size_t pixelBytes = size - offBits;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);

  if (rle8 || rle4) {
    if (w * h > pixelBytes * kMaxPixelsPerRleByte + kRleSlackPixels) Bad();
    Bitmap bmp(static_cast<int>(width), static_cast<int>(height));
    DecodeRle(pixels, pixelBytes, bmp, pal, rle4);
    return bmp;
  }

  const std::size_t stride = DibStride(w, bits);
  if (stride > pixelBytes / h) Bad();
  Bitmap bmp(static_cast<int>(width), static_cast<int>(height));
  const Channel r = MakeChannel(masks[0]), g = MakeChannel(masks[1]), b = MakeChannel(masks[2]);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = pixels + stride * (topDown ? y : h - 1 - y);
    std::uint8_t* dst = bmp.ScanLine(static_cast<int>(y));
    switch (bits) {
      case 24:
        std::memcpy(dst, src, w * 3);
        break;
      case 1: case 4: case 8: {
        for (std::size_t x = 0; x < w; ++x) std::memcpy(dst + x * 3, pal.At(DibPaletteIndex(src, x, bits)), 3);
        break;
      }
      case 16: case 32:
        for (std::size_t x = 0; x < w; ++x) {
          const std::uint32_t v = bits == 16 ? ReadU16LE(src + x * 2) : ReadU32LE(src + x * 4);
          dst[x * 3] = b.Get(v);
          dst[x * 3 + 1] = g.Get(v);
          dst[x * 3 + 2] = r.Get(v);
        }
        break;
    }
  }
  return bmp;
}

Bytes EncodeBmp(const Bitmap& bitmap) {
  const std::size_t stride = bitmap.Stride();
  const std::size_t imageSize = stride * static_cast<std::size_t>(bitmap.Height());
  MemoryStream s;
  s.WriteUInt8('B');
  s.WriteUInt8('M');
  s.WriteUInt32(static_cast<std::uint32_t>(54 + imageSize));
  s.WriteUInt32(0);
  s.WriteUInt32(54);
  s.WriteUInt32(40);
  s.WriteInt32(bitmap.Width());
  s.WriteInt32(bitmap.Height());
  s.WriteUInt16(1);
  s.WriteUInt16(24);
  s.WriteUInt32(0);
  s.WriteUInt32(static_cast<std::uint32_t>(imageSize));
  s.WriteInt32(0);  // resolution: none given
  s.WriteInt32(0);
  s.WriteUInt32(0);
  s.WriteUInt32(0);
  for (int y = bitmap.Height() - 1; y >= 0; --y) s.Write(bitmap.ScanLine(y), stride);
  return s.TakeData();
}

}  // namespace zodi
