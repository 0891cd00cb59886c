// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/SelectionBox.h"

#include "base/LessonStream.h"

namespace zodi {

void TLumSelectionBox::LoadFromStream(MemoryStream& s, int /*version*/) {
  const std::int32_t left = ReadInteger(s);
  const std::int32_t top = ReadInteger(s);
  const std::int32_t width = ReadInteger(s);
  const std::int32_t height = ReadInteger(s);
  SetBounds(left, top, width, height);
}

void TLumSelectionBox::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, Left);
  WriteInteger(s, Top);
  WriteInteger(s, width_);
  WriteInteger(s, height_);
}

void TLumSelectionBox::AssignBox(const TLumSelectionBox& source) {
  Left = source.Left;
  Top = source.Top;
  height_ = source.height_;
  width_ = source.width_;
  Selected = source.Selected;
}

}  // namespace zodi
