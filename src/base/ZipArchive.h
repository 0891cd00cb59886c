// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive layer: course indexes and lesson archives are ZIP archives whose
// entries use the traditional PKWARE password encryption. Entries are
// extracted whole into memory. Every failure raises EArchiveError with a
// Spanish text of the archive layer.
#include <memory>
#include <string>
#include <vector>

#include "base/MemoryStream.h"

struct zip;

namespace zodi {

class ZipArchive {
 public:
  // Opens any file as a ZIP archive, whatever its extension.
  static std::unique_ptr<ZipArchive> Open(const std::string& path, const std::string& password);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool Contains(const std::string& name) const;
  std::vector<std::string> EntryNames() const;
  // The entry named (exactly, case included) extracted whole.
  Bytes Extract(const std::string& name);

  // Upper bound for one entry: a guard against damaged size fields.
  static constexpr unsigned long long kMaxEntrySize = 1ull << 31;

 private:
  ZipArchive(struct zip* z, std::string path) : zip_(z), path_(std::move(path)) {}
  struct zip* zip_;
  std::string path_;
};

// Writes a new archive (replacing the file) with every entry encrypted with
// the traditional PKWARE method and the given password (none when empty).
class ZipWriter {
 public:
  ZipWriter(const std::string& path, const std::string& password);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  void Add(const std::string& name, Bytes data);
  // Writes the archive; throws EArchiveError on failure.
  void Close();

 private:
  struct zip* zip_ = nullptr;
  std::string password_;
  std::vector<std::unique_ptr<Bytes>> buffers_;
};

}  // namespace zodi
