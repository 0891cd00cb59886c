// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cursor files made here byte by byte, for the readers of pointer shapes.
#include "base/MemoryStream.h"

namespace zodi::test {

// A .cur file image: one 32 x 32 cursor of 32-bit pixels, its hot spot at
// (hx, hy), a black square with a white border.
inline Bytes CurFile(int hx, int hy) {
  MemoryStream s;
  const int w = 32, h = 32;
  const std::uint32_t dibSize = 40 + w * h * 4 + h * 4;
  s.WriteUInt16(0);
  s.WriteUInt16(2);
  s.WriteUInt16(1);
  s.WriteUInt8(w);
  s.WriteUInt8(h);
  s.WriteUInt8(0);
  s.WriteUInt8(0);
  s.WriteUInt16(static_cast<std::uint16_t>(hx));
  s.WriteUInt16(static_cast<std::uint16_t>(hy));
  s.WriteUInt32(dibSize);
  s.WriteUInt32(22);
  s.WriteUInt32(40);
  s.WriteInt32(w);
  s.WriteInt32(h * 2);
  s.WriteUInt16(1);
  s.WriteUInt16(32);
  for (int i = 0; i < 6; ++i) s.WriteUInt32(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      s.WriteUInt32(border ? 0xFFFFFFFFu : 0xFF000000u);
    }
  for (int i = 0; i < h; ++i) s.WriteUInt32(0);  // AND mask: all opaque
  return s.TakeData();
}

}  // namespace zodi::test
