// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ADPCM of movie sounds: one channel's predictor, a code of 2 to 5 bits
// (sign bit first) applied to it, and the code an encoder picks for a sample.
#include <cstdint>

namespace zodi::swf {

struct AdpcmChannel {
  int sample = 0;
  int index = 0;  // into the step table, 0 to 88
};

// Moves the predictor by `code`; returns the new sample.
int AdpcmDecode(AdpcmChannel& ch, std::uint32_t code, int bits);
// The code nearest `sample`; the predictor moves as a decoder's would.
std::uint32_t AdpcmEncode(AdpcmChannel& ch, int sample, int bits);

}  // namespace zodi::swf
