// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cursors.h"

#include <QPixmap>
#include <algorithm>
#include <map>

#include "base/CursorFile.h"

namespace zodi {

int CursorSlotCounter = 0;

namespace {

std::map<int, QCursor>& Table() {
  static std::map<int, QCursor> table;
  return table;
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

std::optional<QCursor> CursorFromFileImage(const Bytes& data) {
  const std::optional<CursorFileImage> file = ReadCursorFile(data);
  if (!file) return std::nullopt;
  QImage image;
  if (!file->Png.empty()) {
    image = QImage::fromData(file->Png.data(), static_cast<int>(file->Png.size()), "PNG")
                .convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.size() != QSize(file->Width, file->Height)) return std::nullopt;
  } else {
    image = QImage(file->Width, file->Height, QImage::Format_ARGB32);
    for (int y = 0; y < file->Height; ++y)
      std::copy_n(file->Pixels.data() + static_cast<std::size_t>(y) * file->Width, file->Width,
                  reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return QCursor(QPixmap::fromImage(image), file->HotSpotX, file->HotSpotY);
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
