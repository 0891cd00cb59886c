// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundEncoding.h"

#include <algorithm>
#include <cstdlib>

#include "BitWriter.h"
#include "swf/file/Adpcm.h"

namespace zodi::swfwriter {

Bytes EncodePcm16(const std::vector<std::int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size() * 2);
  for (std::int16_t s : samples) {
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
  }
  return out;
}

Bytes EncodeAdpcm(const std::vector<std::int16_t>& samples, int channels, int bits) {
  bits = std::clamp(bits, 2, 5);
  channels = std::clamp(channels, 1, 2);
  BitWriter w;
  w.UB(static_cast<std::uint32_t>(bits - 2), 2);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  swf::AdpcmChannel ch[2];
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const int s = samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      if (i % 4096 == 0) {
        // A packet starts with the sample itself and the step index.
        ch[c].sample = s;
        w.SB(s, 16);
        w.UB(static_cast<std::uint32_t>(ch[c].index), 6);
      } else {
        w.UB(swf::AdpcmEncode(ch[c], s, bits), bits);
      }
    }
  }
  return w.Data();
}

}  // namespace zodi::swfwriter
