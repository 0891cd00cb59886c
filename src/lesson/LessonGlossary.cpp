// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/LessonGlossary.h"

#include "base/LessonStream.h"

namespace zodi::designer {

namespace {
// Smallest records: a glossary entry is an integer and two empty texts, an
// image an integer, a kind byte and a size.
constexpr std::size_t kMinGlossaryEntry = 12;
constexpr std::size_t kMinImageItem = 9;

std::size_t CheckedCount(const MemoryStream& s, std::int32_t count, std::size_t minRecord) {
  return s.RequireCount(count, minRecord);
}
}  // namespace

// ---------------------------------------------------------- TLessonGlossary

void TLessonGlossary::LoadFromStream(MemoryStream& s) {
  Clear();
  const std::size_t count = CheckedCount(s, ReadInteger(s), kMinGlossaryEntry);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t id = ReadInteger(s);
    AnsiString term = ReadString(s);
    AnsiString definition = ReadString(s);
    Add(id, term, definition);
  }
}

void TLessonGlossary::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, Count());
  for (const auto& item : items_) {
    WriteInteger(s, item->Id);
    WriteString(s, item->Term);
    WriteString(s, item->Definition);
  }
}

TLessonGlossaryItem& TLessonGlossary::Add(std::int32_t id, const AnsiString& term, const AnsiString& definition) {
  auto item = std::make_unique<TLessonGlossaryItem>();
  item->Id = id;
  item->Term = term;
  item->Definition = definition;
  items_.push_back(std::move(item));
  return *items_.back();
}

int TLessonGlossary::IndexOf(const TLessonGlossaryItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

TLessonGlossaryItem* TLessonGlossary::FindById(std::int32_t id) const {
  for (const auto& item : items_)
    if (item->Id == id) return item.get();
  return nullptr;
}

void TLessonGlossary::Assign(const TLessonGlossary& source) {
  if (&source == this) return;
  Clear();
  for (const auto& item : source.items_) Add(item->Id, item->Term, item->Definition);
}

Json TLessonGlossary::ToJson() const {
  Json a = Json::MakeArray();
  for (const auto& item : items_) {
    Json j = Json::MakeObject();
    j.Set("Id", Json(item->Id));
    j.Set("Term", Json::Ansi(item->Term));
    j.Set("Definition", Json::Ansi(item->Definition));
    a.Push(std::move(j));
  }
  return a;
}

// ------------------------------------------------------------ TLessonImages

int LessonImageKindCode(TGraphicKind kind) {
  switch (kind) {
    case TGraphicKind::Bmp: return 0;
    case TGraphicKind::Jpeg: return 1;
    case TGraphicKind::Gif: return 2;
    case TGraphicKind::None: break;
  }
  return 255;
}

TGraphicKind LessonImageKindFromCode(int code) {
  switch (code) {
    case 0: return TGraphicKind::Bmp;
    case 1: return TGraphicKind::Jpeg;
    case 2: return TGraphicKind::Gif;
    default: return TGraphicKind::None;
  }
}

void TLessonImages::LoadFromStream(MemoryStream& s) {
  Clear();
  const std::size_t count = CheckedCount(s, ReadInteger(s), kMinImageItem);
  for (std::size_t i = 0; i < count; ++i) {
    TLessonImagesItem* item = GetItem(static_cast<int>(i));
    item->Id = ReadInteger(s);
    const std::uint8_t kind = ReadByte(s);
    storedKinds_[i] = kind;
    item->Picture.Clear();
    const std::int32_t n = ReadInteger(s);
    Bytes bytes;
    if (n > 0) bytes = s.ReadBytes(static_cast<std::size_t>(n));  // checked against what is left
    const TGraphicKind graphic = LessonImageKindFromCode(kind);
    if (graphic != TGraphicKind::None) {
      item->Picture.LoadFromBytes(graphic, std::move(bytes));
    } else {
      item->Picture.FileImage = std::move(bytes);  // kept, not decoded
    }
  }
}

void TLessonImages::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, Count());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TLessonImagesItem& item = *items_[i];
    WriteInteger(s, item.Id);
    const Bytes bytes = item.Picture.SaveToBytes();
    const int kind = item.Picture.Kind == TGraphicKind::None ? storedKinds_[i]
                                                             : LessonImageKindCode(item.Picture.SavedKind());
    WriteByte(s, kind);
    WriteInteger(s, static_cast<std::int32_t>(bytes.size()));
    s.Write(bytes);
  }
}

TLessonImagesItem* TLessonImages::GetItem(int index) {
  if (index < 0) return nullptr;
  while (items_.size() <= static_cast<std::size_t>(index)) {
    items_.push_back(std::make_unique<TLessonImagesItem>());
    storedKinds_.push_back(255);
  }
  return items_[static_cast<std::size_t>(index)].get();
}

TLessonImagesItem* TLessonImages::FindById(std::int32_t id) const {
  for (const auto& item : items_)
    if (item->Id == id) return item.get();
  return nullptr;
}

void TLessonImages::Assign(const TLessonImages& source) {
  if (&source == this) return;
  Clear();
  for (const auto& item : source.items_) items_.push_back(std::make_unique<TLessonImagesItem>(*item));
  storedKinds_ = source.storedKinds_;
}

Json TLessonImages::ToJson() const {
  Json a = Json::MakeArray();
  for (const auto& item : items_) {
    Json j = Json::MakeObject();
    j.Set("Id", Json(item->Id));
    j.Set("Picture", item->Picture.ToJson());
    a.Push(std::move(j));
  }
  return a;
}

}  // namespace zodi::designer
