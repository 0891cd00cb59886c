#pragma once
// Windows BMP file images (file header included) <-> 24-bit bitmaps.
#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

// Throws EImageError for bytes that are no BMP file image it can read.
Bitmap DecodeBmp(const std::uint8_t* data, std::size_t size);
inline Bitmap DecodeBmp(const Bytes& b) { return DecodeBmp(b.data(), b.size()); }

// A bottom-up 24-bit BMP file image.
Bytes EncodeBmp(const Bitmap& bitmap);

}  // namespace zodi
