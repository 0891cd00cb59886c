// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen Video (version 1) packets of a picture sequence, for VideoFrame
// tags: a key frame sends every block, the others only the blocks that
// changed since the picture before.
#include <cstdint>
#include <vector>

#include "base/MemoryStream.h"

namespace zodi::swfwriter {

class ScreenVideoEncoder {
 public:
  // `block`: the block side in pixels, a multiple of 16 up to 256.
  ScreenVideoEncoder(int width, int height, int block = 32);
  // 32-bit pixels 0xAARRGGBB (alpha ignored), rows top to bottom.
  Bytes Encode(const std::vector<std::uint32_t>& argb, bool key);

 private:
  int width_, height_, block_;
  std::vector<std::uint32_t> previous_;
};

}  // namespace zodi::swfwriter
