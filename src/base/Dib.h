// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Device-independent bitmaps: the info header and the pixel rows shared by
// BMP files and the images of cursor and icon files. All numbers
// little-endian.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zodi {

inline std::uint16_t ReadU16LE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadU32LE(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

enum DibCompression : std::uint32_t {
  kDibRgb = 0,
  kDibRle8 = 1,
  kDibRle4 = 2,
  kDibBitFields = 3,
  kDibAlphaBitFields = 6,
};

struct DibInfo {
  std::uint32_t headerSize = 0;
  bool core = false;           // the 12-byte header of the oldest form
  std::int64_t width = 0;
  std::int64_t height = 0;     // as stored: negative for rows top-down
  unsigned bits = 0;           // per pixel
  std::uint32_t compression = kDibRgb;
  std::uint32_t colorsUsed = 0;
};

// Reads the info header at `p`, `n` bytes being available from there: the
// 12-byte core header or a header of 40 bytes or more. nullopt when the size
// it gives is none of these or does not fit in `n`.
std::optional<DibInfo> ReadDibInfo(const std::uint8_t* p, std::size_t n);

// Bytes of one row of pixels, padded to four bytes.
inline std::size_t DibStride(std::size_t width, unsigned bits) { return ((width * bits + 31) / 32) * 4; }

// The colour-table index of pixel x of a row of 1, 4 or 8 bits per pixel.
inline unsigned DibPaletteIndex(const std::uint8_t* row, std::size_t x, unsigned bits) {
  const unsigned perByte = 8 / bits, mask = (1u << bits) - 1;
  const unsigned shift = 8 - bits * (1 + static_cast<unsigned>(x % perByte));
  return (row[x / perByte] >> shift) & mask;
}

}  // namespace zodi
