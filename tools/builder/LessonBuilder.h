#pragma once
// Lesson documents from their descriptions: scenes, placements, resources of
// the eight kinds, interactivities of the twelve kinds, glossary, images,
// logo and screen mode.
#include <memory>

#include "DescriptionNode.h"
#include "base/Bitmap.h"
#include "lesson/LessonDocument.h"

namespace zodi {
class TInteractivity;
class TFuente;
}

namespace zodi::builder {

std::unique_ptr<designer::TLeccion> BuildLesson(const Node& lesson);
std::unique_ptr<TInteractivity> BuildInteractivity(const Node& interactivity);

// Pictures named in a description: JPEG, BMP or GIF files.
designer::TGraphicKind PictureKindOf(const Node& where, const Bytes& bytes);
Bitmap ReadPicture(const Node& file);
// The file as a JPEG file image: JPEG files are taken byte for byte, others
// are converted.
Bytes ReadPictureAsJpeg(const Node& file);

void ReadFont(const Node& font, TFuente& into);

// An interactive screen's stream from a "Screen" description (see
// ScreenBuilder.cpp).
Bytes BuildScreenStream(const Node& screen, int* width, int* height);

}  // namespace zodi::builder
