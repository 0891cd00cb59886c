#include "platform/Cursors.h"

#include <QPixmap>
#include <map>

namespace zodi {

int CursorSlotCounter = 0;

namespace {

std::map<int, QCursor>& Table() {
  static std::map<int, QCursor> table;
  return table;
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr int kMaxCursorSide = 256;

std::optional<QImage> DecodeDib(const std::uint8_t* p, std::size_t n) {
  if (n < 40) return std::nullopt;
  const std::uint32_t headerSize = U32(p);
  if (headerSize < 40 || headerSize > n) return std::nullopt;
  const auto width = static_cast<std::int32_t>(U32(p + 4));
  const auto doubled = static_cast<std::int32_t>(U32(p + 8));
  const int bpp = U16(p + 14);
  const std::uint32_t compression = U32(p + 16);
  const std::uint32_t colorsUsed = U32(p + 32);
  if (width <= 0 || width > kMaxCursorSide || doubled <= 0 || doubled > 2 * kMaxCursorSide) return std::nullopt;
  if (compression != 0 && !(compression == 3 && bpp == 32)) return std::nullopt;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
  const int height = doubled / 2 > 0 ? doubled / 2 : doubled;
  std::size_t pos = headerSize;
  if (compression == 3 && headerSize == 40) pos += 12;  // bit field masks after a short header

  std::uint32_t palette[256] = {};
  if (bpp <= 8) {
    std::size_t count = colorsUsed ? colorsUsed : (1u << bpp);
    if (count > 256) return std::nullopt;
    if (pos + count * 4 > n) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) palette[i] = U32(p + pos + i * 4) & 0xFFFFFFu;
    pos += count * 4;
  }
  const std::size_t xorStride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  const std::size_t andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t xorSize = xorStride * static_cast<std::size_t>(height);
  if (pos + xorSize > n) return std::nullopt;
  const std::uint8_t* xorBits = p + pos;
  const bool hasMask = pos + xorSize + andStride * static_cast<std::size_t>(height) <= n;
  const std::uint8_t* andBits = hasMask ? p + pos + xorSize : nullptr;

  QImage image(width, height, QImage::Format_ARGB32);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = xorBits + static_cast<std::size_t>(height - 1 - y) * xorStride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      std::uint32_t bgra = 0;
      switch (bpp) {
        case 1: bgra = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: bgra = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
        case 8: bgra = palette[row[x]]; break;
        case 24: bgra = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16); break;
        case 32: bgra = U32(row + x * 4); break;
      }
      if (bpp == 32 && (bgra >> 24) != 0) anyAlpha = true;
      out[x] = bgra;  // 0xAARRGGBB: the same byte order as a DIB's blue, green, red, alpha
    }
  }
  // Alpha: the 32-bit pixels' own when they carry any, otherwise the mask.
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    const std::uint8_t* mask = andBits ? andBits + static_cast<std::size_t>(height - 1 - y) * andStride : nullptr;
    for (int x = 0; x < width; ++x) {
      if (bpp == 32 && anyAlpha) continue;
      const bool transparent = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
      const QRgb c = out[x] & 0xFFFFFFu;
      if (!transparent)
        out[x] = c | 0xFF000000u;
      else
        out[x] = c ? 0xFF000000u : 0u;  // an inverting pixel shows black
    }
  }
  return image;
}

}  // namespace

bool IsStandardCursor(int number) { return number >= -22 && number <= 0; }

Qt::CursorShape StandardCursorShape(int number) {
  switch (number) {
    case -1: return Qt::BlankCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -5:
    case -22: return Qt::SizeAllCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11: return Qt::WaitCursor;
    case -12: return Qt::DragMoveCursor;
    case -13: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -16: return Qt::DragCopyCursor;
    case -17: return Qt::WaitCursor;
    case -18: return Qt::ForbiddenCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;  // 0 default, -2 arrow
  }
}

QCursor CursorFor(int number) {
  if (IsStandardCursor(number)) return QCursor(StandardCursorShape(number));
  const auto it = Table().find(number);
  if (it != Table().end()) return it->second;
  return QCursor(Qt::ArrowCursor);
}

void SetApplicationCursor(int number, const QCursor& cursor) { Table()[number] = cursor; }
bool HasApplicationCursor(int number) { return Table().count(number) != 0; }
void ClearApplicationCursors() { Table().clear(); }

int RegisterApplicationCursor(const std::optional<QCursor>& cursor) {
  ++CursorSlotCounter;
  SetApplicationCursor(CursorSlotCounter, cursor ? *cursor : QCursor(Qt::ArrowCursor));
  return CursorSlotCounter;
}

std::optional<CursorImage> DecodeCursorFile(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 6) return std::nullopt;
  const int type = U16(data + 2);
  const int count = U16(data + 4);
  if (U16(data) != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
  if (6 + static_cast<std::size_t>(count) * 16 > size) return std::nullopt;
  // The entry closest to 32 x 32, the first on a tie.
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = data + 6 + i * 16;
    const int w = e[0] ? e[0] : 256;
    const int distance = w > 32 ? w - 32 : 32 - w;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  const std::uint8_t* e = data + 6 + best * 16;
  const std::uint32_t bytes = U32(e + 8);
  const std::uint32_t offset = U32(e + 12);
  if (offset > size || bytes > size - offset || bytes == 0) return std::nullopt;
  const std::uint8_t* image = data + offset;
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  CursorImage out;
  if (bytes >= 8 && std::equal(kPng, kPng + 8, image)) {
    out.image = QImage::fromData(image, static_cast<int>(bytes), "PNG").convertToFormat(QImage::Format_ARGB32);
    if (out.image.isNull() || out.image.width() > kMaxCursorSide || out.image.height() > kMaxCursorSide)
      return std::nullopt;
  } else {
    std::optional<QImage> dib = DecodeDib(image, bytes);
    if (!dib) return std::nullopt;
    out.image = std::move(*dib);
  }
  if (type == 2)
    out.hotSpot = QPoint(U16(e + 4), U16(e + 6));
  else
    out.hotSpot = QPoint(out.image.width() / 2, out.image.height() / 2);
  if (out.hotSpot.x() >= out.image.width() || out.hotSpot.y() >= out.image.height())
    out.hotSpot = QPoint(0, 0);
  return out;
}

std::optional<QCursor> CursorFromFileImage(const Bytes& data) {
  const std::optional<CursorImage> image = DecodeCursorFile(data);
  if (!image) return std::nullopt;
  return QCursor(QPixmap::fromImage(image->image), image->hotSpot.x(), image->hotSpot.y());
}

QCursor CursorFromPicture(const QImage& picture, QPoint hotSpot) {
  if (picture.isNull()) return QCursor(Qt::ArrowCursor);
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1) & 0xFFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFFu) == key) row[x] = 0;
  }
  return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

}  // namespace zodi
