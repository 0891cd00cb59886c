// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlvPackets.h"

namespace zodi::swfwriter {

std::vector<FlvVideoPacket> FlvVideoPackets(const Bytes& flv) {
  std::vector<FlvVideoPacket> out;
  if (flv.size() < 9 || flv[0] != 'F' || flv[1] != 'L' || flv[2] != 'V') return out;
  std::size_t pos = (std::size_t{flv[5]} << 24 | std::size_t{flv[6]} << 16 | std::size_t{flv[7]} << 8 | flv[8]) + 4;
  while (pos + 11 <= flv.size()) {
    const int type = flv[pos] & 0x1F;
    const std::size_t size = std::size_t{flv[pos + 1]} << 16 | std::size_t{flv[pos + 2]} << 8 | flv[pos + 3];
    const std::size_t body = pos + 11;
    if (body + size > flv.size()) break;
    if (type == 9 && size >= 1) {
      FlvVideoPacket p;
      p.key = (flv[body] >> 4) == 1;
      p.codec = flv[body] & 0x0F;
      const std::size_t skip = 1 + (p.codec == 4 || p.codec == 5 ? 1 : 0);
      if (size >= skip) p.data.assign(flv.begin() + static_cast<std::ptrdiff_t>(body + skip), flv.begin() + static_cast<std::ptrdiff_t>(body + size));
      out.push_back(std::move(p));
    }
    pos = body + size + 4;
  }
  return out;
}

}  // namespace zodi::swfwriter
