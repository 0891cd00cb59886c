// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bitmap characters: DefineBits (with the movie's JPEGTables),
// DefineBitsJPEG2/3/4 (JPEG or GIF, 3 and 4 with an alpha plane) and
// DefineBitsLossless 1 and 2, decoded to premultiplied 32-bit pixels
// (0xAARRGGBB in native order, as QImage's premultiplied ARGB32 wants them).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/MemoryStream.h"

namespace zodi::swf {

struct BitmapImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  double deblocking = 0;  // DefineBitsJPEG4's deblocking filter strength (not drawn)
  bool Empty() const { return width <= 0 || height <= 0; }
};

// The most pixels one bitmap character may have.
inline constexpr std::size_t kMaxBitmapPixels = 16u * 1024u * 1024u;

// The JPEG stream of DefineBits / DefineBitsJPEG2 made whole: a leading
// end-start marker pair dropped, tables and image joined. `tables` may be
// empty.
Bytes JoinJpeg(const std::uint8_t* tables, std::size_t tablesSize, const std::uint8_t* image, std::size_t imageSize);

// The data of DefineBitsJPEG2/3/4 may also be a PNG or GIF picture (its own
// transparency kept, an alpha plane ignored).
// Each throws SwfError or EImageError for data it cannot decode.
BitmapImage DecodeJpegCharacter(const Bytes& jpegTables, const std::uint8_t* data, std::size_t size);
// DefineBitsJPEG3/4: `alpha` is the zlib-packed alpha plane (may be empty).
BitmapImage DecodeJpegWithAlpha(const std::uint8_t* data, std::size_t size, const std::uint8_t* alpha,
                                std::size_t alphaSize);
// DefineBitsLossless (version 1) or DefineBitsLossless2 (version 2), the
// tag's data after the character id.
BitmapImage DecodeLossless(const std::uint8_t* data, std::size_t size, int version);

}  // namespace zodi::swf
