// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LessonStream.h"

#include "base/Bmp.h"
#include "base/Jpeg.h"

namespace zodi {

int LessonVersion = 0;
int JpegQuality = 80;

namespace {
// Reads a 32-bit size and checks it against the bytes left before anything
// is allocated.
std::size_t ReadPayloadSize(MemoryStream& s) {
  const std::int32_t n = ReadInteger(s);
  if (n <= 0) throw EImageError("La imagen almacenada está vacía o dañada.");
  s.Require(static_cast<std::size_t>(n));
  return static_cast<std::size_t>(n);
}
}  // namespace

std::int32_t ReadInteger(MemoryStream& s) { return s.ReadInt32(); }
std::uint8_t ReadByte(MemoryStream& s) { return s.ReadUInt8(); }
bool ReadBoolean(MemoryStream& s) { return s.ReadInt32() == 1; }
double ReadDouble(MemoryStream& s) { return s.ReadFloat64(); }
double ReadDateTime(MemoryStream& s) { return s.ReadFloat64(); }

AnsiString ReadString(MemoryStream& s) {
  const std::int32_t n = s.ReadInt32();
  if (n < 0 || n > kMaxStringLength) throw EStreamError(kInvalidStringSizeMessage);
  AnsiString out(static_cast<std::size_t>(n), '\0');
  s.Read(out.data(), out.size());
  return out;
}

void WriteInteger(MemoryStream& s, std::int32_t v) { s.WriteInt32(v); }
void WriteByte(MemoryStream& s, int v) { s.WriteUInt8(static_cast<std::uint8_t>(v)); }
void WriteBoolean(MemoryStream& s, bool v) { s.WriteInt32(v ? 1 : 0); }
void WriteDouble(MemoryStream& s, double v) { s.WriteFloat64(v); }
void WriteDateTime(MemoryStream& s, double v) { s.WriteFloat64(v); }

void WriteString(MemoryStream& s, const AnsiString& v) {
  s.WriteInt32(static_cast<std::int32_t>(v.size()));
  s.Write(v.data(), v.size());
}

void ReadJpeg(MemoryStream& s, Bitmap& picture, Bytes* jpegBytes) {
  const std::size_t n = ReadPayloadSize(s);
  Bytes data = s.ReadBytes(n);
  picture = DecodeJpeg(data);
  if (jpegBytes) *jpegBytes = std::move(data);
}

void WriteJpegBytes(MemoryStream& s, const Bytes& jpeg) {
  s.WriteInt32(static_cast<std::int32_t>(jpeg.size()));
  s.Write(jpeg);
}

void WriteJpeg(MemoryStream& s, const Bitmap& picture, int quality) {
  WriteJpegBytes(s, EncodeJpeg(picture, quality == 0 ? JpegQuality : quality));
}

bool ReadGraphic(MemoryStream& s, Bitmap& picture) {
  if (ReadInteger(s) == 0) {
    picture.Clear();
    return false;
  }
  if (ReadInteger(s) == 0) {
    const std::size_t n = ReadPayloadSize(s);
    Bytes data = s.ReadBytes(n);
    picture = DecodeBmp(data);
    return true;
  }
  ReadJpeg(s, picture);
  return false;
}

void WriteGraphic(MemoryStream& s, const Bitmap& picture, bool asJpeg) {
  if (picture.Empty()) {
    WriteInteger(s, 0);
    return;
  }
  WriteInteger(s, 1);
  if (!asJpeg) {
    WriteInteger(s, 0);
    Bytes bmp = EncodeBmp(picture);
    WriteInteger(s, static_cast<std::int32_t>(bmp.size()));
    s.Write(bmp);
    return;
  }
  WriteInteger(s, 1);
  WriteJpeg(s, picture, 0);
}

}  // namespace zodi
