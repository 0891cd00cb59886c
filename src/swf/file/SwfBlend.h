// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Blend modes of PlaceObject3: how an object's picture meets what lies
// under it. Pictures are premultiplied 32-bit pixels (0xAARRGGBB).
//
// The separable modes (multiply, screen, lighten, darken, difference, add,
// subtract, overlay, hard light) mix the colours where both are opaque and
// keep each alone where the other is transparent. Invert turns the colours
// under the object to their opposite as far as the object is opaque; alpha
// keeps what lies under only as far as the object is opaque, erase as far as
// it is transparent (both act within a parent drawn as a layer).
#include <cstdint>

#include "swf/file/SwfFilters.h"

namespace zodi::swf {

enum class BlendMode : std::uint8_t {
  Normal = 0, Layer = 2, Multiply = 3, Screen = 4, Lighten = 5, Darken = 6, Difference = 7, Add = 8,
  Subtract = 9, Invert = 10, Alpha = 11, Erase = 12, Overlay = 13, HardLight = 14,
};

// The mode of a PlaceObject3 byte (0, 1 and unknown values: normal).
BlendMode BlendModeFromByte(int value);

// `top` blended onto `under` in place; both the same size.
void Blend(PixelView under, PixelView top, BlendMode mode);

// One pixel of Blend.
std::uint32_t BlendPixel(std::uint32_t under, std::uint32_t top, BlendMode mode);

}  // namespace zodi::swf
