// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A seekable in-memory byte sequence with a current position. Archive entries
// are extracted whole into one before they are read. A read that asks for more
// bytes than remain raises EStreamError and consumes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Errors.h"

namespace zodi {

using Bytes = std::vector<std::uint8_t>;

class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(Bytes data) : data_(std::move(data)) {}

  std::size_t Size() const { return data_.size(); }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  void Seek(std::size_t pos) { pos_ = pos; }

  // Throws EStreamError when fewer than n bytes remain.
  void Require(std::size_t n) const;
  // Whether `count` records of at least `minBytes` bytes each fit in what is
  // left (a count of 0 or less always fits). Readers check every count read
  // from data with it before allocating anything for it.
  bool CountFits(std::int64_t count, std::size_t minBytes) const {
    return count <= 0 || minBytes == 0 || static_cast<std::uint64_t>(count) <= Remaining() / minBytes;
  }
  // The count as a size (0 for 0 or less); throws EStreamError carrying
  // `message` when it cannot fit.
  std::size_t RequireCount(std::int64_t count, std::size_t minBytes,
                           const char* message = kTruncatedDataMessage) const {
    if (!CountFits(count, minBytes)) throw EStreamError(message);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }
  void Read(void* dest, std::size_t n);
  Bytes ReadBytes(std::size_t n);
  void Skip(std::size_t n);

  // Writes at the current position, growing the data as needed.
  void Write(const void* src, std::size_t n);
  void Write(const Bytes& b) { Write(b.data(), b.size()); }

  const Bytes& Data() const { return data_; }
  Bytes& Data() { return data_; }
  Bytes TakeData() { pos_ = 0; return std::move(data_); }

  // Little-endian helpers shared by every reader.
  std::int32_t ReadInt32();
  std::uint8_t ReadUInt8();
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  double ReadFloat64();
  void WriteInt32(std::int32_t v);
  void WriteUInt8(std::uint8_t v);
  void WriteUInt16(std::uint16_t v);
  void WriteUInt32(std::uint32_t v);
  void WriteFloat64(double v);

 private:
  Bytes data_;
  std::size_t pos_ = 0;
};

}  // namespace zodi
