// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the fields of movie tags: little-endian bytes and packed bit fields
// (the mirror of the reader's BitReader).
#include <cstdint>
#include <string>

#include "base/MemoryStream.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swfwriter {

class BitWriter {
 public:
  void UB(std::uint32_t value, int bits);
  void SB(std::int32_t value, int bits) { UB(static_cast<std::uint32_t>(value), bits); }
  void Align();
  void U8(std::uint8_t v);
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void String(const std::string& s);
  void Append(const Bytes& b);

  void Rgb(swf::Rgba c);
  void Rgba(swf::Rgba c);
  void Rect(const swf::Rect& r);
  void Matrix(const swf::Matrix& m);
  void ColorTransform(const swf::ColorTransform& t, bool withAlpha);

  const Bytes& Data() {
    Align();
    return out_;
  }

  // Bits a signed value needs (with its sign bit); at least 1.
  static int SignedBits(std::int64_t v);
  static int UnsignedBits(std::uint64_t v);

 private:
  Bytes out_;
  std::uint8_t acc_ = 0;
  int used_ = 0;
};

}  // namespace zodi::swfwriter
