// SPDX-License-Identifier: GPL-3.0-or-later
// Interactive screens from their descriptions: background, zones, menu zones
// with their drawn menus and sub-menus, and additional pointer shapes.
#include <QFileInfo>

#include "LessonBuilder.h"
#include "screen/Zones.h"
#include "screen/ScreenStream.h"

namespace zodi::builder {

namespace {

// Pictures of zones and menus: a file, or absent for none.
Bitmap OptionalPicture(const Node& owner, const char* key) {
  return owner.Has(key) ? ReadPicture(owner.Get(key)) : Bitmap();
}

void ReadPopup(const Node& n, TLumDrawingPopupRecord& popup, int depth);

void ReadItem(const Node& n, TLumDrawingPopupRecord& popup, TLumDrawingPopupItemRecord& item, int& top, int depth) {
  n.RequireObject();
  item.IsSeparator = n.Bool("IsSeparator", item.IsSeparator);
  const int band = item.IsSeparator ? popup.SeparatorHeight : popup.ItemHeight;
  item.Top = n.Int32("Top", top);
  item.Width = n.Int32("Width", popup.Width);
  item.Height = n.Int32("Height", band);
  item.OptionName = n.Text("OptionName");
  if (item.IsSeparator && n.Has("Picture")) n.Get("Picture").Fail("un separador no lleva imagen");
  item.Picture = OptionalPicture(n, "Picture");
  if (n.Has("SubPopup")) {
    if (depth >= kMaxMenuDepth) n.Get("SubPopup").Fail("demasiados niveles de submenús");
    item.SubPopup = std::make_unique<TLumDrawingPopupRecord>();
    ReadPopup(n.Get("SubPopup"), *item.SubPopup, depth + 1);
  }
  top = item.Top + band;
  n.CheckKeys();
}

void ReadPopup(const Node& n, TLumDrawingPopupRecord& popup, int depth) {
  n.RequireObject();
  popup.MenuPicture = ReadPicture(n.Require("MenuPicture"));
  popup.Left = n.Require("Left").AsInt32();
  popup.Top = n.Require("Top").AsInt32();
  popup.Width = n.Int32("Width", popup.MenuPicture.Width());
  popup.Height = n.Int32("Height", popup.MenuPicture.Height());
  popup.ItemHeight = n.Int32("ItemHeight", popup.ItemHeight);
  popup.SeparatorHeight = n.Int32("SeparatorHeight", popup.SeparatorHeight);
  popup.TopMargin = n.Int32("TopMargin", popup.TopMargin);
  const Node items = n.Require("Items");
  if (items.Size() > TLumDrawingPopupRecord::kMaxItems) items.Fail("demasiados elementos en un menú");
  int top = popup.TopMargin;
  for (int i = 0; i < items.Size(); ++i) {
    popup.Items.push_back(std::make_unique<TLumDrawingPopupItemRecord>());
    ReadItem(items.At(i), popup, *popup.Items.back(), top, depth);
  }
  n.CheckKeys();
}

// A zone of the class that the "Class" field names.
std::unique_ptr<TEPZona> CreateNamedZone(const Node& classNode) {
  return CreateNamed(classNode, 0, [](int code) -> std::unique_ptr<TEPZona> {
    if (code == 0) return std::make_unique<TEPZona>();
    if (code == 1) return std::make_unique<TEPZonaMenu>();
    return nullptr;
  }, "clase de zona");
}

std::unique_ptr<TEPZona> ReadZone(const Node& n, int cursorChoices) {
  n.RequireObject();
  std::unique_ptr<TEPZona> zone = CreateNamedZone(n.Require("Class"));
  if (auto* menu = dynamic_cast<TEPZonaMenu*>(zone.get())) {
    menu->ContextMenu = n.Bool("ContextMenu", menu->ContextMenu);
    ReadPopup(n.Require("Popup"), *menu->Popup, 1);
  }
  const Node width = n.Require("Width"), height = n.Require("Height");
  zone->SetBounds(n.Require("Left").AsInt32(), n.Require("Top").AsInt32(), width.AsInt32(), height.AsInt32());
  if (zone->Width() != width.AsInt32()) width.Fail("una zona mide al menos 3 píxeles");
  if (zone->Height() != height.AsInt32()) height.Fail("una zona mide al menos 3 píxeles");
  if (n.Has("CursorIndex")) {
    // An index that names no pointer shape makes the whole screen unreadable.
    zone->CursorIndex = static_cast<std::int32_t>(n.Get("CursorIndex").AsInteger(0, cursorChoices - 1));
  }
  zone->OptionName = n.Text("OptionName");
  zone->Hint = n.Text("Hint");
  zone->PressEffect = n.Bool("PressEffect", zone->PressEffect);
  zone->NormalPicture = OptionalPicture(n, "NormalPicture");
  zone->PressedPicture = OptionalPicture(n, "PressedPicture");
  n.CheckKeys();
  return zone;
}

}  // namespace

Bytes BuildScreenStream(const Node& n, int* width, int* height) {
  n.RequireObject();
  TInteractiveScreen screen;
  const int version =
      static_cast<int>(n.Has("Version") ? n.Get("Version").AsInteger(kLastCursorTableVersion + 1, 99)
                                        : kScreenStreamVersion);
  screen.Background = ReadPicture(n.Require("Background"));
  screen.Width = n.Int32("Width", screen.Background.Width());
  screen.Height = n.Int32("Height", screen.Background.Height());
  if (n.Has("AditionalCursors")) {
    const Node list = n.Get("AditionalCursors");
    for (int i = 0; i < list.Size(); ++i) {
      const Node c = list.At(i);
      c.RequireObject();
      TAditionalCursor cursor;
      const Node file = c.Require("File");
      cursor.Data = file.AsFileBytes();
      cursor.Name = c.Has("Name") ? c.Get("Name").AsText()
                                  : Utf8ToCp1252(QFileInfo(file.AsFilePath()).fileName().toStdString());
      c.CheckKeys();
      screen.AditionalCursors.push_back(std::move(cursor));
    }
  }
  if (n.Has("Zones")) {
    const Node zones = n.Get("Zones");
    for (int i = 0; i < zones.Size(); ++i) screen.Zones.push_back(ReadZone(zones.At(i), screen.CursorChoiceCount()));
  }
  const bool asJpeg = n.Bool("PicturesAsJpeg", false);
  n.CheckKeys();
  MemoryStream s;
  screen.SaveToStream(s, asJpeg, version);
  if (width) *width = screen.Width;
  if (height) *height = screen.Height;
  return s.TakeData();
}

}  // namespace zodi::builder
