// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a point lies on what is drawn: a shape's fills (by its fill
// rule) and lines (within half their width, at least a pixel), and a
// clip's whole drawn area (its drawing, shapes, morphs, texts, bitmaps and
// nested clips; masks are left out). hitTest with the shape flag, the
// drop target of a drag and what the pointer acts on use it.
#include "swf/file/SwfMovie.h"
#include "swf/stage/DisplayList.h"

namespace zodi::swf {

// `x`, `y` in the shape's own twips.
bool ShapeContains(const ShapeDef& shape, double x, double y);

// Whether an object that is not a clip shows something at the stage point
// (`full` its whole transform); a button by the records of the state it
// shows (`buttonState`, 8 for its hit area).
bool ObjectContains(const Movie& movie, const DisplayObject& o, const Matrix& full, double x, double y);

// `x`, `y` in stage twips; `toStage` the clip's whole transform.
bool StateContains(const Movie& movie, const TimelineState& s, const Matrix& toStage, double x, double y,
                   int nesting = 0);

// The innermost clip that shows something at the stage point (topmost
// first), leaving out `skip` and what is inside it; `s` itself when only
// its own drawing or shapes are there; nullptr when nothing is.
const TimelineState* TopmostClipAt(const Movie& movie, const TimelineState& s, const Matrix& toStage, double x,
                                   double y, const TimelineState* skip, int nesting = 0);

}  // namespace zodi::swf
