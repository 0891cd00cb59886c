// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/ShapeHitTest.h"

#include <algorithm>
#include <cmath>

#include "swf/stage/Drawing.h"
#include "swf/stage/ShapeGeometry.h"

namespace zodi::swf {

namespace {

// Tests a point against shapes, display objects and nested clips. Stage points are carried into an
// object's own twips through the inverse of its whole transform, while matrices are accumulated on
// the way down through clips and button records. Fills are decided by counting crossings of a ray
// to the right, lines by distance, and texts, bitmaps and videos by their rectangle alone. Curves
// are cut into this many straight pieces for both the crossing and the distance test.
constexpr int kCurveSteps = 16;

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  // `t` is the projection of the point along the segment, clamped to its ends; a segment of no
  // length uses its start. For (0,0)-(10,0) and the point (13,4), t goes from 1.3 to 1 and the
  // distance is 5.
  double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Walks the straight pieces of a contour: f(x0, y0, x1, y1).
template <class F>
void Walk(const Contour& c, bool close, F&& f) {
  double x = c.x0, y = c.y0;
  for (const auto& s : c.segments) {
    if (s.curve) {
      double px = x, py = y;
      for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
        // The last piece ends on the exact end point instead of a computed one, so pieces join
        // without rounding gaps and the closing test below can compare exactly.
        const double nx = i == kCurveSteps ? s.x : u * u * x + 2 * u * t * s.cx + t * t * s.x;
        const double ny = i == kCurveSteps ? s.y : u * u * y + 2 * u * t * s.cy + t * t * s.y;
        f(px, py, nx, ny);
        px = nx, py = ny;
      }
    } else {
      f(x, y, s.x, s.y);
    }
    x = s.x, y = s.y;
  }
  // Fills need closed outlines or a ray could slip through the gap; lines are walked open so that
  // no stroke appears between their ends.
  if (close && (x != c.x0 || y != c.y0)) f(x, y, c.x0, c.y0);
}

bool Inside(const Rect& r, double x, double y) {
  // A rectangle with xmin above xmax is empty and holds no point; otherwise the borders count as
  // inside.
  return r.xmin <= r.xmax && x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
}

}  // namespace


bool ShapeContains(const ShapeDef& shape, double x, double y) {
  // This comes before the geometry is built, so most misses stay cheap. A point outside the bounds
  // is a miss even if a line's reach would cover it.
  if (!Inside(shape.bounds, x, y)) return false;
  const auto geometry = BuildGeometry(shape);
  for (std::size_t g = 0; g < geometry.size(); ++g) {
    for (const auto& fill : geometry[g].fills) {
      int winding = 0, crossings = 0;
      for (const auto& c : fill.contours)
        Walk(c, true, [&](double x0, double y0, double x1, double y1) {
          // An end exactly at `y` counts as above the ray, so a corner shared by two pieces is not
          // counted twice. It also drops horizontal pieces, which keeps the division below from
          // being by zero.
          if ((y0 <= y) == (y1 <= y)) return;
          // Where the piece meets the ray's height: (10,0)-(20,10) at y = 5 gives 15, so a point
          // at x = 12 counts it and one at x = 15 does not.
          const double at = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
          if (at <= x) return;
          ++crossings;
          winding += y1 > y0 ? 1 : -1;
        });
      // Two nested outlines running the same way give winding 2 and crossings 2 at the centre:
      // filled under non-zero, a hole under even-odd.
      if (shape.nonZero ? winding != 0 : (crossings & 1) != 0) return true;
    }
    for (const auto& line : geometry[g].lines) {
      // BuildGeometry returns one entry per group in the same order, so `g` indexes both;
      // line.style is the index into that group's lines.
      const auto& style = shape.groups[g].lines[line.style];
      const double reach = std::max(style.width / 2, static_cast<double>(kTwipsPerPixel) / 2);
      bool hit = false;
      for (const auto& c : line.contours)
        Walk(c, false, [&](double x0, double y0, double x1, double y1) {
          if (!hit && SegmentDistance(x, y, x0, y0, x1, y1) <= reach) hit = true;
        });
      if (hit) return true;
    }
  }
  return false;
}

// Whether one display object (not a sprite) shows something at the point
// (`x`, `y` in its parent's stage transform's terms: stage twips).
namespace {
bool ObjectContainsAt(const Movie& movie, const DisplayObject& o, const Matrix& full, double x, double y, int nesting);
}  // namespace

bool ObjectContains(const Movie& movie, const DisplayObject& o, const Matrix& full, double x, double y) {
  return ObjectContainsAt(movie, o, full, x, y, 0);
}

namespace {

bool ObjectContainsAt(const Movie& movie, const DisplayObject& o, const Matrix& full, double x, double y, int nesting) {
  // `x` and `y` stay in stage twips through the recursion; each call derives its own local point
  // from its own `full`.
  const Matrix inv = full.Inverted();
  const double lx = inv.a * x + inv.c * y + inv.tx, ly = inv.b * x + inv.d * y + inv.ty;
  switch (o.kind) {
    case CharacterKind::Shape:
      if (auto it = movie.shapes.find(o.character); it != movie.shapes.end()) return ShapeContains(it->second, lx, ly);
      return false;
    case CharacterKind::Morph:
      if (auto it = movie.morphs.find(o.character); it != movie.morphs.end()) {
        const ShapeDef shape = MorphAt(it->second, o.ratio);
        return ShapeContains(shape, lx, ly);
      }
      return false;
    case CharacterKind::Text:
      if (auto it = movie.texts.find(o.character); it != movie.texts.end()) return Inside(it->second.bounds, lx, ly);
      return false;
    case CharacterKind::EditText:
      if (auto it = movie.editTexts.find(o.character); it != movie.editTexts.end())
        return Inside(it->second.bounds, lx, ly);
      return false;
    case CharacterKind::Bitmap:
      if (auto it = movie.bitmaps.find(o.character); it != movie.bitmaps.end())
        return Inside({0, it->second.width * kTwipsPerPixel, 0, it->second.height * kTwipsPerPixel}, lx, ly);
      return false;
    case CharacterKind::Video:
      if (auto it = movie.videos.find(o.character); it != movie.videos.end())
        return Inside({0, it->second.width * kTwipsPerPixel, 0, it->second.height * kTwipsPerPixel}, lx, ly);
      return false;
    case CharacterKind::Button:
      if (auto it = movie.buttons.find(o.character); it != movie.buttons.end())
        for (const auto& rec : it->second.records) {
          // `states` is a bit mask, so one record can belong to several button states.
          if (!(rec.states & o.buttonState)) continue;
          const auto kind = movie.characters.find(rec.character);
          // Records that name an unknown character or a sprite do not count towards the button's
          // area.
          if (kind == movie.characters.end() || kind->second == CharacterKind::Sprite) continue;
          // A button among the records counts by its own hit area.
          if (kind->second == CharacterKind::Button && nesting >= kMaxSpriteNesting) continue;
          // A stand-alone object for the record. State 8 makes a nested button answer by its hit
          // area whatever state the outer one shows; the other kinds ignore it.
          DisplayObject part;
          part.character = rec.character;
          part.kind = kind->second;
          part.buttonState = 8;
          if (ObjectContainsAt(movie, part, rec.matrix.Then(full), x, y, nesting + 1)) return true;
        }
      return false;
    default: return false;
  }
}

}  // namespace

namespace {

bool DrawingContains(const TimelineState& s, const Matrix& toStage, double x, double y) {
  if (!s.drawing || s.drawing->Empty()) return false;
  const Matrix inv = toStage.Inverted();
  return ShapeContains(s.drawing->Shape(), inv.a * x + inv.c * y + inv.tx, inv.b * x + inv.d * y + inv.ty);
}

}  // namespace

bool StateContains(const Movie& movie, const TimelineState& s, const Matrix& toStage, double x, double y,
                   int nesting) {
  // Bounds the recursion; clips nested deeper count as empty.
  if (nesting > kMaxSpriteNesting + 4) return false;
  if (DrawingContains(s, toStage, x, y)) return true;
  for (const auto& o : s.objects) {
    // Objects with a clip depth are masks, not drawn content. Visibility is not looked at here,
    // unlike in TopmostClipAt.
    if (o.clipDepth > 0) continue;
    const Matrix full = o.matrix.Then(toStage);
    if (o.sprite ? StateContains(movie, *o.sprite, full, x, y, nesting + 1) : ObjectContains(movie, o, full, x, y))
      return true;
  }
  return false;
}

const TimelineState* TopmostClipAt(const Movie& movie, const TimelineState& s, const Matrix& toStage, double x,
                                   double y, const TimelineState* skip, int nesting) {
  // Testing for `skip` on entry drops its whole subtree too, since its children are reached only
  // through it.
  if (nesting > kMaxSpriteNesting + 4 || &s == skip) return nullptr;
  // Backwards, because later objects lie on top and the first hit wins.
  for (auto it = s.objects.rbegin(); it != s.objects.rend(); ++it) {
    if (it->clipDepth > 0 || !it->visible) continue;
    const Matrix full = it->matrix.Then(toStage);
    if (it->sprite) {
      if (IsScriptMask(*it->sprite)) continue;  // not drawn
      if (const TimelineState* inner = TopmostClipAt(movie, *it->sprite, full, x, y, skip, nesting + 1)) return inner;
    } else if (ObjectContains(movie, *it, full, x, y)) {
      // A plain object is not a clip, so the clip that holds it is the answer.
      return &s;
    }
  }
  // The clip's own drawing lies below its objects, so it is tried only after all of them missed.
  return DrawingContains(s, toStage, x, y) ? &s : nullptr;
}

}  // namespace zodi::swf
