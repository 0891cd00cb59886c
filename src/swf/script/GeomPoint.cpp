// SPDX-License-Identifier: GPL-3.0-or-later
// flash.geom.Point: its constructor, add, subtract, clone, equals,
// normalize, offset, toString, length, and Point.distance, interpolate and
// polar.
#include "swf/script/GeomPoint.h"

#include <cmath>

#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

// Makes and computes with script points, plain objects whose x and y scripts may set to anything.
// The arithmetic therefore converts on each read, through N for properties and A for arguments,
// while the constructor and clone pass values on as they are. Instance methods and the length
// getter share PointMethod, the class's own functions share PointStaticMethod, and both choose
// their case by the number bound at installation.
Object* NewPoint(Vm& vm, double x, double y) {
  Object* o = NewGeom(vm, "Point");
  SetNumbers(vm, o, {{"x", x}, {"y", y}});
  return o;
}

namespace {

// A property as a number the way script arithmetic reads it (nothing there: undefined).
double N(Vm& vm, Object* o, const char* name) { return vm.ToNumber(o ? vm.Get(o, name) : Value()); }
// An absent argument is converted from undefined, just as N does for an absent object.
double A(Vm& vm, Args a, int n, int i) { return vm.ToNumber(Arg(a, n, i)); }

// new Point(x, y): the values kept as given; (0, 0) without arguments.
Value PointCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  vm.Set(o, "x", n > 0 ? a[0] : Value(0));
  // The argument count decides, so new Point(5) leaves y undefined, not 0.
  vm.Set(o, "y", n > 0 ? Arg(a, n, 1) : Value(0));
  return {};
}

enum PointOp { kAdd, kSubtract, kClonePoint, kEquals, kNormalize, kOffsetPoint, kPointText, kLength };

Value PointMethod(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o) return {};
  Object* p = Arg(a, n, 0).AsObject();
  switch (Magic(f)) {
    // Neither operand changes; the sum is a new Point. An argument that is no object makes p null,
    // which N reads as undefined.
    case kAdd: return Value(NewPoint(vm, N(vm, o, "x") + N(vm, p, "x"), N(vm, o, "y") + N(vm, p, "y")));
    case kSubtract: return Value(NewPoint(vm, N(vm, o, "x") - N(vm, p, "x"), N(vm, o, "y") - N(vm, p, "y")));
    case kClonePoint: {
      Object* c = NewGeom(vm, "Point");
      vm.Set(c, "x", vm.Get(o, "x"));
      vm.Set(c, "y", vm.Get(o, "y"));
      return Value(c);
    }
    // NaN equals nothing, so a point with a NaN coordinate does not even equal itself.
    case kEquals: return Value(p && N(vm, o, "x") == N(vm, p, "x") && N(vm, o, "y") == N(vm, p, "y"));
    case kNormalize: {
      // Only a point of two numbers away from the origin changes.
      const Value vx = vm.Get(o, "x"), vy = vm.Get(o, "y");
      if (!vx.IsNumber() || !vy.IsNumber()) return {};
      const double len = std::hypot(vx.n, vy.n), want = A(vm, a, n, 0);
      // (3, 4) normalized to 10 has len 5 and becomes (3 * 10 / 5, 4 * 10 / 5) = (6, 8). The test
      // fails for a NaN length too, leaving the point as it was.
      if (len > 0) SetNumbers(vm, o, {{"x", vx.n * want / len}, {"y", vy.n * want / len}});
      return {};
    }
    case kOffsetPoint:
      SetNumbers(vm, o, {{"x", N(vm, o, "x") + A(vm, a, n, 0)}, {"y", N(vm, o, "y") + A(vm, a, n, 1)}});
      return {};
    case kPointText: return vm.Str(Text(vm, o, {{"x", "x"}, {"y", "y"}}));
    // Computed from the current x and y on each read, so there is no stored length to keep in
    // step.
    case kLength: return Value(std::hypot(N(vm, o, "x"), N(vm, o, "y")));
  }
  return {};
}

enum PointStatic { kDistance, kInterpolate, kPolar };

Value PointStaticMethod(Vm& vm, const Value&, Args a, int n, Object* f) {
  Object* p = Arg(a, n, 0).AsObject();
  Object* q = Arg(a, n, 1).AsObject();
  switch (Magic(f)) {
    case kDistance: {
      // The first point's subtract does the work: anything else gives undefined.
      const Value sub = p ? vm.Get(p, "subtract") : Value();
      // Being a function is enough: a script's own subtract passes this test but is not called, as
      // the distance is computed below.
      if (!sub.IsObject() || sub.o->kind != avm1::ObjectKind::Function) return {};
      return Value(std::hypot(N(vm, p, "x") - N(vm, q, "x"), N(vm, p, "y") - N(vm, q, "y")));
    }
    case kInterpolate: {
      const double t = A(vm, a, n, 2);
      // t weighs the first point: 1 gives p and 0 gives q. From p (10, 20) and q (0, 0), t = 0.25
      // gives (2.5, 5).
      return Value(NewPoint(vm, N(vm, q, "x") + t * (N(vm, p, "x") - N(vm, q, "x")),
                            N(vm, q, "y") + t * (N(vm, p, "y") - N(vm, q, "y"))));
    }
    case kPolar: {
      const double len = A(vm, a, n, 0), angle = A(vm, a, n, 1);
      // The angle is in radians: polar(2, pi/2) is about (0, 2).
      return Value(NewPoint(vm, len * std::cos(angle), len * std::sin(angle)));
    }
  }
  return {};
}

}  // namespace

void InstallGeomPoint(Vm& vm, Object* geom) {
  Object* point = Class(vm, geom, "Point", PointCtor);
  const std::pair<const char*, int> pointOps[] = {{"add", kAdd},         {"subtract", kSubtract},   {"clone", kClonePoint},
                                                  {"equals", kEquals},   {"normalize", kNormalize}, {"offset", kOffsetPoint},
                                                  {"toString", kPointText}};
  for (const auto& [name, op] : pointOps) vm.Method(point, name, PointMethod, op);
  Getter(vm, point, "length", PointMethod, nullptr, kLength);
  // Class returns the object that instance methods go on, so the constructor, which carries the
  // static ones, is looked up in the package once Class has put it there.
  Object* pointCtor = vm.Get(geom, "Point").AsObject();
  vm.Method(pointCtor, "distance", PointStaticMethod, kDistance);
  vm.Method(pointCtor, "interpolate", PointStaticMethod, kInterpolate);
  vm.Method(pointCtor, "polar", PointStaticMethod, kPolar);
}

}  // namespace zodi::swf
