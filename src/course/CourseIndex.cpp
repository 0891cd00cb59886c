// SPDX-License-Identifier: GPL-3.0-or-later
#include "course/CourseIndex.h"

#include <cstring>
#include <vector>

#include "base/Jpeg.h"
#include "base/ZipArchive.h"

namespace zodi {

namespace {

AnsiString ReadText(MemoryStream& s) {
  const std::int32_t n = s.ReadInt32();
  if (n <= 0) return {};
  s.Require(static_cast<std::size_t>(n));
  AnsiString out(static_cast<std::size_t>(n), '\0');
  s.Read(out.data(), out.size());
  return out;
}

bool ReadFlag(MemoryStream& s) { return s.ReadUInt8() != 0; }

// A count of items each at least `minBytes` long cannot exceed what is left.
std::int32_t ReadCount(MemoryStream& s, std::size_t minBytes) {
  const std::int32_t n = s.ReadInt32();
  s.RequireCount(n, minBytes);
  return n;
}

void ReadPicture(MemoryStream& s, Bitmap& picture) {
  if (!ReadFlag(s)) return;
  const std::int32_t size = s.ReadInt32();
  if (size <= 0) return;
  s.Require(static_cast<std::size_t>(size));
  Bytes data = s.ReadBytes(static_cast<std::size_t>(size));
  picture = DecodeJpeg(data);
}

// Reads the kind byte and the fields of one record.
std::unique_ptr<TCourseRecord> ReadRecordFields(MemoryStream& s, std::uint8_t kind, int version,
                                                const TCurso& course) {
  switch (kind) {
    case kKindQuestionnaire: {
      auto q = std::make_unique<TCuestionario>();
      q->Name = ReadText(s);
      q->Lines = SplitLines(ReadText(s));
      q->Option = static_cast<std::uint8_t>(s.ReadInt32() & 0xFF);
      return q;
    }
    case kKindChapter: {
      auto c = std::make_unique<TCapitulo>();
      if (version >= 11)
        c->CourseId = ReadText(s);
      else
        c->CourseId = course.CourseId;
      c->Name = ReadText(s);
      return c;
    }
    case 10:
    case 11:
    case 12:
    case 13: {
      auto l = std::make_unique<TLeccion>();
      l->CourseId = course.CourseId;
      l->Name = ReadText(s);
      l->FileName = ReadText(s);
      return l;
    }
    case kKindExternal: {
      auto r = std::make_unique<TRecursoExterno>();
      r->CourseId = course.CourseId;
      r->Name = ReadText(s);
      r->Target = ReadText(s);
      r->LinkKind = s.ReadUInt8();
      return r;
    }
    default:
      return nullptr;
  }
}

// Deeper nesting than this is taken as damage: no course is organised so,
// and the tree views that show it would not cope.
constexpr std::size_t kMaxIndexDepth = 256;
constexpr const char* kIndexTooDeepMessage =
    "El índice del curso tiene demasiados niveles anidados: el archivo está dañado.";

// Records are nested depth first; the walk keeps its own stack so that a
// deeply nested (or damaged) index cannot exhaust the call stack.
void ReadRecords(MemoryStream& s, std::int32_t count, int version, const TCurso& course,
                 const CourseBuilder& builder) {
  struct Level {
    CourseNode parent;
    std::int32_t left;
  };
  std::vector<Level> stack{{nullptr, count}};
  while (!stack.empty()) {
    if (stack.back().left <= 0) {
      stack.pop_back();
      continue;
    }
    --stack.back().left;
    const CourseNode parent = stack.back().parent;
    const std::uint8_t kind = s.ReadUInt8();
    auto record = ReadRecordFields(s, kind, version, course);
    CourseNode node = builder ? builder(std::move(record), kind, parent) : nullptr;
    const std::int32_t children = ReadCount(s, 5);  // a record is at least 5 bytes
    if (children > 0) {
      if (stack.size() >= kMaxIndexDepth) throw EStreamError(kIndexTooDeepMessage);
      stack.push_back({node ? node : nullptr, children});
    }
  }
}

}  // namespace

int ParseIndexVersion(char a, char b) {
  // Two characters read as a number the way the index writer's runtime
  // reads one: leading blanks, an optional sign, decimal digits.
  const char text[3] = {a, b, 0};
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!*p) return 10;
  int value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return 10;
    value = value * 10 + (*p - '0');
  }
  return negative ? -value : value;
}

bool ReadCourseIndexStream(MemoryStream& s, TCurso& course, const CourseBuilder& builder,
                           int* indexVersion) {
  s.Seek(0);
  if (s.Size() < 14) return false;
  char header[14];
  s.Read(header, 14);
  if (std::memcmp(header, kCourseIndexMagic, 12) != 0) return false;
  const int version = ParseIndexVersion(header[12], header[13]);
  if (indexVersion) *indexVersion = version;
  s.Skip(1);
  course.Title = ReadText(s);
  course.ExtraText = ReadText(s);
  course.CourseId = ReadText(s);
  s.Skip(8);  // a date the viewer does not use
  course.LocalLogin = ReadFlag(s);
  course.OnlineLogin = ReadFlag(s);
  course.ServerUrl = ReadText(s);
  course.ClearUsers();
  const std::int32_t users = ReadCount(s, 8);
  for (std::int32_t i = 0; i < users; ++i) {
    TCursoUsuario* u = course.AddUser();
    u->UserName = ReadText(s);
    u->Password = ReadText(s);
  }
  const std::int32_t records = ReadCount(s, 5);
  ReadRecords(s, records, version, course, builder);
  ReadPicture(s, course.LoginPicture);
  ReadPicture(s, course.BackgroundPicture);
  return true;
}

bool ReadCourseIndex(const std::string& path, TCurso& course, const CourseBuilder& builder,
                     const std::string& password, int* indexVersion) {
  Bytes data;
  {
    auto zip = ZipArchive::Open(path, password);
    data = zip->Extract(kCourseIndexEntry);
  }
  MemoryStream s(std::move(data));
  return ReadCourseIndexStream(s, course, builder, indexVersion);
}

}  // namespace zodi
