// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse pointer as the player drives it: moved onto a button, confined to
// a rectangle while a solution is shown, hidden while a drag scrubs a movie.
// Rectangles and points are in global screen coordinates. The real layer
// moves the pointer through the window system and keeps it (and its clicks)
// inside the confining rectangle; tests install a fake that records.
#include <QPoint>
#include <QRect>

namespace zodi {

class IPointer {
 public:
  virtual ~IPointer() = default;
  virtual QPoint Pos() = 0;
  virtual void MoveTo(QPoint global) = 0;
  // Keeps the pointer inside `global` (right and bottom edges included)
  // until Release; a new call replaces the rectangle.
  virtual void Confine(const QRect& global) = 0;
  virtual void Release() = 0;
  virtual void SetHidden(bool hidden) = 0;
};

// The installed pointer layer, or the real one when none is.
IPointer& Pointer();
// Installs a layer (nullptr: the real one again). Not owned.
void SetPointer(IPointer* pointer);

}  // namespace zodi
