// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CursorFile.h"

#include <algorithm>

#include "base/Dib.h"

namespace zodi {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t ReadU32BE(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// A PNG image: its size from the header chunk, the bytes kept for the Qt layer.
bool ReadPng(const std::uint8_t* p, std::size_t n, CursorFileImage& out) {
  // Signature, then the first chunk: length, "IHDR", width, height.
  if (n < 24 || !std::equal(p + 12, p + 16, "IHDR")) return false;
  const std::uint32_t width = ReadU32BE(p + 16), height = ReadU32BE(p + 20);
  if (width == 0 || height == 0 || width > kMaxCursorSide || height > kMaxCursorSide) return false;
  out.Width = static_cast<int>(width);
  out.Height = static_cast<int>(height);
  out.Png.assign(p, p + n);
  return true;
}

// A DIB image whose height counts the colour rows and the mask rows.
bool ReadDib(const std::uint8_t* p, std::size_t n, CursorFileImage& out) {
  const std::optional<DibInfo> info = ReadDibInfo(p, n);
  if (!info || info->core) return false;
  const std::int64_t width = info->width, doubled = info->height;
  const unsigned bpp = info->bits;
  const std::uint32_t compression = info->compression;
  if (width <= 0 || width > kMaxCursorSide || doubled <= 0 || doubled > 2 * kMaxCursorSide) return false;
  if (compression != kDibRgb && !(compression == kDibBitFields && bpp == 32)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  const std::int64_t height = doubled / 2 > 0 ? doubled / 2 : doubled;
  std::size_t pos = info->headerSize;
  if (compression == kDibBitFields && info->headerSize == 40) pos += 12;  // masks after a short header

  std::uint32_t palette[256] = {};
  if (bpp <= 8) {
    const std::size_t count = info->colorsUsed ? info->colorsUsed : (1u << bpp);
    if (count > 256 || pos + count * 4 > n) return false;
    for (std::size_t i = 0; i < count; ++i) palette[i] = ReadU32LE(p + pos + i * 4) & 0xFFFFFFu;
    pos += count * 4;
  }
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t xorStride = DibStride(w, bpp);
  const std::size_t andStride = DibStride(w, 1);
  const std::size_t xorSize = xorStride * h;
  if (pos + xorSize > n) return false;
  const std::uint8_t* xorBits = p + pos;
  const bool hasMask = pos + xorSize + andStride * h <= n;
  const std::uint8_t* andBits = hasMask ? p + pos + xorSize : nullptr;

  out.Width = static_cast<int>(w);
  out.Height = static_cast<int>(h);
  out.Pixels.assign(w * h, 0);
  bool anyAlpha = false;
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = xorBits + (h - 1 - y) * xorStride;
    std::uint32_t* line = out.Pixels.data() + y * w;
    for (std::size_t x = 0; x < w; ++x) {
      std::uint32_t bgra = 0;  // a DIB's blue, green, red, alpha bytes: 0xAARRGGBB
      if (bpp <= 8)
        bgra = palette[DibPaletteIndex(row, x, bpp)];
      else if (bpp == 24)
        bgra = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
      else
        bgra = ReadU32LE(row + x * 4);
      if (bpp == 32 && (bgra >> 24) != 0) anyAlpha = true;
      line[x] = bgra;
    }
  }
  // Alpha: the 32-bit pixels' own when they carry any, otherwise the mask.
  if (bpp == 32 && anyAlpha) return true;
  for (std::size_t y = 0; y < h; ++y) {
    std::uint32_t* line = out.Pixels.data() + y * w;
    const std::uint8_t* mask = andBits ? andBits + (h - 1 - y) * andStride : nullptr;
    for (std::size_t x = 0; x < w; ++x) {
      const bool transparent = mask && DibPaletteIndex(mask, x, 1);
      const std::uint32_t c = line[x] & 0xFFFFFFu;
      if (!transparent)
        line[x] = c | 0xFF000000u;
      else
        line[x] = c ? 0xFF000000u : 0u;  // an inverting pixel shows black
    }
  }
  return true;
}

}  // namespace

std::optional<CursorFileImage> ReadCursorFile(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 6) return std::nullopt;
  const int type = ReadU16LE(data + 2);
  const int count = ReadU16LE(data + 4);
  if (ReadU16LE(data) != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
  if (6 + static_cast<std::size_t>(count) * 16 > size) return std::nullopt;
  // The entry closest to 32 x 32, the first on a tie.
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = data + 6 + i * 16;
    const int w = e[0] ? e[0] : 256;
    const int distance = w > 32 ? w - 32 : 32 - w;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  const std::uint8_t* e = data + 6 + best * 16;
  const std::uint32_t bytes = ReadU32LE(e + 8);
  const std::uint32_t offset = ReadU32LE(e + 12);
  if (offset > size || bytes > size - offset || bytes == 0) return std::nullopt;
  const std::uint8_t* image = data + offset;
  CursorFileImage out;
  const bool png = bytes >= 8 && std::equal(kPngSignature, kPngSignature + 8, image);
  if (!(png ? ReadPng(image, bytes, out) : ReadDib(image, bytes, out))) return std::nullopt;
  if (type == 2) {
    out.HotSpotX = ReadU16LE(e + 4);
    out.HotSpotY = ReadU16LE(e + 6);
  } else {
    out.HotSpotX = out.Width / 2;
    out.HotSpotY = out.Height / 2;
  }
  if (out.HotSpotX >= out.Width || out.HotSpotY >= out.Height) out.HotSpotX = out.HotSpotY = 0;
  return out;
}

}  // namespace zodi
