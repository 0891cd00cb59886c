// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures for bitmap characters that carry a whole image file: PNG (from
// 32-bit ARGB pixels, not premultiplied) and GIF (8-bit indexes into a
// colour table, one of them maybe transparent).
#include <cstdint>
#include <vector>

#include "base/MemoryStream.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swfwriter {

Bytes EncodePng(int width, int height, const std::vector<std::uint32_t>& argb);
// `transparent`: the index drawn transparent (a GIF89a control block), -1 none.
Bytes EncodeGif(int width, int height, const std::vector<swf::Rgba>& colors, const std::vector<std::uint8_t>& indexes,
                int transparent = -1);

}  // namespace zodi::swfwriter
