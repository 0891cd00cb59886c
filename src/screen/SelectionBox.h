// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLumSelectionBox: the rectangle with a selection frame that the authoring
// tool edits; the base of the zones. In the player it is a data object: it is
// never shown, and the interactive screen uses its bounds for hit testing.
#include <cstdint>

#include "base/MemoryStream.h"

namespace zodi {

enum TLumSelectionBoxHandler {
  haTop,
  haLeft,
  haRight,
  haBottom,
  haTopLeft,
  haTopRight,
  haBottomRight,
  haBottomLeft
};
// A set of handlers, one bit per TLumSelectionBoxHandler.
using TLumSelectionBoxHandlers = std::uint8_t;
inline constexpr TLumSelectionBoxHandlers kAllHandlers = 0xFF;

enum TLumSelectionBoxResizeFlag { rfHorizontal, rfVertical };
// A set of resize flags, one bit per TLumSelectionBoxResizeFlag.
using TLumSelectionBoxResizeFlags = std::uint8_t;
inline constexpr TLumSelectionBoxResizeFlags kBothResizeFlags = 0x03;

class TLumSelectionBox {
 public:
  static constexpr int kMinSide = 3;

  TLumSelectionBox() = default;
  virtual ~TLumSelectionBox() = default;

  int Left = 0;
  int Top = 0;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // A size change keeps both sides at least kMinSide pixels.
  void SetWidth(int w) { width_ = w < kMinSide ? kMinSide : w; }
  void SetHeight(int h) { height_ = h < kMinSide ? kMinSide : h; }
  void SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    SetWidth(width);
    SetHeight(height);
  }

  bool Selected = false;
  bool AnimationEnabled = true;  // the authoring tool's marching frame
  TLumSelectionBoxHandlers Handlers = kAllHandlers;
  bool CanMove = true;
  TLumSelectionBoxResizeFlags CanResize = kBothResizeFlags;
  int HandlerSize = 3;
  bool DrawWhiteBeforeRed = false;
  int LineSelectorSize = 1;
  int SelectionBoxSeparator = 3;

  // The selection rectangle: the bounds inset on every side by
  // SelectionBoxSeparator + LineSelectorSize.
  int SelectionLeft() const { return Left + SelectionBoxSeparator + LineSelectorSize; }
  void SetSelectionLeft(int v) { Left = v - SelectionBoxSeparator - LineSelectorSize; }
  int SelectionTop() const { return Top + SelectionBoxSeparator + LineSelectorSize; }
  void SetSelectionTop(int v) { Top = v - SelectionBoxSeparator - LineSelectorSize; }
  int SelectionWidth() const { return width_ - 2 * LineSelectorSize - 2 * SelectionBoxSeparator; }
  void SetSelectionWidth(int v) { SetWidth(v + 2 * LineSelectorSize + 2 * SelectionBoxSeparator); }
  int SelectionHeight() const { return height_ - 2 * LineSelectorSize - 2 * SelectionBoxSeparator; }
  void SetSelectionHeight(int v) { SetHeight(v + 2 * LineSelectorSize + 2 * SelectionBoxSeparator); }
  int SelectionRight() const { return SelectionLeft() + SelectionWidth(); }
  int SelectionBottom() const { return SelectionTop() + SelectionHeight(); }

  // Record: Left, Top, Width, Height (32-bit each). The version is the
  // screen's; this record does not depend on it.
  virtual void LoadFromStream(MemoryStream& s, int version);
  virtual void SaveToStream(MemoryStream& s) const;
  // Copies Left, Top, Width, Height and Selected.
  void AssignBox(const TLumSelectionBox& source);

 private:
  int width_ = kMinSide;
  int height_ = kMinSide;
};

}  // namespace zodi
