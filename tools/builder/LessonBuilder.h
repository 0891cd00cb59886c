// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lesson documents from their descriptions: scenes, placements, resources of
// the eight kinds, interactivities of the twelve kinds, glossary, images,
// logo and screen mode.
#include <QString>
#include <memory>
#include <string>
#include <vector>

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

// A fresh object of the class that `classNode` names: `create(code)` makes
// the object of each code from `first` on, until it makes none. Fails with
// the names it knows: "<what> desconocida; se esperaba A, B o C".
template <class Create>
auto CreateNamed(const Node& classNode, int first, Create create, const std::string& what) {
  const QString name = classNode.AsQString();
  std::vector<std::string> known;
  for (int code = first;; ++code) {
    auto object = create(code);
    if (!object) break;
    if (name == QLatin1String(object->ClassName())) return object;
    known.emplace_back(object->ClassName());
  }
  classNode.Fail(what + " desconocida; se esperaba " + OneOf(known));
}

// Calls the reader of one kind with the object as that kind.
template <class Kind, class Base>
void BuildAs(void (*read)(const Node&, Kind&), const Node& n, Base& object) {
  read(n, static_cast<Kind&>(object));
}

// An interactive screen's stream from a "Screen" description (see
// ScreenBuilder.cpp).
Bytes BuildScreenStream(const Node& screen, int* width, int* height);

}  // namespace zodi::builder
