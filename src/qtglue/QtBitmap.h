// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bitmap <-> QImage for the Qt layers. BitmapView is zero-copy: the QImage
// refers to the bitmap's bytes and must not outlive it.
#include <QImage>

#include "base/Bitmap.h"

namespace zodi {

inline QImage BitmapView(const Bitmap& b) {
  if (b.Empty()) return {};
  return QImage(b.Bits(), b.Width(), b.Height(), static_cast<qsizetype>(b.Stride()),
                QImage::Format_BGR888);
}

// A writable view: painting on it draws into the bitmap itself.
inline QImage BitmapPaintView(Bitmap& b) {
  if (b.Empty()) return {};
  return QImage(b.Bits(), b.Width(), b.Height(), static_cast<qsizetype>(b.Stride()),
                QImage::Format_BGR888);
}

inline QImage BitmapToImage(const Bitmap& b) { return BitmapView(b).copy(); }

// Hands the bitmap to a QImage without copying its pixels: they are freed
// with the last copy of the image.
inline QImage BitmapIntoImage(Bitmap&& b) {
  if (b.Empty()) return {};
  auto* owned = new Bitmap(std::move(b));
  return QImage(owned->Bits(), owned->Width(), owned->Height(), static_cast<qsizetype>(owned->Stride()),
                QImage::Format_BGR888, [](void* p) { delete static_cast<Bitmap*>(p); }, owned);
}

inline Bitmap ImageToBitmap(const QImage& image) {
  Bitmap b;
  if (image.isNull()) return b;
  const QImage src = image.convertToFormat(QImage::Format_BGR888);
  b.SetSize(src.width(), src.height());
  const auto rowBytes = static_cast<size_t>(src.width()) * 3;
  for (int y = 0; y < src.height(); ++y)
    std::copy_n(src.constScanLine(y), rowBytes, b.ScanLine(y));
  return b;
}

}  // namespace zodi
