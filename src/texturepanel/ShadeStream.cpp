// SPDX-License-Identifier: GPL-3.0-or-later
#include "texturepanel/ShadeStream.h"

#include <algorithm>
#include <cstring>

#include "base/Errors.h"

namespace zodi {

namespace {

// The smallest entry: a name length byte, kind, visibility and four integers,
// plus a class-kind length byte in the current form.
constexpr std::size_t kMinOldEntry = 1 + 1 + 1 + 16;
constexpr std::size_t kMinEntry = kMinOldEntry + 1;

AnsiString ReadShortString(MemoryStream& s) {
  const std::uint8_t n = s.ReadUInt8();
  const Bytes b = s.ReadBytes(n);
  return AnsiString(b.begin(), b.end());
}

void WriteShortString(MemoryStream& s, const AnsiString& v) {
  const std::size_t n = std::min<std::size_t>(v.size(), 255);
  s.WriteUInt8(static_cast<std::uint8_t>(n));
  s.Write(v.data(), n);
}

TShadeObjects ReadEntries(MemoryStream& s, bool withClassKind) {
  TShadeObjects out;
  const std::int32_t count = s.ReadInt32();
  if (count <= 0) return out;
  // Every entry takes some bytes: a count that the data cannot hold is damage,
  // found before anything is allocated for it.
  const std::size_t minEntry = withClassKind ? kMinEntry : kMinOldEntry;
  s.RequireCount(count, minEntry, kShadeStreamDamagedMessage);
  out.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TShadeObject o;
    o.Name = ReadShortString(s);
    o.ShadeKind = s.ReadUInt8();
    o.Visible = s.ReadUInt8();
    o.Left = s.ReadInt32();
    o.Top = s.ReadInt32();
    o.Width = s.ReadInt32();
    o.Height = s.ReadInt32();
    if (withClassKind) o.ClassKind = ReadShortString(s);
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace

TShadeObjects ReadShadeObjects(MemoryStream& stream) {
  if (stream.Size() == 0) return {};
  try {
    const bool signed14 = stream.Size() >= sizeof kShadeSignature &&
                          std::memcmp(stream.Data().data(), kShadeSignature, sizeof kShadeSignature) == 0;
    stream.Seek(signed14 ? sizeof kShadeSignature : 0);
    return ReadEntries(stream, signed14);
  } catch (const EStreamError&) {
    throw EStreamError(kShadeStreamDamagedMessage);
  }
}

void WriteShadeObjects(MemoryStream& stream, const TShadeObjects& objects) {
  stream = MemoryStream();
  stream.Write(kShadeSignature, sizeof kShadeSignature);
  stream.WriteInt32(static_cast<std::int32_t>(objects.size()));
  for (const TShadeObject& o : objects) {
    WriteShortString(stream, o.Name);
    stream.WriteUInt8(o.ShadeKind);
    stream.WriteUInt8(o.Visible);
    stream.WriteInt32(o.Left);
    stream.WriteInt32(o.Top);
    stream.WriteInt32(o.Width);
    stream.WriteInt32(o.Height);
    WriteShortString(stream, o.ClassKind);
  }
}

Bytes ReadShadeData(MemoryStream& form) {
  const std::int32_t size = form.ReadInt32();
  if (size <= 0) return {};
  return form.ReadBytes(static_cast<std::size_t>(size));  // checked against the data first
}

void WriteShadeData(MemoryStream& form, const Bytes& shades) {
  form.WriteInt32(static_cast<std::int32_t>(shades.size()));
  form.Write(shades);
}

}  // namespace zodi
