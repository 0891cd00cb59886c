// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lesson pictures inside marked-up texts (lesson texts and glossary
// definitions): a user-defined item of type "img" whose identifier, a decimal
// integer, is the Id of one of the lesson's images.
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

class QPainter;

namespace zodi {

namespace designer {
class TLessonImages;
}
namespace html {
class TQzHtmlLabel2;
}

// The number an item identifier or a link target names: a decimal integer as
// the whole text (spaces around it allowed); nullopt otherwise.
std::optional<std::int32_t> DecimalId(const QString& text);

// Draws the item (type "img" in any letter case): the picture unscaled with its top-left corner at the
// rectangle's; "[Img.Falta]" there in Arial 7 points, red, when the lesson
// has no image with that Id or the identifier is no decimal integer. Items of
// other types draw nothing.
void DrawLessonImageItem(const designer::TLessonImages& images, QPainter& canvas, const QRect& rect,
                         const QString& itemID, const QString& itemType);
// The room the layout keeps for the item: the picture's size, so that the
// text flows around it; nothing for a missing picture or another type.
void SizeLessonImageItem(const designer::TLessonImages& images, const QString& itemID,
                         const QString& itemType, int& width, int& height);
// Both of the above as the label's user-defined item handlers. `images`
// must outlive the label.
void BindLessonImages(html::TQzHtmlLabel2& label, const designer::TLessonImages& images);

}  // namespace zodi
