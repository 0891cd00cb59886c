// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound data for the writer: 16-bit little-endian PCM and ADPCM (2 to 5
// bits a sample, packets of 4096 samples), whole or cut into one stream
// block per frame.
#include <cstdint>
#include <vector>

#include "base/MemoryStream.h"

namespace zodi::swfwriter {

Bytes EncodePcm16(const std::vector<std::int16_t>& samples);
// `samples` interleaved for `channels` (1 or 2); `bits` 2 to 5.
Bytes EncodeAdpcm(const std::vector<std::int16_t>& samples, int channels, int bits = 4);

}  // namespace zodi::swfwriter
