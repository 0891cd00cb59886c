// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/ScreenStream.h"

#include <climits>
#include <cstdint>
#include <exception>

#include "base/LessonStream.h"

namespace zodi {

namespace {
// Smallest records, to refuse counts that the bytes left cannot hold before
// anything is allocated.
constexpr std::size_t kMinCursorRecord = 8;   // empty picture, value
constexpr std::size_t kMinZoneRecord = 44;    // kind, box, index, two empty texts, flag, two empty pictures
constexpr std::size_t kMinAdditionalCursor = 8;  // empty name, size 0

void CheckCount(std::int32_t n, std::size_t minRecord, const MemoryStream& s) { s.RequireCount(n, minRecord); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

TInteractiveScreen::TInteractiveScreen()
    : DefaultCursors(kStandardCursorValues.begin(), kStandardCursorValues.end()) {}

void TInteractiveScreen::Clear() {
  Background.Clear();
  Zones.clear();
}

TEPZona* TInteractiveScreen::GetZone(int index) const {
  if (index < 0 || index >= ZoneCount()) return nullptr;
  return Zones[static_cast<std::size_t>(index)].get();
}

std::string TInteractiveScreen::LoadFromStream(MemoryStream& s) {
  char magic[5] = {};
  SizeRead = false;
  if (s.Remaining() < sizeof magic) {
    s.Seek(s.Size());
    return kScreenFormatMessage;
  }
  s.Read(magic, sizeof magic);
  if (magic[0] != 'S' || magic[1] != 'C' || magic[2] != 'R') return kScreenFormatMessage;
  if (!IsDigit(magic[3]) || !IsDigit(magic[4])) return kScreenFormatMessage;
  Version = (magic[3] - '0') * 10 + (magic[4] - '0');
  BMPformat = false;

  std::vector<std::unique_ptr<TEPZona>> read;
  bool damaged = false;
  try {
    LoadBody(s, read);
  } catch (const std::exception&) {
    damaged = true;
  }
  // The zones read whole are kept, in stream order.
  if (!AddZones(read)) damaged = true;
  return damaged ? kScreenFormatMessage : std::string();
}

void TInteractiveScreen::LoadBody(MemoryStream& s, std::vector<std::unique_ptr<TEPZona>>& read) {
  const std::int32_t width = ReadInteger(s);
  const std::int32_t height = ReadInteger(s);
  Width = width;
  Height = height;
  SizeRead = true;
  Clear();

  DefaultCursors.assign(kStandardCursorValues.begin(), kStandardCursorValues.end());
  CursorPictures.clear();
  if (Version <= kLastCursorTableVersion) {
    const std::int32_t count = ReadInteger(s);
    CheckCount(count, kMinCursorRecord, s);
    for (std::int32_t i = 0; i < count; ++i) {
      Bitmap picture;
      ReadGraphic(s, picture);
      const std::int32_t value = ReadInteger(s);
      CursorPictures.push_back(std::move(picture));
      DefaultCursors.push_back(value);
    }
  }

  const std::int32_t zoneCount = ReadInteger(s);
  CheckCount(zoneCount, kMinZoneRecord, s);
  for (std::int32_t i = 0; i < zoneCount; ++i) {
    std::unique_ptr<TEPZona> zone;
    if (ReadInteger(s) != 0)
      zone = std::make_unique<TEPZonaMenu>();
    else
      zone = std::make_unique<TEPZona>();
    zone->LoadFromStream(s, Version);
    read.push_back(std::move(zone));
  }

  BMPformat = ReadGraphic(s, Background);

  AditionalCursors.clear();
  if (Version > kLastCursorTableVersion) {
    const std::int32_t count = ReadInteger(s);
    CheckCount(count, kMinAdditionalCursor, s);
    for (std::int32_t i = 0; i < count; ++i) {
      TAditionalCursor cursor;
      cursor.Name = ReadString(s);
      const std::int32_t size = ReadInteger(s);
      if (size < 0) throw EStreamError(kTruncatedDataMessage);
      cursor.Data = s.ReadBytes(static_cast<std::size_t>(size));  // checked against what is left
      AditionalCursors.push_back(std::move(cursor));
    }
  }
}

bool TInteractiveScreen::AddZones(std::vector<std::unique_ptr<TEPZona>>& read) {
  for (auto& zone : read) {
    if (ResolveCursor(zone->CursorIndex).kind == TCursorRef::None) return false;
    Zones.push_back(std::move(zone));
  }
  return true;
}

void TInteractiveScreen::SaveToStream(MemoryStream& s, bool asJpeg, int version) const {
  if (version < 0 || version > 99) {
    const bool table =
        AditionalCursors.empty() && (DefaultCursors.size() > kStandardCursorCount || !CursorPictures.empty());
    version = table ? kLastCursorTableVersion : kScreenStreamVersion;
  }
  const char magic[5] = {'S', 'C', 'R', static_cast<char>('0' + version / 10), static_cast<char>('0' + version % 10)};
  s.Write(magic, sizeof magic);
  WriteInteger(s, Width);
  WriteInteger(s, Height);
  if (version <= kLastCursorTableVersion) {
    const std::size_t count = DefaultCursors.size() > kStandardCursorCount
                                  ? DefaultCursors.size() - kStandardCursorCount
                                  : 0;
    WriteInteger(s, static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      // Pointer pictures stay native: their colours must come back exactly.
      WriteGraphic(s, i < CursorPictures.size() ? CursorPictures[i] : Bitmap(), false);
      WriteInteger(s, DefaultCursors[kStandardCursorCount + i]);
    }
  }
  WriteInteger(s, static_cast<std::int32_t>(Zones.size()));
  for (const auto& zone : Zones) {
    WriteInteger(s, zone->IsMenu() ? 1 : 0);
    zone->SaveToStream(s, asJpeg, version);
  }
  WriteGraphic(s, Background, asJpeg);
  if (version > kLastCursorTableVersion) {
    WriteInteger(s, static_cast<std::int32_t>(AditionalCursors.size()));
    for (const auto& cursor : AditionalCursors) {
      WriteString(s, cursor.Name);
      WriteInteger(s, static_cast<std::int32_t>(cursor.Data.size()));
      s.Write(cursor.Data);
    }
  }
}

int TInteractiveScreen::ZoneAt(int x, int y) const {
  for (std::size_t i = 0; i < Zones.size(); ++i) {
    const TEPZona& z = *Zones[i];
    const std::int64_t right = static_cast<std::int64_t>(z.Left) + z.Width();
    const std::int64_t bottom = static_cast<std::int64_t>(z.Top) + z.Height();
    if (x >= z.Left && x <= right && y >= z.Top && y <= bottom) return static_cast<int>(i);
  }
  return -1;
}

TCursorRef TInteractiveScreen::ResolveCursor(std::int32_t cursorIndex) const {
  TCursorRef r;
  if (cursorIndex < 0) return r;
  const auto i = static_cast<std::size_t>(cursorIndex);
  if (i < DefaultCursors.size()) {
    r.value = DefaultCursors[i];
    if (i < kStandardCursorCount) {
      r.kind = TCursorRef::Standard;
    } else {
      r.kind = TCursorRef::Stored;
      r.index = static_cast<int>(i - kStandardCursorCount);
    }
    return r;
  }
  const std::size_t j = i - DefaultCursors.size();
  if (j < AditionalCursors.size()) {
    r.kind = TCursorRef::Additional;
    r.index = static_cast<int>(j);
  }
  return r;
}

namespace {
bool ItemLeadsTo(const TLumDrawingPopupItemRecord& item, const AnsiString& name) {
  return item.OptionName == name || (item.SubPopup && item.SubPopup->ContainsOption(name));
}
}  // namespace

TLocateResult TInteractiveScreen::LocateOption(const AnsiString& name, int step) const {
  TLocateResult r;
  for (std::size_t i = 0; i < Zones.size() && r.ZoneIndex < 0; ++i) {
    const TEPZona& z = *Zones[i];
    if (z.OptionName == name) r.ZoneIndex = static_cast<int>(i);
    else if (z.IsMenu() && static_cast<const TEPZonaMenu&>(z).Popup->ContainsOption(name))
      r.ZoneIndex = static_cast<int>(i);
  }
  if (r.ZoneIndex < 0) return r;
  const TEPZona& zone = *Zones[static_cast<std::size_t>(r.ZoneIndex)];
  r.HasTarget = true;
  if (zone.OptionName == name) {
    r.Found = true;
    return r;
  }
  if (step < 1) {
    r.Hook = true;
    return r;
  }
  const TLumDrawingPopupRecord* popup = static_cast<const TEPZonaMenu&>(zone).Popup.get();
  for (int depth = 1; popup; ++depth) {
    int found = -1;
    for (std::size_t k = 0; k < popup->Items.size(); ++k)
      if (ItemLeadsTo(*popup->Items[k], name)) {
        found = static_cast<int>(k);
        break;
      }
    if (found < 0) break;
    r.ItemPath.push_back(found);
    const TLumDrawingPopupItemRecord& item = *popup->Items[static_cast<std::size_t>(found)];
    if (item.OptionName == name) {
      r.Found = true;
      return r;
    }
    if (depth >= step) {
      r.Hook = true;
      return r;
    }
    popup = item.SubPopup.get();
  }
  // Not reachable with consistent menus; nothing to point at.
  r.HasTarget = false;
  r.ItemPath.clear();
  return r;
}

const TLumDrawingPopupItemRecord* TInteractiveScreen::ItemOnPath(int zoneIndex, const std::vector<int>& path) const {
  const TEPZona* zone = GetZone(zoneIndex);
  if (!zone || !zone->IsMenu() || path.empty()) return nullptr;
  const TLumDrawingPopupRecord* popup = static_cast<const TEPZonaMenu*>(zone)->Popup.get();
  const TLumDrawingPopupItemRecord* item = nullptr;
  for (int k : path) {
    if (!popup || k < 0 || k >= popup->ItemCount()) return nullptr;
    item = popup->Items[static_cast<std::size_t>(k)].get();
    popup = item->SubPopup.get();
  }
  return item;
}

namespace {
// Stored positions and sizes are any 32-bit values: their sums saturate.
int Sum(std::int64_t a, std::int64_t b) {
  const std::int64_t v = a + b;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}
}  // namespace

TRectI TInteractiveScreen::TargetRect(const TLocateResult& r) const {
  const TEPZona* zone = GetZone(r.ZoneIndex);
  if (!r.HasTarget || !zone) return {};
  if (r.ItemPath.empty())
    return {zone->Left, zone->Top, Sum(zone->Left, zone->Width()), Sum(zone->Top, zone->Height())};
  const TLumDrawingPopupRecord* popup = static_cast<const TEPZonaMenu*>(zone)->Popup.get();
  for (std::size_t i = 0; i + 1 < r.ItemPath.size() && popup; ++i)
    popup = popup->Items[static_cast<std::size_t>(r.ItemPath[i])]->SubPopup.get();
  const TLumDrawingPopupItemRecord* item = ItemOnPath(r.ZoneIndex, r.ItemPath);
  if (!popup || !item) return {};
  const int left = Sum(item->Left, popup->Left);
  const int top = Sum(item->Top, popup->Top);
  return {left, top, Sum(left, item->Width), Sum(top, item->Height)};
}

Json TInteractiveScreen::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Version", Json(Version));
  j.Set("Width", Json(Width));
  j.Set("Height", Json(Height));
  j.Set("BMPformat", Json(BMPformat));
  j.Set("Background", PictureJson(Background));
  j.Set("DefaultCursorCount", Json(static_cast<int>(DefaultCursors.size())));
  Json zones = Json::MakeArray();
  for (const auto& z : Zones) zones.Push(z->ToJson());
  j.Set("Zones", std::move(zones));
  Json cursors = Json::MakeArray();
  for (const auto& c : AditionalCursors) {
    Json o = Json::MakeObject();
    o.Set("Name", Json::Ansi(c.Name));
    o.Set("Size", Json(static_cast<std::int64_t>(c.Data.size())));
    cursors.Push(std::move(o));
  }
  j.Set("AditionalCursors", std::move(cursors));
  return j;
}

bool PathLeadsTo(const TLumDrawingPopupRecord* open, const AnsiString& itemName, const AnsiString& target) {
  if (!open) return false;
  const TLumDrawingPopupItemRecord* item = open->FindItem(itemName);
  return item && item->SubPopup && item->SubPopup->ContainsOption(target);
}

}  // namespace zodi
