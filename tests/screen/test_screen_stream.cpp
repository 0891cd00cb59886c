// SPDX-License-Identifier: GPL-3.0-or-later
// The screen stream, zone and pop-up records: writers and readers agree for
// every version gate, searches follow list order, and damaged streams end
// with the screen's message keeping what was read.
#include <gtest/gtest.h>

#include "ScreenFixtures.h"

namespace zodi {
namespace {

using test::ScreenBytes;

std::string Load(TInteractiveScreen& screen, const Bytes& bytes) {
  MemoryStream s(bytes);
  return screen.LoadFromStream(s);
}

std::string ZonesJson(const TInteractiveScreen& screen) {
  const Json j = screen.ToJson();
  return j.Find("Zones")->Dump();
}

const TLumDrawingPopupRecord& PopupOf(const TInteractiveScreen& s, int zone) {
  return *static_cast<const TEPZonaMenu&>(*s.Zones[static_cast<std::size_t>(zone)]).Popup;
}

TEST(ScreenStream, WriterAndReaderAgreeForEveryVersion) {
  TInteractiveScreen sample = test::SampleScreen();
  for (int version : {18, 21, 27}) {
    SCOPED_TRACE(version);
    const Bytes bytes = ScreenBytes(sample, false, version);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "SCR" + std::to_string(version));
    TInteractiveScreen read;
    ASSERT_EQ(Load(read, bytes), "");
    EXPECT_EQ(read.Version, version);
    EXPECT_EQ(read.Width, 320);
    EXPECT_EQ(read.Height, 200);
    EXPECT_TRUE(read.BMPformat);
    EXPECT_EQ(read.Background, sample.Background);
    ASSERT_EQ(read.ZoneCount(), 6);
    // Version 18 stores no ContextMenu: the context region reads as a plain menu.
    auto& region = static_cast<TEPZonaMenu&>(*read.Zones[4]);
    EXPECT_EQ(region.ContextMenu, version > 18);
    if (version <= 18) region.ContextMenu = true;
    EXPECT_EQ(ZonesJson(read), ZonesJson(sample));
    MemoryStream again;
    read.SaveToStream(again, false, version);
    EXPECT_EQ(again.Data(), bytes);  // byte for byte
  }
}

TEST(ScreenStream, DefaultWriterWritesVersion27WithJpegPictures) {
  const Bytes bytes = ScreenBytes(test::SampleScreen(), true);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "SCR27");
  TInteractiveScreen read;
  ASSERT_EQ(Load(read, bytes), "");
  EXPECT_FALSE(read.BMPformat);
  EXPECT_EQ(read.Background.Width(), 320);
  EXPECT_EQ(PopupOf(read, 0).Items[2]->SubPopup->Items[0]->SubPopup->Items[0]->OptionName, "PNG");
}

TEST(ScreenStream, StoredCursorTableExtendsTheDefaultCursors) {
  TInteractiveScreen sample = test::SampleScreen();
  for (int value : {-21, 5, -3}) {
    sample.DefaultCursors.push_back(value);
    sample.CursorPictures.push_back(test::Solid(32, 32, static_cast<std::uint32_t>(value & 0xFFFFFF)));
  }
  sample.Zones[5]->CursorIndex = 22;
  const Bytes bytes = ScreenBytes(sample);
  // A screen with a stored table is written in the version that carries it.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "SCR21");
  TInteractiveScreen read;
  ASSERT_EQ(Load(read, bytes), "");
  EXPECT_EQ(read.DefaultCursors.size(), 24u);
  ASSERT_EQ(read.CursorPictures.size(), 3u);
  const TCursorRef ref = read.ResolveCursor(read.Zones[5]->CursorIndex);
  EXPECT_EQ(ref.kind, TCursorRef::Stored);
  EXPECT_EQ(ref.value, 5);
  EXPECT_EQ(ref.index, 1);
  EXPECT_EQ(read.CursorPictures[1], sample.CursorPictures[1]);
  // Loading again does not pile the table up.
  ASSERT_EQ(Load(read, bytes), "");
  EXPECT_EQ(read.DefaultCursors.size(), 24u);
}

TEST(ScreenStream, AdditionalCursorsFollowTheDefaultCursors) {
  TInteractiveScreen sample = test::SampleScreen();
  sample.AditionalCursors.push_back({"mano.cur", test::CurFile(3, 4), 0});
  sample.AditionalCursors.push_back({"vacio.cur", {}, 0});
  sample.Zones[2]->CursorIndex = 22;
  TInteractiveScreen read;
  ASSERT_EQ(Load(read, ScreenBytes(sample)), "");
  ASSERT_EQ(read.AditionalCursors.size(), 2u);
  EXPECT_EQ(read.AditionalCursors[0].Data, sample.AditionalCursors[0].Data);
  EXPECT_TRUE(read.AditionalCursors[1].Data.empty());
  EXPECT_EQ(read.ResolveCursor(22).kind, TCursorRef::Additional);
  EXPECT_EQ(read.ResolveCursor(22).index, 1);
  EXPECT_EQ(read.ResolveCursor(19).kind, TCursorRef::Standard);
  EXPECT_EQ(read.ResolveCursor(19).value, -21);
  EXPECT_EQ(read.ResolveCursor(23).kind, TCursorRef::None);
  EXPECT_EQ(read.ResolveCursor(-1).kind, TCursorRef::None);
}

TEST(ScreenStream, ZoneAtTakesTheEarlierZoneAndBothEdges) {
  const TInteractiveScreen s = test::SampleScreen();
  struct Case { int x, y, zone; };
  for (const Case c : {Case{0, 0, 0}, Case{40, 20, 0}, Case{41, 0, 1}, Case{81, 20, 1}, Case{82, 5, -1},
                       Case{120, 20, 2}, Case{121, 20, -1}, Case{15, 65, 4}, Case{200, 150, 4},
                       Case{201, 150, -1}, Case{-1, 0, -1}}) {
    EXPECT_EQ(s.ZoneAt(c.x, c.y), c.zone) << c.x << "," << c.y;
  }
}

TEST(ScreenStream, ItemBandsShareRowsWithTheLaterItem) {
  const TInteractiveScreen s = test::SampleScreen();
  const TLumDrawingPopupRecord& p = PopupOf(s, 0);  // Nuevo, separator, Exportar, Salir
  struct Case { int y, item; };
  for (const Case c : {Case{-1, -1}, Case{0, 0}, Case{17, 0}, Case{18, 1}, Case{20, 1}, Case{21, 2},
                       Case{39, 3}, Case{57, 3}, Case{58, -1}}) {
    EXPECT_EQ(p.ItemAt(c.y), c.item) << c.y;
  }
  TLumDrawingPopupRecord margin;
  margin.Assign(p);
  margin.TopMargin = 4;
  EXPECT_EQ(margin.ItemAt(3), -1);
  EXPECT_EQ(margin.ItemAt(4), 0);
}

TEST(ScreenStream, SearchesStopAtTheFirstExactMatch) {
  const TInteractiveScreen s = test::SampleScreen();
  const TLumDrawingPopupRecord& archivo = PopupOf(s, 0);
  EXPECT_TRUE(archivo.ContainsOption("PNG"));  // three sub-menus deep
  EXPECT_FALSE(archivo.ContainsOption("png"));
  EXPECT_EQ(archivo.FindItem("PNG"), nullptr);
  ASSERT_NE(archivo.FindItem("Exportar"), nullptr);
  EXPECT_EQ(archivo.FindItem("Exportar")->Top, 21);

  EXPECT_TRUE(PathLeadsTo(&archivo, "Exportar", "PNG"));
  EXPECT_FALSE(PathLeadsTo(&archivo, "Nuevo", "PNG"));
  EXPECT_FALSE(PathLeadsTo(&archivo, "Exportar", "Copiar"));
  EXPECT_FALSE(PathLeadsTo(nullptr, "Exportar", "PNG"));
}

TEST(ScreenStream, LocateOptionWalksTheMenuPathStepByStep) {
  const TInteractiveScreen s = test::SampleScreen();
  struct Case { int step; bool found; std::vector<int> path; TRectI rect; };
  const Case cases[] = {
      {0, false, {}, {0, 0, 40, 20}},                 // the menu title
      {1, false, {2}, {0, 42, 80, 61}},               // Exportar
      {2, false, {2, 0}, {81, 39, 161, 58}},          // Imagen
      {3, true, {2, 0, 0}, {162, 39, 242, 58}},       // PNG itself
      {9, true, {2, 0, 0}, {162, 39, 242, 58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const TLocateResult r = s.LocateOption("PNG", c.step);
    EXPECT_TRUE(r.HasTarget);
    EXPECT_EQ(r.Found, c.found);
    EXPECT_EQ(r.Hook, !c.found);
    EXPECT_EQ(r.ZoneIndex, 0);
    EXPECT_EQ(r.ItemPath, c.path);
    EXPECT_EQ(s.TargetRect(r), c.rect);
  }
  const TLocateResult plain = s.LocateOption("Guardar", 0);
  EXPECT_TRUE(plain.Found);
  EXPECT_EQ(s.TargetRect(plain), (TRectI{100, 0, 120, 20}));
  EXPECT_FALSE(s.LocateOption("Imprimir", 0).HasTarget);
  EXPECT_EQ(s.LocateOption("Cortar", 1).ZoneIndex, 4);
}

TEST(ScreenStream, SelectionBoxKeepsThreePixels) {
  TInteractiveScreen sample = test::SampleScreen();
  sample.Zones.resize(1);
  Bytes bytes = ScreenBytes(sample);
  // Width of the first zone: after magic, size, zone count and kind.
  const std::size_t widthAt = 5 + 8 + 4 + 4 + 8;
  bytes[widthAt] = 1;
  TInteractiveScreen read;
  ASSERT_EQ(Load(read, bytes), "");
  EXPECT_EQ(read.Zones[0]->Width(), 3);
  EXPECT_EQ(read.Zones[0]->SelectionWidth(), -5);
  EXPECT_EQ(read.Zones[0]->SelectionLeft(), 4);
}

TEST(ScreenStream, BadMagicOrVersionLeavesTheScreenAsItWas) {
  for (const char* head : {"SCX27", "SCR2x", "SCR 7", "SC"}) {
    SCOPED_TRACE(head);
    Bytes bytes = ScreenBytes(test::SampleScreen());
    const std::string h(head);
    if (h.size() < 5) bytes.assign(h.begin(), h.end());
    else std::copy(h.begin(), h.end(), bytes.begin());
    TInteractiveScreen read;
    EXPECT_EQ(Load(read, bytes), kScreenFormatMessage);
    EXPECT_EQ(read.Width, 0);
    EXPECT_EQ(read.ZoneCount(), 0);
  }
}

TEST(ScreenStream, EveryTruncationEndsWithTheMessageKeepingWholeZones) {
  TInteractiveScreen sample = test::SampleScreen();
  sample.AditionalCursors.push_back({"mano.cur", test::CurFile(3, 4), 0});
  sample.Background = test::Solid(4, 4, 0);
  const Bytes bytes = ScreenBytes(sample, true);
  // Where the background record starts: every zone has been read by then.
  MemoryStream probe(bytes);
  TInteractiveScreen whole;
  ASSERT_EQ(whole.LoadFromStream(probe), "");
  std::size_t lastZones = 0;
  for (std::size_t n = 5; n < bytes.size(); n += (n < 512 || n + 600 > bytes.size()) ? 1 : 7) {
    TInteractiveScreen read;
    const std::string message = Load(read, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    ASSERT_EQ(message, kScreenFormatMessage) << n;
    ASSERT_GE(static_cast<std::size_t>(read.ZoneCount()), lastZones) << n;  // never fewer with more bytes
    lastZones = static_cast<std::size_t>(read.ZoneCount());
    if (n >= 13) {
      EXPECT_EQ(read.Width, 320);
    }
  }
  EXPECT_EQ(lastZones, 6u);  // a damaged cursor record keeps every zone and the background
}

TEST(ScreenStream, HugeCountsAndDeepMenusAreRefused) {
  auto withInt = [](Bytes b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  const Bytes bytes = ScreenBytes(test::SampleScreen());
  TInteractiveScreen read;
  EXPECT_EQ(Load(read, withInt(bytes, 13, 0x7FFFFFFF)), kScreenFormatMessage);
  EXPECT_EQ(read.ZoneCount(), 0);

  // Sub-menus nested far deeper than any menu bar.
  TInteractiveScreen deep;
  auto top = test::Popup(0, 0, {"a"});
  TLumDrawingPopupRecord* at = top.get();
  for (int i = 0; i < kMaxMenuDepth + 4; ++i) {
    at->Items[0]->SubPopup = test::Popup(0, 0, {"a"});
    at = at->Items[0]->SubPopup.get();
  }
  deep.Zones.push_back(test::MenuZone(0, 0, 10, 10, std::move(top)));
  deep.Zones.push_back(test::Zone(0, 0, 10, 10, "b"));
  std::swap(deep.Zones[0], deep.Zones[1]);
  EXPECT_EQ(Load(read, ScreenBytes(deep)), kScreenFormatMessage);
  EXPECT_EQ(read.ZoneCount(), 1);  // the zone before the deep menu
}

TEST(ScreenStream, ACursorIndexThatNamesNoShapeStopsTheZones) {
  TInteractiveScreen sample = test::SampleScreen();
  sample.Zones[3]->CursorIndex = 21;  // no stored or additional shape
  TInteractiveScreen read;
  EXPECT_EQ(Load(read, ScreenBytes(sample)), kScreenFormatMessage);
  EXPECT_EQ(read.ZoneCount(), 3);
  EXPECT_EQ(read.Background.Width(), 320);
}

}  // namespace
}  // namespace zodi
