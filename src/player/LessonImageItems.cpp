// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/LessonImageItems.h"

#include <QPainter>

#include "lesson/LessonGlossary.h"
#include "minihtml/HtmlLabel.h"
#include "platform/Fonts.h"
#include "qtglue/QtBitmap.h"

namespace zodi {

namespace {

bool IsImageItem(const QString& itemType) {
  return itemType.compare(QLatin1String("img"), Qt::CaseInsensitive) == 0;
}

// The lesson's picture for the identifier, nullptr when there is none.
const Bitmap* FindPicture(const designer::TLessonImages& images, const QString& itemID) {
  const auto id = DecimalId(itemID);
  if (!id) return nullptr;
  const designer::TLessonImagesItem* item = images.FindById(*id);
  if (!item || item->Picture.Image.Empty()) return nullptr;  // none, or too large to decode
  return &item->Picture.Image;
}

}  // namespace

std::optional<std::int32_t> DecimalId(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

void DrawLessonImageItem(const designer::TLessonImages& images, QPainter& canvas, const QRect& rect,
                         const QString& itemID, const QString& itemType) {
  if (!IsImageItem(itemType)) return;
  if (const Bitmap* picture = FindPicture(images, itemID)) {
    canvas.drawImage(rect.topLeft(), BitmapView(*picture));
    return;
  }
  canvas.save();
  canvas.setFont(MakePointFont(QStringLiteral("Arial"), 7));
  canvas.setPen(QColor(255, 0, 0));
  canvas.drawText(QRect(rect.topLeft(), QSize(1000, 100)), Qt::AlignLeft | Qt::AlignTop,
                  QStringLiteral("[Img.Falta]"));
  canvas.restore();
}

void SizeLessonImageItem(const designer::TLessonImages& images, const QString& itemID,
                         const QString& itemType, int& width, int& height) {
  if (!IsImageItem(itemType)) return;
  if (const Bitmap* picture = FindPicture(images, itemID)) {
    width = picture->Width();
    height = picture->Height();
  }
}

void BindLessonImages(html::TQzHtmlLabel2& label, const designer::TLessonImages& images) {
  const designer::TLessonImages* list = &images;
  label.SetOnUserDefinedUpdate([list](const html::HtmlItem*, const QString& id, const QString& type, int& w,
                                      int& h, QString&, QString&,
                                      QString&) { SizeLessonImageItem(*list, id, type, w, h); });
  label.SetOnUserDefinedDraw([list](const html::HtmlItem*, const QString& id, const QString& type,
                                    QPainter& canvas, const QRect& rect, const QString&, const QString&,
                                    const QString&) { DrawLessonImageItem(*list, canvas, rect, id, type); });
}

}  // namespace zodi
