// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cursor (.cur) and icon (.ico) file images, read from memory: the image
// closest to 32 x 32, uncompressed with 1, 4, 8, 24 or 32 bits per pixel and
// its mask, or stored as PNG. Every offset and size is checked against the
// bytes. Plain C++: the Qt layer makes the pointer shape from the result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/MemoryStream.h"

namespace zodi {

// The largest width and height of a cursor image.
inline constexpr int kMaxCursorSide = 256;

struct CursorFileImage {
  int Width = 0;
  int Height = 0;
  // 0xAARRGGBB, rows from the top; empty for an image stored as PNG.
  std::vector<std::uint32_t> Pixels;
  // The complete PNG file image of an image stored that way.
  Bytes Png;
  // Inside the image: (0, 0) when the file gives a point outside it. Icons
  // take their centre.
  int HotSpotX = 0;
  int HotSpotY = 0;

  std::uint32_t Pixel(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// nullopt for anything it cannot read.
std::optional<CursorFileImage> ReadCursorFile(const std::uint8_t* data, std::size_t size);
inline std::optional<CursorFileImage> ReadCursorFile(const Bytes& b) { return ReadCursorFile(b.data(), b.size()); }

}  // namespace zodi
