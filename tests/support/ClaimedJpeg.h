// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small JPEG file image whose frame header claims a much larger picture:
// a few hundred bytes that would decode to width × height pixels.
#include "base/Jpeg.h"

namespace zodi::test {

inline Bytes JpegClaimingSize(int width, int height) {
  Bytes jpeg = EncodeJpeg(Bitmap(16, 16), 80);
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF) continue;
    const std::uint8_t m = jpeg[i + 1];
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {  // a start of frame
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

}  // namespace zodi::test
