// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of the course index, the mirror of its reader: used by the
// course builder and by tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/MemoryStream.h"
#include "course/CourseRecords.h"

namespace zodi {

struct IndexTreeRecord {
  std::uint8_t Kind = 0;
  // The fields written for kinds 4, 9, 10..13 and 15 come from this record
  // (TCuestionario, TCapitulo, TLeccion, TRecursoExterno); other kinds write
  // no fields.
  std::shared_ptr<TCourseRecord> Record;
  std::vector<IndexTreeRecord> Children;
};

struct CourseIndexContent {
  std::string VersionText = "12";  // the two characters after the magic
  AnsiString Title = "Nuevo Curso";
  AnsiString ExtraText;
  AnsiString CourseId;
  bool LocalLogin = false;
  bool OnlineLogin = false;
  AnsiString ServerUrl;
  std::vector<std::pair<AnsiString, AnsiString>> Users;  // name, password
  std::vector<IndexTreeRecord> Records;
  Bytes LoginJpeg;       // empty: no picture
  Bytes BackgroundJpeg;  // empty: no picture
};

// Version used for the chapter layout: the decimal value of VersionText, or 10.
Bytes WriteCourseIndexStream(const CourseIndexContent& content);
void WriteCourseIndexFile(const std::string& path, const CourseIndexContent& content,
                          const std::string& password);

}  // namespace zodi
