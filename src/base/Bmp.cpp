#include "base/Bmp.h"

#include <cstring>

#include "base/Errors.h"

namespace zodi {

namespace {
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
[[noreturn]] void Bad() { throw EImageError("BMP: imagen no v\xC3\xA1lida."); }
}  // namespace

// Reads 24-bit uncompressed pictures; the other depths and compressions are
// added alongside.
Bitmap DecodeBmp(const std::uint8_t* data, std::size_t size) {
  if (size < 54 || data[0] != 'B' || data[1] != 'M') Bad();
  const std::uint32_t offBits = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  if (headerSize < 40 || 14 + headerSize > size) Bad();
  const std::int32_t width = static_cast<std::int32_t>(U32(data + 18));
  std::int32_t height = static_cast<std::int32_t>(U32(data + 22));
  const std::uint16_t bits = U16(data + 28);
  const std::uint32_t compression = U32(data + 30);
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || bits != 24 || compression != 0) Bad();
  Bitmap bmp(width, height);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
  if (offBits > size || stride * static_cast<std::size_t>(height) > size - offBits) Bad();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = data + offBits + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    std::memcpy(bmp.ScanLine(y), src, static_cast<std::size_t>(width) * 3);
  }
  return bmp;
}

Bytes EncodeBmp(const Bitmap& bitmap) {
  const std::size_t stride = bitmap.Stride();
  const std::size_t imageSize = stride * static_cast<std::size_t>(bitmap.Height());
  MemoryStream s;
  s.WriteUInt8('B');
  s.WriteUInt8('M');
  s.WriteUInt32(static_cast<std::uint32_t>(54 + imageSize));
  s.WriteUInt32(0);
  s.WriteUInt32(54);
  s.WriteUInt32(40);
  s.WriteInt32(bitmap.Width());
  s.WriteInt32(bitmap.Height());
  s.WriteUInt16(1);
  s.WriteUInt16(24);
  s.WriteUInt32(0);
  s.WriteUInt32(static_cast<std::uint32_t>(imageSize));
  s.WriteInt32(0);  // resolution: none given
  s.WriteInt32(0);
  s.WriteUInt32(0);
  s.WriteUInt32(0);
  for (int y = bitmap.Height() - 1; y >= 0; --y) s.Write(bitmap.ScanLine(y), stride);
  return s.TakeData();
}

}  // namespace zodi
