// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reactive parts of an interactive screen: zones (TEPZona), menu zones
// (TEPZonaMenu) and the records of their drawn menus. These are data objects:
// the screen widget shows a picture control in place of each zone and builds
// the drawn menu widgets from the pop-up records.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/AnsiString.h"
#include "base/Bitmap.h"
#include "base/Json.h"
#include "base/MemoryStream.h"
#include "screen/SelectionBox.h"

namespace zodi {

class TLumDrawingPopupRecord;

// The version of the screen streams that the writers produce by default.
inline constexpr int kScreenStreamVersion = 27;
// Nested sub-menus deeper than this are refused as damaged data.
inline constexpr int kMaxMenuDepth = 16;

// One item of a drawn menu. Record: separator flag (non-zero: a separator,
// no picture; 0: a normal item followed by its lit picture), Width, Height,
// Top, OptionName, sub-menu flag (exactly 1: a pop-up record follows).
class TLumDrawingPopupItemRecord {
 public:
  TLumDrawingPopupItemRecord();
  ~TLumDrawingPopupItemRecord();

  int Left = 0;  // always 0
  int Top = 0;
  int Width = 0;
  int Height = 20;
  Bitmap Picture;  // the item lit
  std::unique_ptr<TLumDrawingPopupRecord> SubPopup;
  bool IsSeparator = false;
  AnsiString OptionName;

  // `depth` is the depth of the pop-up that holds this item (1 for a top menu).
  void LoadFromStream(MemoryStream& s, int depth);
  void SaveToStream(MemoryStream& s, bool asJpeg) const;
  void Assign(const TLumDrawingPopupItemRecord& source);
  Json ToJson() const;
};

// A drawn menu. Record: Left, Top (relative to the screen), Height, Width,
// ItemHeight, SeparatorHeight, TopMargin, the menu picture, item count N,
// N item records.
class TLumDrawingPopupRecord {
 public:
  int Left = -1;
  int Top = -1;
  int Width = 0;
  int Height = 0;
  int ItemHeight = 20;
  int SeparatorHeight = 5;
  int TopMargin = 0;
  Bitmap MenuPicture;
  std::vector<std::unique_ptr<TLumDrawingPopupItemRecord>> Items;  // top to bottom

  int ItemCount() const { return static_cast<int>(Items.size()); }
  // The item at `index`, creating the missing ones up to it; nullptr for a
  // negative index or one beyond kMaxItems.
  TLumDrawingPopupItemRecord* GetItem(int index);
  static constexpr int kMaxItems = 4096;

  // The first direct item named `name` exactly, or nullptr.
  const TLumDrawingPopupItemRecord* FindItem(const AnsiString& name) const;
  int FindItemIndex(const AnsiString& name) const;
  // A direct item named `name`, or (depth first, in item order) an item's
  // sub-menu holding it.
  bool ContainsOption(const AnsiString& name) const;
  // Index of the item whose band holds the vertical position `y` of the menu
  // picture, -1 when none. Bands run from TopMargin down, SeparatorHeight or
  // ItemHeight each, both ends included; on a shared row the later item wins.
  int ItemAt(int y) const;

  // `depth` 1 for a top menu; deeper than kMaxMenuDepth raises EStreamError.
  void LoadFromStream(MemoryStream& s, int depth = 1);
  void SaveToStream(MemoryStream& s, bool asJpeg) const;
  void Assign(const TLumDrawingPopupRecord& source);
  Json ToJson() const;
};

class TEPZona : public TLumSelectionBox {
 public:
  std::int32_t CursorIndex = 0;  // into the screen's pointer shapes
  Bitmap NormalPicture;          // lit
  Bitmap PressedPicture;         // pressed (menu zone: its menu open)
  AnsiString OptionName;         // reported when the zone is clicked
  bool PressEffect = true;
  AnsiString Hint;

  virtual bool IsMenu() const { return false; }
  virtual const char* ClassName() const { return "TEPZona"; }

  // Record: selection box, CursorIndex, OptionName, hint, PressEffect
  // (integer, true exactly when 1), NormalPicture, PressedPicture.
  using TLumSelectionBox::SaveToStream;
  void LoadFromStream(MemoryStream& s, int version) override;
  // `version` is the screen version written (it gates ContextMenu).
  virtual void SaveToStream(MemoryStream& s, bool asJpeg, int version = kScreenStreamVersion) const;
  // Deep copy of the zone part (and, between menu zones, of the menu).
  virtual void Assign(const TEPZona& source);
  // A new zone of the same class holding a deep copy.
  std::unique_ptr<TEPZona> Clone() const;
  virtual Json ToJson() const;

 protected:
  void SaveZone(MemoryStream& s, bool asJpeg) const;
};

class TEPZonaMenu : public TEPZona {
 public:
  TEPZonaMenu();
  std::unique_ptr<TLumDrawingPopupRecord> Popup;  // never null
  bool ContextMenu = false;  // opens by a right click instead of hover and click

  bool IsMenu() const override { return true; }
  const char* ClassName() const override { return "TEPZonaMenu"; }

  // The zone record, the pop-up record, then ContextMenu (boolean) when the
  // screen's version is above 18. The writer writes the boolean for every
  // version above 18 (always, for the default version 27).
  void LoadFromStream(MemoryStream& s, int version) override;
  void SaveToStream(MemoryStream& s, bool asJpeg, int version = kScreenStreamVersion) const override;
  void Assign(const TEPZona& source) override;
  Json ToJson() const override;
};

// A picture as the inspection prints it: null or {"Width", "Height"}.
Json PictureJson(const Bitmap& b);

}  // namespace zodi
