// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The primitives of the lesson stream: every piece of lesson data (the lesson
// stream, resource entries, scenes, interactivities, interactive screens,
// zones, the typing prompt) is read field by field with these. All numbers
// little-endian; a stream that ends early raises EStreamError.
#include <cstdint>

#include "base/AnsiString.h"
#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

// Version (0..27) of the lesson stream being read; set by the lesson reader
// before any nested record, consulted by readers with optional fields.
extern int LessonVersion;
// Sets LessonVersion for the length of a scope and puts the previous value
// back at its end (also when an exception leaves the scope).
class LessonVersionScope {
 public:
  explicit LessonVersionScope(int version) : saved_(LessonVersion) { LessonVersion = version; }
  ~LessonVersionScope() { LessonVersion = saved_; }
  LessonVersionScope(const LessonVersionScope&) = delete;
  LessonVersionScope& operator=(const LessonVersionScope&) = delete;

 private:
  int saved_;
};

// Quality of pictures written as JPEG without an explicit quality (1..100).
extern int JpegQuality;

inline constexpr int kMaxStringLength = 2048;
inline constexpr const char* kInvalidStringSizeMessage = "Tamaño de texto inválido.";

std::int32_t ReadInteger(MemoryStream& s);
std::uint8_t ReadByte(MemoryStream& s);
bool ReadBoolean(MemoryStream& s);  // true only for a stored 1
double ReadDouble(MemoryStream& s);
double ReadDateTime(MemoryStream& s);
AnsiString ReadString(MemoryStream& s);  // 0..2048 bytes, else "Tamaño de texto inválido."

void WriteInteger(MemoryStream& s, std::int32_t v);
void WriteByte(MemoryStream& s, int v);  // the low byte
void WriteBoolean(MemoryStream& s, bool v);
void WriteDouble(MemoryStream& s, double v);
void WriteDateTime(MemoryStream& s, double v);
void WriteString(MemoryStream& s, const AnsiString& v);  // no upper limit

// A JPEG picture: 32-bit size N, then a complete JPEG file image. ReadJpeg
// decodes into `picture`; the original bytes are handed back in `jpegBytes`
// when asked for, so that callers keeping the JPEG form can write it again.
void ReadJpeg(MemoryStream& s, Bitmap& picture, Bytes* jpegBytes = nullptr);
// quality 0 stands for JpegQuality.
void WriteJpeg(MemoryStream& s, const Bitmap& picture, int quality = 0);
// Writes already encoded JPEG bytes as a JPEG record.
void WriteJpegBytes(MemoryStream& s, const Bytes& jpeg);

// An optional picture, native (a complete BMP file image) or JPEG. Returns
// true only when it was stored in native form; an absent picture clears
// `picture`.
bool ReadGraphic(MemoryStream& s, Bitmap& picture);
void WriteGraphic(MemoryStream& s, const Bitmap& picture, bool asJpeg);

}  // namespace zodi
