// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pointer shapes. Cursor numbers stored in lesson data follow the control
// library's numbering: 0 default, -1 none, -2 arrow, -3 cross, -4 I-beam,
// -5 and -22 size all, -6 size NE-SW, -7 size N-S, -8 size NW-SE, -9 size
// W-E, -10 up arrow, -11 hourglass, -12 drag, -13 no drop, -14 horizontal
// split, -15 vertical split, -16 multiple drag, -17 database wait,
// -18 forbidden, -19 application starting, -20 help, -21 hand. Numbers from 1
// up name the application's own cursors (1: the player's small pointer, then
// the additional cursors of the screens of a scene). Cursor files (.cur) are
// read from memory, hot spot included; nothing is written to disk.
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <optional>

#include "base/MemoryStream.h"

namespace zodi {

// The last application cursor number handed out to an additional pointer
// shape; the player sets it to 0 at the start of every scene, so the screens
// of a scene use the numbers 1, 2, 3 ...
extern int CursorSlotCounter;

// -22 to 0.
bool IsStandardCursor(int number);
// The Qt shape of a standard number (the arrow for others).
Qt::CursorShape StandardCursorShape(int number);
// A standard number, an application cursor, or the arrow for a number that
// names nothing.
QCursor CursorFor(int number);

// The application's cursor table.
void SetApplicationCursor(int number, const QCursor& cursor);
bool HasApplicationCursor(int number);
void ClearApplicationCursors();
// Hands out the next number (CursorSlotCounter + 1) to `cursor` and returns
// it; a cursor that could not be read (nullopt) gets the arrow.
int RegisterApplicationCursor(const std::optional<QCursor>& cursor);

// A cursor file (base/CursorFile.h) as a pointer shape with its hot spot;
// nullopt for a file that cannot be read.
std::optional<QCursor> CursorFromFileImage(const Bytes& data);

// A stored pointer picture as a cursor: the colour of its bottom-left pixel
// is transparent, the hot spot is `hotSpot`.
QCursor CursorFromPicture(const QImage& picture, QPoint hotSpot = {});

}  // namespace zodi
