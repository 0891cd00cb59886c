// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Dib.h"

namespace zodi {

std::optional<DibInfo> ReadDibInfo(const std::uint8_t* p, std::size_t n) {
  if (n < 4) return std::nullopt;
  DibInfo info;
  info.headerSize = ReadU32LE(p);
  info.core = info.headerSize == 12;
  if (info.core) {
    if (n < 12) return std::nullopt;
    info.width = ReadU16LE(p + 4);
    info.height = ReadU16LE(p + 6);
    info.bits = ReadU16LE(p + 10);
    return info;
  }
  if (info.headerSize < 40 || info.headerSize > n) return std::nullopt;
  info.width = static_cast<std::int32_t>(ReadU32LE(p + 4));
  info.height = static_cast<std::int32_t>(ReadU32LE(p + 8));
  info.bits = ReadU16LE(p + 14);
  info.compression = ReadU32LE(p + 16);
  info.colorsUsed = ReadU32LE(p + 32);
  return info;
}

}  // namespace zodi
