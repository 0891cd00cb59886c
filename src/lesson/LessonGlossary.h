// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson's glossary (terms with mini-HTML definitions) and its list of
// small pictures that texts show inline, both read from the lesson stream
// right after the scenes.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/AnsiString.h"
#include "base/Json.h"
#include "base/MemoryStream.h"
#include "lesson/Picture.h"

namespace zodi::designer {

class TLessonGlossaryItem {
 public:
  AnsiString Term;        // plain text
  AnsiString Definition;  // mini-HTML
  std::int32_t Id = -1;
};

class TLessonGlossary {
 public:
  // Clear, then: count G (ReadInteger), G entries of Id (ReadInteger), Term
  // and Definition (ReadString each). A count of 0 or less gives an empty
  // glossary; a count the remaining bytes cannot hold raises EStreamError.
  void LoadFromStream(MemoryStream& s);
  void SaveToStream(MemoryStream& s) const;

  TLessonGlossaryItem& Add(std::int32_t id, const AnsiString& term, const AnsiString& definition);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Callers keep the index within 0 to Count() - 1 (std::out_of_range
  // otherwise).
  TLessonGlossaryItem& GetItem(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const TLessonGlossaryItem& GetItem(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  // Position of that entry object, -1 when it is not in the list.
  int IndexOf(const TLessonGlossaryItem* item) const;
  // The first entry in list order with that Id, or nullptr.
  TLessonGlossaryItem* FindById(std::int32_t id) const;

  void Assign(const TLessonGlossary& source);
  Json ToJson() const;

 private:
  std::vector<std::unique_ptr<TLessonGlossaryItem>> items_;
};

class TLessonImagesItem {
 public:
  TPicture Picture;
  std::int32_t Id = -1;
};

// Picture kind codes of the image list: 0 BMP, 1 JPEG, 2 GIF.
int LessonImageKindCode(TGraphicKind kind);
TGraphicKind LessonImageKindFromCode(int code);

class TLessonImages {
 public:
  // Clear, then: count M (ReadInteger), M items of Id (ReadInteger), kind
  // (ReadByte), size N (ReadInteger) and N bytes of a picture file. A kind
  // other than 0, 1 or 2 leaves the picture empty (its bytes are skipped).
  void LoadFromStream(MemoryStream& s);
  void SaveToStream(MemoryStream& s) const;

  void Clear() {
    items_.clear();
    storedKinds_.clear();
  }
  int Count() const { return static_cast<int>(items_.size()); }
  // For 0 <= index < Count() the item there; for a larger index, new empty
  // items are appended until the list holds index + 1 and the last is
  // returned; nullptr for a negative index.
  TLessonImagesItem* GetItem(int index);
  // The first item in list order with that Id, or nullptr.
  TLessonImagesItem* FindById(std::int32_t id) const;

  void Assign(const TLessonImages& source);
  Json ToJson() const;

 private:
  std::vector<std::unique_ptr<TLessonImagesItem>> items_;
  // Kind bytes outside 0..2 as read, so that writing the list gives them back.
  std::vector<std::uint8_t> storedKinds_;
};

}  // namespace zodi::designer
