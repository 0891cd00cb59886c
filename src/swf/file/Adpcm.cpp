// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/Adpcm.h"

#include <algorithm>

namespace zodi::swf {

namespace {

// Packs sound samples into small signed differences from the previous sample, and unpacks them,
// with a step that grows after large codes and shrinks after small ones. AdpcmDecode and
// AdpcmEncode each work out a delta and hand it to Move, which alone changes the channel, so both
// follow the same path. Samples must be passed in order, as each call starts from the state the
// last one left.
constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int kIndex2[] = {-1, 2};
const int kIndex3[] = {-1, -1, 2, 4};
const int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
const int* const kIndexTables[] = {kIndex2, kIndex3, kIndex4, kIndex5};

// bits must be 2 to 5, as bits - 2 picks the index table.
void Move(AdpcmChannel& ch, std::uint32_t code, int bits, int delta) {
  const std::uint32_t signMask = 1u << (bits - 1);
  ch.sample = std::clamp(code & signMask ? ch.sample - delta : ch.sample + delta, -32768, 32767);
  ch.index = std::clamp(ch.index + kIndexTables[bits - 2][code & (signMask - 1)], 0, 88);
}

}  // namespace

int AdpcmDecode(AdpcmChannel& ch, std::uint32_t code, int bits) {
  const std::uint32_t signMask = 1u << (bits - 1);
  int step = kStepTable[std::clamp(ch.index, 0, 88)];
  // The starting term is half the lowest bit's step. With 4 bits, step 16 and code 5, delta is 2 +
  // 16 + 4 = 22.
  int delta = step >> (bits - 1);
  for (std::uint32_t k = signMask >> 1; k; k >>= 1) {
    if (code & k) delta += step;
    step >>= 1;
  }
  Move(ch, code, bits, delta);
  return ch.sample;
}

std::uint32_t AdpcmEncode(AdpcmChannel& ch, int sample, int bits) {
  const std::uint32_t signMask = 1u << (bits - 1);
  int diff = sample - ch.sample;
  std::uint32_t code = 0;
  if (diff < 0) {
    code = signMask;
    diff = -diff;
  }
  int step = kStepTable[std::clamp(ch.index, 0, 88)];
  int delta = step >> (bits - 1);
  for (std::uint32_t k = signMask >> 1; k; k >>= 1) {
    if (diff >= step) {
      code |= k;
      diff -= step;
      // delta is summed as in AdpcmDecode, not taken from diff, so the encoder's predictor keeps
      // the decoder's rounding.
      delta += step;
    }
    step >>= 1;
  }
  Move(ch, code, bits, delta);
  return code;
}

}  // namespace zodi::swf
