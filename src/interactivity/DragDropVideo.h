// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kind 11: a drag from a start area to an end area along a straight path,
// scrubbing a recorded movie that follows the pointer. The object judges the
// drag by itself; the movie control and the capture of the pointer belong to
// the presentation.
#include <cstdint>

#include "interactivity/Interactivity.h"
#include "interactivity/JudgingRules.h"

namespace zodi {

class TDragAndDropVideoInteractivity : public TInteractivity {
 public:
  MemoryStream MovieData;  // the complete movie file, at position 0
  TBox StartArea;
  TBox EndArea;
  bool AuxBoolean = true;  // stored and carried, no effect
  bool RightButton = false;
  bool ShowMarkers = false;
  AnsiString FileName;  // only its extension is used, for the temporary file
  TBox VideoBox;
  bool Dragging = false;  // run time, never stored or copied
  std::int32_t AuxInt1 = 0;  // stored and carried, no effect
  std::int32_t AuxInt2 = 0;
  std::int32_t Tolerance = 50;

  // Movie byte count and bytes, VideoBox, StartArea, EndArea, AuxBoolean,
  // RightButton, ShowMarkers, FileName, AuxInt1, AuxInt2, Tolerance.
  void SaveToStream(MemoryStream& s) const override;
  // Empties MovieData first.
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TDragAndDropVideoInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kDragAndDropVideoInteractivity; }

  // The path from the centre of StartArea to the centre of EndArea.
  TDragPath Path() const { return TDragPath(StartArea, EndArea, Tolerance); }
  double LineDistance(std::int32_t x, std::int32_t y) const { return Path().LineDistance(x, y); }
  bool OnPath(std::int32_t x, std::int32_t y) const { return Path().OnPath(x, y); }
  double PathFraction(std::int32_t x, std::int32_t y) const { return Path().PathFraction(x, y); }
};

}  // namespace zodi
