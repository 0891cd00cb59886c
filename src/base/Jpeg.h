// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG (JFIF) file images <-> 24-bit bitmaps, through libjpeg-turbo.
#include <cstddef>
#include <cstdint>

#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

// Throws EImageError with the decoder's text when the bytes are no JPEG.
Bitmap DecodeJpeg(const std::uint8_t* data, std::size_t size);
inline Bitmap DecodeJpeg(const Bytes& b) { return DecodeJpeg(b.data(), b.size()); }

// The size in the frame header, read without decoding the picture. Throws
// EImageError when the header cannot be read.
PictureSize ReadJpegSize(const std::uint8_t* data, std::size_t size);

// Quality 1..100 (values outside are clamped).
Bytes EncodeJpeg(const Bitmap& bitmap, int quality);

}  // namespace zodi
