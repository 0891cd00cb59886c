// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the fields of a movie's tags: little-endian bytes and the packed bit
// fields (unsigned, signed, fixed point) of rectangles, matrices and shapes.
// Every read is checked against the bytes left; a short read raises SwfError
// and consumes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swf/file/SwfTypes.h"

namespace zodi::swf {

class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - pos_; }
  const std::uint8_t* Here() const { return data_ + pos_; }
  // Bits not yet read, counting the current partial byte.
  std::uint64_t BitsLeft() const { return static_cast<std::uint64_t>(Remaining()) * 8 - bitPos_; }

  void Align() {
    if (bitPos_) {
      bitPos_ = 0;
      ++pos_;
    }
  }
  void Require(std::size_t n) const;
  void Skip(std::size_t n);
  // A view of the next n bytes, which are then skipped.
  BitReader Sub(std::size_t n);

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  // Signed 8.8 fixed point.
  double Fixed8() { return S16() / 256.0; }
  double Fixed16() { return static_cast<std::int32_t>(U32()) / 65536.0; }
  // A zero-terminated string (without the zero); an unterminated one ends
  // with the data.
  std::string String();

  std::uint32_t UB(int bits);
  std::int32_t SB(int bits);
  // Signed 16.16 fixed point of `bits` bits.
  double FB(int bits) { return SB(bits) / 65536.0; }
  bool Flag() { return UB(1) != 0; }

  Rgba Rgb();
  Rgba Rgba32();
  Rect ReadRect();
  Matrix ReadMatrix();
  ColorTransform ReadColorTransform(bool withAlpha);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  int bitPos_ = 0;  // bits already used of data_[pos_]
};

}  // namespace zodi::swf
