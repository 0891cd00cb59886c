// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GIF file images -> 24-bit bitmaps, through giflib. Only the first frame is
// read; it is drawn at its place on a canvas of the logical screen's size
// filled with the background colour, transparency ignored (every pixel gets
// its palette colour).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

// Throws EImageError for bytes that are no GIF it can read, for a GIF
// without any frame and for sizes beyond what its bytes can describe.
Bitmap DecodeGif(const std::uint8_t* data, std::size_t size);
inline Bitmap DecodeGif(const Bytes& b) { return DecodeGif(b.data(), b.size()); }

// The size of the logical screen (the size of the decoded picture), read
// without decoding. Throws EImageError for bytes that are no GIF.
PictureSize ReadGifSize(const std::uint8_t* data, std::size_t size);
// The same, with the picture's transparency: one byte a pixel, 0 where the
// frame's transparent colour (or, when it has one, the canvas outside the
// frame) shows, 255 elsewhere.
Bitmap DecodeGif(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& alpha);

// True when the bytes start with a GIF signature.
bool IsGif(const std::uint8_t* data, std::size_t size);

}  // namespace zodi
