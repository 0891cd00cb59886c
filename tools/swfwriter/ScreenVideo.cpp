// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenVideo.h"

#include <zlib.h>

#include <algorithm>

namespace zodi::swfwriter {

ScreenVideoEncoder::ScreenVideoEncoder(int width, int height, int block)
    : width_(width), height_(height), block_(std::clamp(block / 16 * 16, 16, 256)) {}

Bytes ScreenVideoEncoder::Encode(const std::vector<std::uint32_t>& argb, bool key) {
  if (previous_.size() != argb.size()) key = true;
  const int code = block_ / 16 - 1;
  Bytes out = {static_cast<std::uint8_t>(code << 4 | (width_ >> 8 & 0x0F)), static_cast<std::uint8_t>(width_ & 0xFF),
               static_cast<std::uint8_t>(code << 4 | (height_ >> 8 & 0x0F)), static_cast<std::uint8_t>(height_ & 0xFF)};
  const int rows = (height_ + block_ - 1) / block_, cols = (width_ + block_ - 1) / block_;
  // Blocks from the bottom row of blocks up, each left to right; the
  // pixels of a block from its bottom row up, blue, green, red.
  for (int by = 0; by < rows; ++by) {
    const int y1 = height_ - by * block_, y0 = std::max(0, y1 - block_);
    for (int bx = 0; bx < cols; ++bx) {
      const int x0 = bx * block_, x1 = std::min(width_, x0 + block_);
      bool changed = key;
      Bytes raw;
      for (int y = y1 - 1; y >= y0; --y) {
        for (int x = x0; x < x1; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
          const std::uint32_t p = argb[i];
          if (!changed && ((p ^ previous_[i]) & 0xFFFFFF)) changed = true;
          raw.push_back(static_cast<std::uint8_t>(p & 0xFF));
          raw.push_back(static_cast<std::uint8_t>(p >> 8 & 0xFF));
          raw.push_back(static_cast<std::uint8_t>(p >> 16 & 0xFF));
        }
      }
      if (!changed) {
        out.push_back(0);
        out.push_back(0);
        continue;
      }
      uLongf size = compressBound(static_cast<uLong>(raw.size()));
      Bytes z(size);
      compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
      out.push_back(static_cast<std::uint8_t>(size >> 8));
      out.push_back(static_cast<std::uint8_t>(size & 0xFF));
      out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(size));
    }
  }
  previous_ = argb;
  return out;
}

}  // namespace zodi::swfwriter
