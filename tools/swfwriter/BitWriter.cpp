// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitWriter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zodi::swfwriter {

void BitWriter::UB(std::uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    acc_ = static_cast<std::uint8_t>(acc_ | (((value >> i) & 1u) << (7 - used_)));
    if (++used_ == 8) {
      out_.push_back(acc_);
      acc_ = 0;
      used_ = 0;
    }
  }
}

void BitWriter::Align() {
  if (used_) {
    out_.push_back(acc_);
    acc_ = 0;
    used_ = 0;
  }
}

void BitWriter::U8(std::uint8_t v) {
  Align();
  out_.push_back(v);
}

void BitWriter::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v & 0xFF));
  U8(static_cast<std::uint8_t>(v >> 8));
}

void BitWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void BitWriter::String(const std::string& s) {
  for (char c : s) U8(static_cast<std::uint8_t>(c));
  U8(0);
}

void BitWriter::Append(const Bytes& b) {
  Align();
  out_.insert(out_.end(), b.begin(), b.end());
}

void BitWriter::Rgb(swf::Rgba c) {
  U8(c.r);
  U8(c.g);
  U8(c.b);
}

void BitWriter::Rgba(swf::Rgba c) {
  Rgb(c);
  U8(c.a);
}

int BitWriter::SignedBits(std::int64_t v) {
  int bits = 1;
  while (v < -(std::int64_t{1} << (bits - 1)) || v >= (std::int64_t{1} << (bits - 1))) ++bits;
  return bits;
}

int BitWriter::UnsignedBits(std::uint64_t v) {
  int bits = 0;
  while (v >> bits) ++bits;
  return bits;
}

void BitWriter::Rect(const swf::Rect& r) {
  Align();
  int n = 1;
  for (std::int32_t v : {r.xmin, r.xmax, r.ymin, r.ymax}) n = std::max(n, SignedBits(v));
  UB(static_cast<std::uint32_t>(n), 5);
  SB(r.xmin, n);
  SB(r.xmax, n);
  SB(r.ymin, n);
  SB(r.ymax, n);
  Align();
}

void BitWriter::Matrix(const swf::Matrix& m) {
  Align();
  auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); };
  const bool scale = m.a != 1 || m.d != 1;
  UB(scale, 1);
  if (scale) {
    const int n = std::max(SignedBits(fixed(m.a)), SignedBits(fixed(m.d)));
    UB(static_cast<std::uint32_t>(n), 5);
    SB(fixed(m.a), n);
    SB(fixed(m.d), n);
  }
  const bool rotate = m.b != 0 || m.c != 0;
  UB(rotate, 1);
  if (rotate) {
    const int n = std::max(SignedBits(fixed(m.b)), SignedBits(fixed(m.c)));
    UB(static_cast<std::uint32_t>(n), 5);
    SB(fixed(m.b), n);
    SB(fixed(m.c), n);
  }
  const auto tx = static_cast<std::int32_t>(std::lround(m.tx));
  const auto ty = static_cast<std::int32_t>(std::lround(m.ty));
  const int n = (tx == 0 && ty == 0) ? 0 : std::max(SignedBits(tx), SignedBits(ty));
  UB(static_cast<std::uint32_t>(n), 5);
  SB(tx, n);
  SB(ty, n);
  Align();
}

void BitWriter::ColorTransform(const swf::ColorTransform& t, bool withAlpha) {
  Align();
  const bool mult = t.mr != 256 || t.mg != 256 || t.mb != 256 || (withAlpha && t.ma != 256);
  const bool add = t.ar != 0 || t.ag != 0 || t.ab != 0 || (withAlpha && t.aa != 0);
  int n = 1;
  for (std::int32_t v : {t.mr, t.mg, t.mb, t.ma, t.ar, t.ag, t.ab, t.aa}) n = std::max(n, SignedBits(v));
  UB(add, 1);
  UB(mult, 1);
  UB(static_cast<std::uint32_t>(n), 4);
  if (mult) {
    SB(t.mr, n);
    SB(t.mg, n);
    SB(t.mb, n);
    if (withAlpha) SB(t.ma, n);
  }
  if (add) {
    SB(t.ar, n);
    SB(t.ag, n);
    SB(t.ab, n);
    if (withAlpha) SB(t.aa, n);
  }
  Align();
}

}  // namespace zodi::swfwriter
