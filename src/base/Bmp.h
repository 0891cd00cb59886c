// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows BMP file images (file header included) <-> 24-bit bitmaps.
#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

// Reads 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE8, RLE4 and
// bit fields, bottom-up and top-down, with the 12-byte core header and the
// 40-byte and later info headers. Every size field is checked against the
// bytes before anything is allocated. Throws EImageError for bytes that are
// no BMP file image it can read.
Bitmap DecodeBmp(const std::uint8_t* data, std::size_t size);
inline Bitmap DecodeBmp(const Bytes& b) { return DecodeBmp(b.data(), b.size()); }

// The size in the info header, read without decoding. Throws EImageError
// for bytes that are no BMP file image.
PictureSize ReadBmpSize(const std::uint8_t* data, std::size_t size);
// A bottom-up 24-bit BMP file image.
Bytes EncodeBmp(const Bitmap& bitmap);

}  // namespace zodi
