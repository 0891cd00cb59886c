// SPDX-License-Identifier: GPL-3.0-or-later
#include "course/CourseIndexWriter.h"

#include "base/ZipArchive.h"
#include "course/CourseIndex.h"

namespace zodi {

namespace {

void WriteText(MemoryStream& s, const AnsiString& t) {
  s.WriteInt32(static_cast<std::int32_t>(t.size()));
  s.Write(t.data(), t.size());
}

void WritePicture(MemoryStream& s, const Bytes& jpeg) {
  s.WriteUInt8(jpeg.empty() ? 0 : 1);
  if (jpeg.empty()) return;
  s.WriteInt32(static_cast<std::int32_t>(jpeg.size()));
  s.Write(jpeg);
}

void WriteRecord(MemoryStream& s, const IndexTreeRecord& r, int version) {
  s.WriteUInt8(r.Kind);
  const TCourseRecord* rec = r.Record.get();
  switch (r.Kind) {
    case kKindQuestionnaire: {
      const auto& q = dynamic_cast<const TCuestionario&>(*rec);
      WriteText(s, q.Name);
      AnsiString text;
      for (size_t i = 0; i < q.Lines.size(); ++i) text += (i ? "\r\n" : "") + q.Lines[i];
      WriteText(s, text);
      s.WriteInt32(q.Option);
      break;
    }
    case kKindChapter: {
      const auto& c = dynamic_cast<const TCapitulo&>(*rec);
      if (version >= 11) WriteText(s, c.CourseId);
      WriteText(s, c.Name);
      break;
    }
    case 10:
    case 11:
    case 12:
    case 13: {
      const auto& l = dynamic_cast<const TLeccion&>(*rec);
      WriteText(s, l.Name);
      WriteText(s, l.FileName);
      break;
    }
    case kKindExternal: {
      const auto& e = dynamic_cast<const TRecursoExterno&>(*rec);
      WriteText(s, e.Name);
      WriteText(s, e.Target);
      s.WriteUInt8(e.LinkKind);
      break;
    }
    default:
      break;
  }
  s.WriteInt32(static_cast<std::int32_t>(r.Children.size()));
  for (const auto& child : r.Children) WriteRecord(s, child, version);
}

}  // namespace

Bytes WriteCourseIndexStream(const CourseIndexContent& c) {
  MemoryStream s;
  s.Write(kCourseIndexMagic, 12);
  std::string v = c.VersionText;
  v.resize(2, ' ');
  s.Write(v.data(), 2);
  const int version = ParseIndexVersion(v[0], v[1]);
  s.WriteUInt8(0);
  WriteText(s, c.Title);
  WriteText(s, c.ExtraText);
  WriteText(s, c.CourseId);
  s.WriteFloat64(0.0);  // the date
  s.WriteUInt8(c.LocalLogin ? 1 : 0);
  s.WriteUInt8(c.OnlineLogin ? 1 : 0);
  WriteText(s, c.ServerUrl);
  s.WriteInt32(static_cast<std::int32_t>(c.Users.size()));
  for (const auto& [name, password] : c.Users) {
    WriteText(s, name);
    WriteText(s, password);
  }
  s.WriteInt32(static_cast<std::int32_t>(c.Records.size()));
  for (const auto& r : c.Records) WriteRecord(s, r, version);
  WritePicture(s, c.LoginJpeg);
  WritePicture(s, c.BackgroundJpeg);
  return s.TakeData();
}

void WriteCourseIndexFile(const std::string& path, const CourseIndexContent& content,
                          const std::string& password) {
  ZipWriter zip(path, password);
  zip.Add(kCourseIndexEntry, WriteCourseIndexStream(content));
  zip.Close();
}

}  // namespace zodi
