// SPDX-License-Identifier: GPL-3.0-or-later
// flash.geom.Rectangle: its constructor, its methods (isEmpty, setEmpty,
// clone, the contains tests, offset, inflate, intersects, intersection,
// union, equals, toString) and left, top, right, bottom, size, topLeft and
// bottomRight as getters and setters.
#include "swf/script/GeomRectangle.h"

#include <algorithm>
#include <cmath>

#include "swf/script/GeomPoint.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

// Implements script rectangles on four properties: x, y, width and height. Sides and corners are
// not stored but derived from these on reading and turned back into them on setting. Each method
// takes a Box4 snapshot, picks its case by the number bound at installation, and either writes the
// box back or returns a new object. Rectangles are half open, the right and bottom edges lying
// outside, and one without positive width and height counts as empty.
Object* NewRectangle(Vm& vm, double x, double y, double w, double h) {
  Object* o = NewGeom(vm, "Rectangle");
  SetNumbers(vm, o, {{"x", x}, {"y", y}, {"width", w}, {"height", h}});
  return o;
}

namespace {

struct Box4 {
  double x, y, w, h;
};

Box4 ReadBox(Vm& vm, Object* o) { return {Num(vm, o, "x"), Num(vm, o, "y"), Num(vm, o, "width"), Num(vm, o, "height")}; }

void WriteBox(Vm& vm, Object* o, const Box4& b) {
  SetNumbers(vm, o, {{"x", b.x}, {"y", b.y}, {"width", b.w}, {"height", b.h}});
}

// Phrased as a negation so that a NaN width or height counts as empty too; w <= 0 || h <= 0 would
// let NaN pass as a real size.
bool EmptyBox(const Box4& b) { return !(b.w > 0 && b.h > 0); }

Value RectangleCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (Object* o = self.AsObject())
    WriteBox(vm, o, {NumArg(vm, a, n, 0, 0), NumArg(vm, a, n, 1, 0), NumArg(vm, a, n, 2, 0), NumArg(vm, a, n, 3, 0)});
  return {};
}

enum RectOp {
  kIsEmpty, kSetEmpty, kCloneRect, kContains, kContainsPoint, kContainsRect, kOffset, kOffsetByPoint, kInflate,
  kIntersects, kIntersection, kUnion, kEqualsRect, kRectText
};

Value RectangleMethod(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o) return {};
  Box4 b = ReadBox(vm, o);
  Object* other = Arg(a, n, 0).AsObject();
  // Read before the case is known, so the argument may be a Point or other object here; only the
  // cases that take a rectangle use r. Without an object, r is an empty box.
  const Box4 r = other ? ReadBox(vm, other) : Box4{0, 0, 0, 0};
  // With x 0 and width 10, x = 0 is inside and x = 10 is not, so rectangles side by side never
  // share a point.
  auto inside = [&b](double x, double y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; };
  switch (Magic(f)) {
    case kIsEmpty: return Value(EmptyBox(b));
    case kSetEmpty: WriteBox(vm, o, {0, 0, 0, 0}); return {};
    // The copy is made from the numbers in the snapshot, not from the raw property values.
    case kCloneRect: return Value(NewRectangle(vm, b.x, b.y, b.w, b.h));
    // A missing coordinate falls back to NaN, which fails each comparison, so the answer is false.
    case kContains: return Value(inside(NumArg(vm, a, n, 0, NAN), NumArg(vm, a, n, 1, NAN)));
    case kContainsPoint: return Value(other && inside(Num(vm, other, "x"), Num(vm, other, "y")));
    case kContainsRect:
      // Far edges may coincide here, unlike for points, so a rectangle that is not empty contains
      // itself.
      return Value(other && !EmptyBox(r) && r.x >= b.x && r.y >= b.y && r.x + r.w <= b.x + b.w && r.y + r.h <= b.y + b.h);
    case kOffset: b.x += NumArg(vm, a, n, 0, 0), b.y += NumArg(vm, a, n, 1, 0); WriteBox(vm, o, b); return {};
    case kOffsetByPoint:
      if (other) b.x += Num(vm, other, "x"), b.y += Num(vm, other, "y"), WriteBox(vm, o, b);
      return {};
    case kInflate: {
      const double dx = NumArg(vm, a, n, 0, 0), dy = NumArg(vm, a, n, 1, 0);
      // Grows on both sides, hence twice the amount in size: (10, 10, 20, 20) inflated by (5, 2)
      // is (5, 8, 30, 24). Negative amounts shrink it and can take the size below zero, which
      // counts as empty.
      WriteBox(vm, o, {b.x - dx, b.y - dy, b.w + 2 * dx, b.h + 2 * dy});
      return {};
    }
    case kIntersects:
    case kIntersection: {
      const double x0 = std::max(b.x, r.x), y0 = std::max(b.y, r.y);
      const double x1 = std::min(b.x + b.w, r.x + r.w), y1 = std::min(b.y + b.h, r.y + r.h);
      // The strict tests mean that touching edges do not meet. (0, 0, 10, 10) and (5, 5, 10, 10)
      // overlap in (5, 5, 5, 5); move the second to x = 10 and x1 equals x0, so there is no
      // overlap.
      const bool meets = other && !EmptyBox(b) && !EmptyBox(r) && x1 > x0 && y1 > y0;
      if (Magic(f) == kIntersects) return Value(meets);
      return Value(meets ? NewRectangle(vm, x0, y0, x1 - x0, y1 - y0) : NewRectangle(vm, 0, 0, 0, 0));
    }
    case kUnion: {
      // An empty rectangle adds nothing, wherever it lies; without this its position would stretch
      // the result. If both are empty, the copy is of this one.
      if (!other || EmptyBox(r)) return Value(NewRectangle(vm, b.x, b.y, b.w, b.h));
      if (EmptyBox(b)) return Value(NewRectangle(vm, r.x, r.y, r.w, r.h));
      const double x0 = std::min(b.x, r.x), y0 = std::min(b.y, r.y);
      // The far edges are compared, not the sizes: (0, 0, 10, 10) with (20, 5, 10, 10) gives (0,
      // 0, 30, 15), gap included.
      const double x1 = std::max(b.x + b.w, r.x + r.w), y1 = std::max(b.y + b.h, r.y + r.h);
      return Value(NewRectangle(vm, x0, y0, x1 - x0, y1 - y0));
    }
    case kEqualsRect: return Value(other && b.x == r.x && b.y == r.y && b.w == r.w && b.h == r.h);
    case kRectText: return vm.Str(Text(vm, o, {{"x", "x"}, {"y", "y"}, {"w", "width"}, {"h", "height"}}));
  }
  return {};
}

enum RectSide { kLeft, kTop, kRight, kBottom, kSize, kTopLeft, kBottomRight };

Value RectangleGet(Vm& vm, const Value& self, Args, int, Object* f) {
  Object* o = self.AsObject();
  if (!o) return {};
  const Box4 b = ReadBox(vm, o);
  switch (Magic(f)) {
    case kLeft: return Value(b.x);
    case kTop: return Value(b.y);
    case kRight: return Value(b.x + b.w);
    case kBottom: return Value(b.y + b.h);
    // Points are made afresh on each read, so changing rect.size.x alters only that Point; the
    // rectangle changes when a Point is assigned back.
    case kSize: return Value(NewPoint(vm, b.w, b.h));
    case kTopLeft: return Value(NewPoint(vm, b.x, b.y));
    case kBottomRight: return Value(NewPoint(vm, b.x + b.w, b.y + b.h));
  }
  return {};
}

Value RectangleSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o || n < 1) return {};
  Box4 b = ReadBox(vm, o);
  const double v = vm.ToNumber(a[0]);
  Object* p = a[0].AsObject();
  switch (Magic(f)) {
    // Moving left or top keeps the opposite edge in place. The size must be adjusted first, while
    // b.x still holds the old edge: x 10, width 20 and left = 15 give width 15 and x 15, with
    // right still 30.
    case kLeft: b.w += b.x - v, b.x = v; break;
    case kTop: b.h += b.y - v, b.y = v; break;
    // Here x stays and the size follows, so a right edge set to the left of x gives a negative
    // width.
    case kRight: b.w = v - b.x; break;
    case kBottom: b.h = v - b.y; break;
    case kSize: b.w = Num(vm, p, "x"), b.h = Num(vm, p, "y"); break;
    case kTopLeft: {
      const double x = Num(vm, p, "x"), y = Num(vm, p, "y");
      // Both sizes are corrected from the old corner before it is replaced, so the bottom right
      // corner stays put.
      b.w += b.x - x, b.h += b.y - y, b.x = x, b.y = y;
      break;
    }
    case kBottomRight: b.w = Num(vm, p, "x") - b.x, b.h = Num(vm, p, "y") - b.y; break;
  }
  WriteBox(vm, o, b);
  return {};
}

}  // namespace

void InstallGeomRectangle(Vm& vm, Object* geom) {
  Object* rect = Class(vm, geom, "Rectangle", RectangleCtor);
  const std::pair<const char*, int> rectOps[] = {
      {"isEmpty", kIsEmpty},         {"setEmpty", kSetEmpty},         {"clone", kCloneRect},
      {"contains", kContains},       {"containsPoint", kContainsPoint}, {"containsRectangle", kContainsRect},
      {"offset", kOffset},           {"offsetPoint", kOffsetByPoint}, {"inflate", kInflate},
      {"intersects", kIntersects},   {"intersection", kIntersection}, {"union", kUnion},
      {"equals", kEqualsRect},       {"toString", kRectText}};
  for (const auto& [name, op] : rectOps) vm.Method(rect, name, RectangleMethod, op);
  const std::pair<const char*, int> sides[] = {{"left", kLeft}, {"top", kTop},         {"right", kRight},
                                               {"bottom", kBottom}, {"size", kSize}, {"topLeft", kTopLeft},
                                               {"bottomRight", kBottomRight}};
  // Getter and setter are bound to the same side number, so RectangleGet and RectangleSet must
  // agree on what each RectSide means.
  for (const auto& [name, side] : sides) Getter(vm, rect, name, RectangleGet, RectangleSet, side);
}

}  // namespace zodi::swf
