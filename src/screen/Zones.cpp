// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/Zones.h"

#include "base/LessonStream.h"

namespace zodi {

namespace {
// The smallest item record: a separator without sub-menu.
constexpr std::size_t kMinItemRecord = 24;
}  // namespace

Json PictureJson(const Bitmap& b) {
  if (b.Empty()) return Json();
  Json j = Json::MakeObject();
  j.Set("Width", Json(b.Width()));
  j.Set("Height", Json(b.Height()));
  return j;
}

// ------------------------------------------------ TLumDrawingPopupItemRecord

TLumDrawingPopupItemRecord::TLumDrawingPopupItemRecord() = default;
TLumDrawingPopupItemRecord::~TLumDrawingPopupItemRecord() = default;

void TLumDrawingPopupItemRecord::LoadFromStream(MemoryStream& s, int depth) {
  IsSeparator = ReadInteger(s) != 0;
  if (IsSeparator)
    Picture.Clear();
  else
    ReadGraphic(s, Picture);
  Width = ReadInteger(s);
  Height = ReadInteger(s);
  Top = ReadInteger(s);
  Left = 0;
  OptionName = ReadString(s);
  SubPopup.reset();
  if (ReadInteger(s) == 1) {
    auto sub = std::make_unique<TLumDrawingPopupRecord>();
    SubPopup = std::move(sub);
    SubPopup->LoadFromStream(s, depth + 1);
  }
}

void TLumDrawingPopupItemRecord::SaveToStream(MemoryStream& s, bool asJpeg) const {
  WriteInteger(s, IsSeparator ? 1 : 0);
  if (!IsSeparator) WriteGraphic(s, Picture, asJpeg);
  WriteInteger(s, Width);
  WriteInteger(s, Height);
  WriteInteger(s, Top);
  WriteString(s, OptionName);
  WriteInteger(s, SubPopup ? 1 : 0);
  if (SubPopup) SubPopup->SaveToStream(s, asJpeg);
}

void TLumDrawingPopupItemRecord::Assign(const TLumDrawingPopupItemRecord& source) {
  if (&source == this) return;
  Left = source.Left;
  Top = source.Top;
  Height = source.Height;
  Width = source.Width;
  Picture = source.Picture;
  IsSeparator = source.IsSeparator;
  OptionName = source.OptionName;
  if (!source.SubPopup) {
    SubPopup.reset();
  } else {
    if (!SubPopup) SubPopup = std::make_unique<TLumDrawingPopupRecord>();
    SubPopup->Assign(*source.SubPopup);
  }
}

Json TLumDrawingPopupItemRecord::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("IsSeparator", Json(IsSeparator));
  j.Set("Width", Json(Width));
  j.Set("Height", Json(Height));
  j.Set("Top", Json(Top));
  j.Set("OptionName", Json::Ansi(OptionName));
  j.Set("Picture", PictureJson(Picture));
  j.Set("SubPopup", SubPopup ? SubPopup->ToJson() : Json());
  return j;
}

// ---------------------------------------------------- TLumDrawingPopupRecord

TLumDrawingPopupItemRecord* TLumDrawingPopupRecord::GetItem(int index) {
  if (index < 0 || index >= kMaxItems) return nullptr;
  while (static_cast<int>(Items.size()) <= index) {
    auto item = std::make_unique<TLumDrawingPopupItemRecord>();
    item->Height = ItemHeight;
    Items.push_back(std::move(item));
  }
  return Items[static_cast<std::size_t>(index)].get();
}

int TLumDrawingPopupRecord::FindItemIndex(const AnsiString& name) const {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i]->OptionName == name) return static_cast<int>(i);
  return -1;
}

const TLumDrawingPopupItemRecord* TLumDrawingPopupRecord::FindItem(const AnsiString& name) const {
  const int i = FindItemIndex(name);
  return i < 0 ? nullptr : Items[static_cast<std::size_t>(i)].get();
}

bool TLumDrawingPopupRecord::ContainsOption(const AnsiString& name) const {
  if (FindItemIndex(name) >= 0) return true;
  for (const auto& item : Items)
    if (item->SubPopup && item->SubPopup->ContainsOption(name)) return true;
  return false;
}

int TLumDrawingPopupRecord::ItemAt(int y) const {
  std::int64_t pos = TopMargin;
  int found = -1;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    const std::int64_t end = pos + (Items[i]->IsSeparator ? SeparatorHeight : ItemHeight) - 2;
    if (y >= pos && y <= end) found = static_cast<int>(i);
    pos = end;
  }
  return found;
}

void TLumDrawingPopupRecord::LoadFromStream(MemoryStream& s, int depth) {
  if (depth > kMaxMenuDepth) throw EStreamError("Submenús anidados demasiado profundos.");
  Left = ReadInteger(s);
  Top = ReadInteger(s);
  Height = ReadInteger(s);
  Width = ReadInteger(s);
  ItemHeight = ReadInteger(s);
  SeparatorHeight = ReadInteger(s);
  TopMargin = ReadInteger(s);
  ReadGraphic(s, MenuPicture);
  const std::int32_t n = ReadInteger(s);
  Items.clear();
  if (n <= 0) return;
  if (n > kMaxItems) throw EStreamError(kTruncatedDataMessage);
  s.RequireCount(n, kMinItemRecord);
  for (int i = 0; i < n; ++i) GetItem(i)->LoadFromStream(s, depth);
}

void TLumDrawingPopupRecord::SaveToStream(MemoryStream& s, bool asJpeg) const {
  WriteInteger(s, Left);
  WriteInteger(s, Top);
  WriteInteger(s, Height);
  WriteInteger(s, Width);
  WriteInteger(s, ItemHeight);
  WriteInteger(s, SeparatorHeight);
  WriteInteger(s, TopMargin);
  WriteGraphic(s, MenuPicture, asJpeg);
  WriteInteger(s, static_cast<std::int32_t>(Items.size()));
  for (const auto& item : Items) item->SaveToStream(s, asJpeg);
}

void TLumDrawingPopupRecord::Assign(const TLumDrawingPopupRecord& source) {
  if (&source == this) return;
  ItemHeight = source.ItemHeight;
  SeparatorHeight = source.SeparatorHeight;
  TopMargin = source.TopMargin;
  Left = source.Left;
  Top = source.Top;
  Height = source.Height;
  Width = source.Width;
  MenuPicture = source.MenuPicture;
  Items.clear();
  for (std::size_t i = 0; i < source.Items.size(); ++i) {
    auto item = std::make_unique<TLumDrawingPopupItemRecord>();
    item->Assign(*source.Items[i]);
    Items.push_back(std::move(item));
  }
}

Json TLumDrawingPopupRecord::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Left", Json(Left));
  j.Set("Top", Json(Top));
  j.Set("Width", Json(Width));
  j.Set("Height", Json(Height));
  j.Set("ItemHeight", Json(ItemHeight));
  j.Set("SeparatorHeight", Json(SeparatorHeight));
  j.Set("TopMargin", Json(TopMargin));
  j.Set("MenuPicture", PictureJson(MenuPicture));
  Json items = Json::MakeArray();
  for (const auto& item : Items) items.Push(item->ToJson());
  j.Set("Items", std::move(items));
  return j;
}

// ------------------------------------------------------------------ TEPZona

void TEPZona::LoadFromStream(MemoryStream& s, int version) {
  TLumSelectionBox::LoadFromStream(s, version);
  CursorIndex = ReadInteger(s);
  OptionName = ReadString(s);
  Hint = ReadString(s);
  PressEffect = ReadInteger(s) == 1;
  ReadGraphic(s, NormalPicture);
  ReadGraphic(s, PressedPicture);
}

void TEPZona::SaveZone(MemoryStream& s, bool asJpeg) const {
  TLumSelectionBox::SaveToStream(s);
  WriteInteger(s, CursorIndex);
  WriteString(s, OptionName);
  WriteString(s, Hint);
  WriteInteger(s, PressEffect ? 1 : 0);
  WriteGraphic(s, NormalPicture, asJpeg);
  WriteGraphic(s, PressedPicture, asJpeg);
}

void TEPZona::SaveToStream(MemoryStream& s, bool asJpeg, int /*version*/) const { SaveZone(s, asJpeg); }

void TEPZona::Assign(const TEPZona& source) {
  if (&source == this) return;
  AssignBox(source);
  NormalPicture = source.NormalPicture;
  PressedPicture = source.PressedPicture;
  OptionName = source.OptionName;
  Hint = source.Hint;
  CursorIndex = source.CursorIndex;
  PressEffect = source.PressEffect;
}

std::unique_ptr<TEPZona> TEPZona::Clone() const {
  std::unique_ptr<TEPZona> copy;
  if (IsMenu())
    copy = std::make_unique<TEPZonaMenu>();
  else
    copy = std::make_unique<TEPZona>();
  copy->Assign(*this);
  return copy;
}

Json TEPZona::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Class", Json(ClassName()));
  j.Set("Left", Json(Left));
  j.Set("Top", Json(Top));
  j.Set("Width", Json(Width()));
  j.Set("Height", Json(Height()));
  j.Set("CursorIndex", Json(CursorIndex));
  j.Set("OptionName", Json::Ansi(OptionName));
  j.Set("Hint", Json::Ansi(Hint));
  j.Set("PressEffect", Json(PressEffect));
  j.Set("NormalPicture", PictureJson(NormalPicture));
  j.Set("PressedPicture", PictureJson(PressedPicture));
  return j;
}

// -------------------------------------------------------------- TEPZonaMenu

TEPZonaMenu::TEPZonaMenu() : Popup(std::make_unique<TLumDrawingPopupRecord>()) {}

void TEPZonaMenu::LoadFromStream(MemoryStream& s, int version) {
  TEPZona::LoadFromStream(s, version);
  Popup->LoadFromStream(s, 1);
  ContextMenu = version > 18 ? ReadBoolean(s) : false;
}

void TEPZonaMenu::SaveToStream(MemoryStream& s, bool asJpeg, int version) const {
  SaveZone(s, asJpeg);
  Popup->SaveToStream(s, asJpeg);
  if (version > 18) WriteBoolean(s, ContextMenu);
}

void TEPZonaMenu::Assign(const TEPZona& source) {
  if (&source == this) return;
  TEPZona::Assign(source);
  if (auto* m = dynamic_cast<const TEPZonaMenu*>(&source)) {
    Popup->Assign(*m->Popup);
    ContextMenu = m->ContextMenu;
  }
}

Json TEPZonaMenu::ToJson() const {
  Json j = TEPZona::ToJson();
  j.Set("ContextMenu", Json(ContextMenu));
  j.Set("Popup", Popup->ToJson());
  return j;
}

}  // namespace zodi
