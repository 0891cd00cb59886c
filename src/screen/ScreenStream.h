// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interactive screen stream: a simulated application window stored as
// "SCR" and two version digits, its size, (up to version 21) a table of
// stored pointer shapes, its zones, its background and (after version 21) the
// cursor files of its additional pointer shapes. TInteractiveScreen holds one
// screen as data; the TInteractiveForm widget is built from it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/AnsiString.h"
#include "base/Bitmap.h"
#include "base/Json.h"
#include "base/MemoryStream.h"
#include "screen/Zones.h"

namespace zodi {

// The one message of a screen that cannot be read (UTF-8).
inline constexpr const char* kScreenFormatMessage = "El formato del archivo no es reconocido";
// The version that still carries the stored pointer-shape table.
inline constexpr int kLastCursorTableVersion = 21;

// The UI framework's standard pointer shapes, in the order of the screen's
// default cursor list (-22, four-way size, stands at 3 and at 20).
inline constexpr int kStandardCursorCount = 21;
inline constexpr std::array<std::int32_t, kStandardCursorCount> kStandardCursorValues = {
    -2, -3, -4, -22, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19, -20, -21, -22};

// An extra pointer shape stored with a screen: a cursor file's name and bytes.
struct TAditionalCursor {
  AnsiString Name;
  Bytes Data;
  std::int32_t CursorSlot = 0;  // the application cursor number given when registered
};

// Where a zone's cursor index leads.
struct TCursorRef {
  enum Kind { None, Standard, Stored, Additional } kind = None;
  std::int32_t value = 0;  // Standard and Stored: the pointer-shape value
  int index = -1;          // Stored: index into CursorPictures; Additional: into AditionalCursors
};

// What LocateOption found: the zone, and the path of item indices through
// its menu and sub-menus (empty for the zone itself). `Found` is true when
// the target is the option itself; otherwise the target is the menu title or
// item whose click advances the path (`Hook` true), or nothing.
struct TLocateResult {
  bool Found = false;
  bool HasTarget = false;
  bool Hook = false;
  int ZoneIndex = -1;
  std::vector<int> ItemPath;
};

struct TRectI {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRectI&) const = default;
};

class TInteractiveScreen {
 public:
  TInteractiveScreen();

  int Width = 0;
  int Height = 0;
  int Version = kScreenStreamVersion;  // of the stream read
  bool BMPformat = false;              // the background came in native form
  bool SizeRead = false;               // the last load got as far as the size
  Bitmap Background;
  // The 21 standard values, then (up to version 21) the stored shapes' values.
  std::vector<std::int32_t> DefaultCursors;
  // Pictures of the stored shapes (version 21 and below), in table order.
  std::vector<Bitmap> CursorPictures;
  std::vector<std::unique_ptr<TEPZona>> Zones;  // in stream order
  std::vector<TAditionalCursor> AditionalCursors;

  // Reads a screen from the current position. Returns an empty text when the
  // whole screen was read; otherwise kScreenFormatMessage, and the screen
  // keeps what was read up to the damage: its size, the zones read whole (up
  // to the first whose cursor index names no shape), the background and the
  // cursors read whole. Never raises for damaged data.
  std::string LoadFromStream(MemoryStream& s);
  // Writes "SCR27" and the stream; pictures as JPEG when `asJpeg`. A screen
  // that holds a stored pointer-shape table and no additional cursors is
  // written as version 21 with that table, so that its zones keep their
  // pointer shapes. `version` 0 to 99 writes that version instead, with the
  // fields that it gates (tools and tests write old screens so).
  void SaveToStream(MemoryStream& s, bool asJpeg, int version = -1) const;
  // Empties the background and frees the zones.
  void Clear();

  int ZoneCount() const { return static_cast<int>(Zones.size()); }
  TEPZona* GetZone(int index) const;
  // Index of the first zone holding (x, y), both edges inside; -1 when none.
  int ZoneAt(int x, int y) const;
  // The count of pointer shapes a cursor index can name.
  int CursorChoiceCount() const {
    return static_cast<int>(DefaultCursors.size() + AditionalCursors.size());
  }
  TCursorRef ResolveCursor(std::int32_t cursorIndex) const;

  // The search of LocateOption: where the learner acts next to reach the
  // option `name` at step `step`.
  TLocateResult LocateOption(const AnsiString& name, int step) const;
  // The rectangle of a located target: a zone's bounds relative to the
  // screen, an item's bounds shifted by its pop-up's stored position.
  TRectI TargetRect(const TLocateResult& r) const;
  // The item that an item path leads to, nullptr when the path is invalid.
  const TLumDrawingPopupItemRecord* ItemOnPath(int zoneIndex, const std::vector<int>& path) const;

  // {"Version", "Width", "Height", "BMPformat", "Background",
  // "DefaultCursorCount", "Zones", "AditionalCursors"}.
  Json ToJson() const;

 private:
  void LoadBody(MemoryStream& s, std::vector<std::unique_ptr<TEPZona>>& read);
  bool AddZones(std::vector<std::unique_ptr<TEPZona>>& read);
};

// True when the item named `itemName` of the open menu `open` has a sub-menu
// that holds the option `target`.
bool PathLeadsTo(const TLumDrawingPopupRecord* open, const AnsiString& itemName, const AnsiString& target);

}  // namespace zodi
