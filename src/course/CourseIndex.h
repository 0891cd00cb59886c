// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course index "Index.DCD": a password-protected ZIP archive whose entry
// "Index" holds the index stream (magic "ZOLE_Cource_", version, course
// record, users, the tree of records depth first, the two pictures).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/MemoryStream.h"
#include "course/CourseRecords.h"

namespace zodi {

inline constexpr const char* kCourseIndexFileName = "Index.DCD";
inline constexpr const char* kCourseIndexEntry = "Index";
inline constexpr const char* kCourseIndexMagic = "ZOLE_Cource_";

// Record kinds; the kind is also the icon of the record's tree node.
enum CourseRecordKind : std::uint8_t {
  kKindQuestionnaire = 4,
  kKindChapter = 9,
  kKindLesson = 10,  // 10 to 13
  kKindExternal = 15,
};

// Link kinds of an external resource.
enum LinkKind : std::uint8_t { kLinkDirect = 1, kLinkMaterial = 3 };

// An opaque node of the catalogue's tree; nullptr is the top level.
using CourseNode = void*;

// The tree building: given each record (nullptr for a kind without a class;
// ownership passes to the builder), its kind byte and its parent node, it
// returns the node made for the record, or nullptr.
using CourseBuilder =
    std::function<CourseNode(std::unique_ptr<TCourseRecord> record, std::uint8_t kind, CourseNode parent)>;

// Reads the index stream into `course`. Returns false when the header is
// invalid (nothing more is read). Raises EStreamError when a field runs past
// the end of the stream and EImageError for a damaged picture; everything read
// before stays in the course and the tree.
bool ReadCourseIndexStream(MemoryStream& stream, TCurso& course, const CourseBuilder& builder,
                           int* indexVersion = nullptr);

// Opens the index file with the archive password and reads it. Archive errors
// are raised with the archive layer's text.
bool ReadCourseIndex(const std::string& path, TCurso& course, const CourseBuilder& builder,
                     const std::string& password, int* indexVersion = nullptr);

// The version of the two characters after the magic: their decimal value, or
// 10 when they are not a number.
int ParseIndexVersion(char a, char b);

}  // namespace zodi
