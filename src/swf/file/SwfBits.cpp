// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfBits.h"

namespace zodi::swf {

// Counts whole bytes from pos_, so a partly read byte still counts as remaining; callers align
// first. Comparing with Remaining() rather than adding n to pos_ keeps a huge n from wrapping
// around.
void BitReader::Require(std::size_t n) const {
  if (n > Remaining()) throw SwfError(kDamagedMovieMessage);
}

void BitReader::Skip(std::size_t n) {
  Align();
  Require(n);
  pos_ += n;
}

// The returned reader points into the same buffer, without a copy, so that buffer must outlive it.
// It starts at position 0 and cannot read past its n bytes.
BitReader BitReader::Sub(std::size_t n) {
  Align();
  Require(n);
  BitReader r(data_ + pos_, n);
  pos_ += n;
  return r;
}

std::uint8_t BitReader::U8() {
  Align();
  Require(1);
  return data_[pos_++];
}

std::uint16_t BitReader::U16() {
  Align();
  Require(2);
  const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::uint32_t BitReader::U32() {
  Align();
  Require(4);
  // The top byte is widened before its shift, since a value of 0x80 or more would otherwise reach
  // the sign bit of an int.
  const std::uint32_t v = data_[pos_] | (data_[pos_ + 1] << 8) | (data_[pos_ + 2] << 16) |
                          (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return v;
}

std::string BitReader::String() {
  Align();
  std::string s;
  while (pos_ < size_) {
    const char c = static_cast<char>(data_[pos_++]);
    if (c == 0) return s;
    s.push_back(c);
  }
  return s;
}

std::uint32_t BitReader::UB(int bits) {
  if (bits <= 0) return 0;
  // The whole width is checked before the first bit is taken, so a failed read leaves the position
  // as it was.
  if (bits > 32 || static_cast<std::uint64_t>(bits) > BitsLeft()) throw SwfError(kDamagedMovieMessage);
  std::uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    // Bits come from the high end of each byte: UB(5) at the start of 0x78 (01111000) gives 15 and
    // leaves bitPos_ at 5.
    v = (v << 1) | ((data_[pos_] >> (7 - bitPos_)) & 1u);
    if (++bitPos_ == 8) {
      bitPos_ = 0;
      ++pos_;
    }
  }
  return v;
}

std::int32_t BitReader::SB(int bits) {
  if (bits <= 0) return 0;
  const std::uint32_t v = UB(bits);
  // Fills the bits above the field with its sign: four bits 1110 read as 14, become 0xFFFFFFFE and
  // so -2. A 32-bit field is already full, and shifting by 32 would be undefined.
  if (bits < 32 && (v >> (bits - 1)) & 1u) return static_cast<std::int32_t>(v | (~0u << bits));
  return static_cast<std::int32_t>(v);
}

Rgba BitReader::Rgb() {
  Rgba c;
  c.r = U8();
  c.g = U8();
  c.b = U8();
  return c;
}

Rgba BitReader::Rgba32() {
  Rgba c = Rgb();
  c.a = U8();
  return c;
}

Rect BitReader::ReadRect() {
  Align();
  // One width of 0 to 31 bits serves all four coordinates; width 0 reads no more bits and leaves
  // them all 0.
  const int n = static_cast<int>(UB(5));
  Rect r;
  r.xmin = SB(n);
  r.xmax = SB(n);
  r.ymin = SB(n);
  r.ymax = SB(n);
  Align();
  return r;
}

Matrix BitReader::ReadMatrix() {
  Align();
  Matrix m;
  // The a/d and b/c pairs are each present only after a set flag and otherwise keep Matrix's
  // defaults; the translation is always read.
  if (Flag()) {
    const int n = static_cast<int>(UB(5));
    m.a = FB(n);
    m.d = FB(n);
  }
  if (Flag()) {
    const int n = static_cast<int>(UB(5));
    m.b = FB(n);
    m.c = FB(n);
  }
  const int n = static_cast<int>(UB(5));
  m.tx = SB(n);
  m.ty = SB(n);
  Align();
  return m;
}

ColorTransform BitReader::ReadColorTransform(bool withAlpha) {
  Align();
  // The add flag comes first, yet the multiply terms precede the add terms in the data, so these
  // blocks cannot be swapped.
  const bool add = Flag();
  const bool mult = Flag();
  const int n = static_cast<int>(UB(4));
  ColorTransform t;
  if (mult) {
    t.mr = SB(n);
    t.mg = SB(n);
    t.mb = SB(n);
    if (withAlpha) t.ma = SB(n);
  }
  if (add) {
    t.ar = SB(n);
    t.ag = SB(n);
    t.ab = SB(n);
    if (withAlpha) t.aa = SB(n);
  }
  Align();
  return t;
}

}  // namespace zodi::swf
