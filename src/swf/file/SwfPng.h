// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG pictures inside DefineBitsJPEG2/3/4, decoded through libpng to the
// premultiplied pixels of a bitmap character.
#include <cstddef>
#include <cstdint>

#include "swf/file/SwfBitmap.h"

namespace zodi::swf {

bool IsPng(const std::uint8_t* data, std::size_t size);
// Throws SwfError for data it cannot decode or a picture beyond the limits.
BitmapImage DecodePng(const std::uint8_t* data, std::size_t size);

}  // namespace zodi::swf
