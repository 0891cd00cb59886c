// SPDX-License-Identifier: GPL-3.0-or-later
// The interactive screen stream: any bytes end with the screen read whole or
// with the screen's message, never with an exception, a crash or a hang;
// what was read writes and reads back whole.
#include <cstdlib>

#include "FuzzCommon.h"
#include "screen/ScreenStream.h"

using namespace zodi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TInteractiveScreen screen;
  MemoryStream s(fuzz::ToBytes(data, size));
  (void)screen.LoadFromStream(s);  // never raises
  (void)screen.ToJson().Dump();
  for (int i = 0; i < screen.ZoneCount(); ++i) {
    const TLocateResult r = screen.LocateOption(screen.GetZone(i)->OptionName, i % 4);
    (void)screen.TargetRect(r);
    (void)screen.ZoneAt(screen.GetZone(i)->Left, screen.GetZone(i)->Top);
  }
  MemoryStream again;
  screen.SaveToStream(again, false);
  again.Seek(0);
  TInteractiveScreen copy;
  if (!copy.LoadFromStream(again).empty()) std::abort();  // what was kept reads back whole
  return 0;
}
