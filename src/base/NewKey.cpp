// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/NewKey.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace zodi {

namespace {
std::array<std::uint8_t, 16> FreshBits() {
  // One seeded engine per process; random_device alone can be slow.
  static std::mutex mutex;
  static std::mt19937_64 engine([] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }());
  std::lock_guard<std::mutex> lock(mutex);
  std::array<std::uint8_t, 16> bits{};
  const std::uint64_t a = engine(), b = engine();
  for (int i = 0; i < 8; ++i) {
    bits[i] = static_cast<std::uint8_t>(a >> (8 * i));
    bits[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  return bits;
}
}  // namespace

AnsiString NewKey() {
  const auto bits = FreshBits();
  AnsiString key;
  key.reserve(kKeyLength);
  for (int c = 0; c < kKeyLength; ++c) {
    int value = 0;
    for (int b = 0; b < 6; ++b) {
      const int bit = c * 6 + b;
      const int set = bit < 128 ? (bits[bit / 8] >> (7 - bit % 8)) & 1 : 0;
      value = (value << 1) | set;
    }
    key.push_back(kKeyAlphabet[value]);
  }
  return key;
}

}  // namespace zodi
