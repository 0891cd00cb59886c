// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screens made with the program's own writers: a menu bar with two drawn
// menus (separators, a sub-menu path three levels deep), plain zones, a
// context-menu region and, by version, stored or additional pointer shapes.
#include <memory>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "base/LessonStream.h"
#include "screen/ScreenStream.h"
#include "support/CursorFiles.h"

namespace zodi::test {

inline Bitmap Solid(int w, int h, std::uint32_t color) {
  Bitmap b(w, h);
  b.Fill(color);
  return b;
}

// A menu item: a name (empty for a separator when `separator`), its band's
// top and height, and optionally a sub-menu.
inline std::unique_ptr<TLumDrawingPopupItemRecord> Item(const AnsiString& name, int top, int height,
                                                         bool separator = false) {
  auto item = std::make_unique<TLumDrawingPopupItemRecord>();
  item->OptionName = name;
  item->IsSeparator = separator;
  item->Top = top;
  item->Height = height;
  item->Width = 80;
  if (!separator) item->Picture = Solid(80, height, 0x00FF8000);
  return item;
}

// A pop-up at (left, top) of 80 pixels wide whose items are laid out along
// bands of ItemHeight 20 and SeparatorHeight 5 ("-" makes a separator).
inline std::unique_ptr<TLumDrawingPopupRecord> Popup(int left, int top, const std::vector<AnsiString>& names) {
  auto p = std::make_unique<TLumDrawingPopupRecord>();
  p->Left = left;
  p->Top = top;
  p->Width = 80;
  p->ItemHeight = 20;
  p->SeparatorHeight = 5;
  p->TopMargin = 0;
  int y = 0;
  for (const AnsiString& n : names) {
    const bool sep = n == "-";
    const int h = sep ? 5 : 20;
    p->Items.push_back(Item(sep ? AnsiString() : n, y, h - 1, sep));
    y += h - 2;
  }
  p->Height = y + 2;
  p->MenuPicture = Solid(80, p->Height, 0x00C0C0C0);
  return p;
}

inline std::unique_ptr<TEPZona> Zone(int left, int top, int w, int h, const AnsiString& name, int cursor = 0) {
  auto z = std::make_unique<TEPZona>();
  z->SetBounds(left, top, w, h);
  z->OptionName = name;
  z->Hint = name.empty() ? AnsiString() : "Pulse " + name;
  z->CursorIndex = cursor;
  z->NormalPicture = Solid(w, h, 0x0000FF00);
  z->PressedPicture = Solid(w, h, 0x000000FF);
  return z;
}

inline std::unique_ptr<TEPZonaMenu> MenuZone(int left, int top, int w, int h, std::unique_ptr<TLumDrawingPopupRecord> p,
                                             bool context = false) {
  auto z = std::make_unique<TEPZonaMenu>();
  z->SetBounds(left, top, w, h);
  z->Hint = "Men\xFA";
  z->NormalPicture = Solid(w, h, 0x0000FF00);
  z->PressedPicture = Solid(w, h, 0x000000FF);
  z->Popup = std::move(p);
  z->ContextMenu = context;
  return z;
}

// Zones in this order:
// 0 menu title "Archivo" (0,0 40x20): Nuevo, separator, Exportar > Imagen > PNG | GIF, Salir
// 1 menu title "Edición" (41,0 40x20): Copiar, Pegar
// 2 plain zone "Guardar" (100,0 20x20), hand pointer
// 3 plain zone without a name (130,0 20x20)
// 4 context-menu region (0,50 200x100): Propiedades, Cortar
// 5 plain zone "Solapada" (10,60 30x30), lying under the region of zone 4
inline TInteractiveScreen SampleScreen() {
  TInteractiveScreen screen;
  screen.Width = 320;
  screen.Height = 200;
  screen.Background = Solid(320, 200, 0x00FFFFFF);

  auto archivo = Popup(0, 21, {"Nuevo", "-", "Exportar", "Salir"});
  auto exportar = Popup(81, 39, {"Imagen", "Texto"});
  auto imagen = Popup(162, 39, {"PNG", "GIF"});
  exportar->Items[0]->SubPopup = std::move(imagen);
  archivo->Items[2]->SubPopup = std::move(exportar);
  screen.Zones.push_back(MenuZone(0, 0, 40, 20, std::move(archivo)));
  screen.Zones.push_back(MenuZone(41, 0, 40, 20, Popup(41, 21, {"Copiar", "Pegar"})));
  screen.Zones.push_back(Zone(100, 0, 20, 20, "Guardar", 19));
  screen.Zones.push_back(Zone(130, 0, 20, 20, ""));
  screen.Zones.push_back(MenuZone(0, 50, 200, 100, Popup(20, 70, {"Propiedades", "Cortar"}), true));
  screen.Zones.push_back(Zone(10, 60, 30, 30, "Solapada"));
  return screen;
}

inline Bytes ScreenBytes(const TInteractiveScreen& screen, bool asJpeg = false, int version = -1) {
  MemoryStream s;
  screen.SaveToStream(s, asJpeg, version);
  return s.TakeData();
}

}  // namespace zodi::test
