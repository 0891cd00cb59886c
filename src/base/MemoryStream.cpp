// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/MemoryStream.h"

#include <cstring>

namespace zodi {

void MemoryStream::Require(std::size_t n) const {
  if (n > Remaining()) throw EStreamError(kTruncatedDataMessage);
}

void MemoryStream::Read(void* dest, std::size_t n) {
  Require(n);
  if (n) std::memcpy(dest, data_.data() + pos_, n);
  pos_ += n;
}

Bytes MemoryStream::ReadBytes(std::size_t n) {
  Require(n);
  Bytes out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
            data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return out;
}

void MemoryStream::Skip(std::size_t n) {
  Require(n);
  pos_ += n;
}

void MemoryStream::Write(const void* src, std::size_t n) {
  if (pos_ + n > data_.size()) data_.resize(pos_ + n);
  if (n) std::memcpy(data_.data() + pos_, src, n);
  pos_ += n;
}

std::int32_t MemoryStream::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

std::uint8_t MemoryStream::ReadUInt8() {
  std::uint8_t b;
  Read(&b, 1);
  return b;
}

std::uint16_t MemoryStream::ReadUInt16() {
  std::uint8_t b[2];
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t MemoryStream::ReadUInt32() {
  std::uint8_t b[4];
  Read(b, 4);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

double MemoryStream::ReadFloat64() {
  std::uint8_t b[8];
  Read(b, 8);
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

void MemoryStream::WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
void MemoryStream::WriteUInt8(std::uint8_t v) { Write(&v, 1); }

void MemoryStream::WriteUInt16(std::uint16_t v) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  Write(b, 2);
}

void MemoryStream::WriteUInt32(std::uint32_t v) {
  std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Write(b, 4);
}

void MemoryStream::WriteFloat64(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, 8);
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
  Write(b, 8);
}

}  // namespace zodi
