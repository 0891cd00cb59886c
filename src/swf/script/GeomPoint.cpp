// flash.geom.Point: its constructor, add, subtract, clone, equals,
// normalize, offset, toString, length, and Point.distance, interpolate and
// polar.
#include "swf/script/GeomPoint.h"

#include <cmath>

#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

Object* NewPoint(Vm& vm, double x, double y) {
  Object* o = NewGeom(vm, "Point");
  SetNumbers(vm, o, {{"x", x}, {"y", y}});
  return o;
}

namespace {

Value PointCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (Object* o = self.AsObject()) SetNumbers(vm, o, {{"x", NumArg(vm, a, n, 0, 0)}, {"y", NumArg(vm, a, n, 1, 0)}});
  return {};
}

enum PointOp { kAdd, kSubtract, kClonePoint, kEquals, kNormalize, kOffsetPoint, kPointText, kLength };

Value PointMethod(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o) return {};
  const double x = Num(vm, o, "x"), y = Num(vm, o, "y");
  Object* p = Arg(a, n, 0).AsObject();
  const double px = Num(vm, p, "x"), py = Num(vm, p, "y");
  switch (Magic(f)) {
    case kAdd: return Value(NewPoint(vm, x + px, y + py));
    case kSubtract: return Value(NewPoint(vm, x - px, y - py));
    case kClonePoint: return Value(NewPoint(vm, x, y));
    case kEquals: return Value(p && x == px && y == py);
    case kNormalize: {
      const double len = std::hypot(x, y), want = NumArg(vm, a, n, 0, 1);
      if (len > 0) SetNumbers(vm, o, {{"x", x * want / len}, {"y", y * want / len}});
      return {};
    }
    case kOffsetPoint: SetNumbers(vm, o, {{"x", x + NumArg(vm, a, n, 0, 0)}, {"y", y + NumArg(vm, a, n, 1, 0)}}); return {};
    case kPointText: return vm.Str(Text(vm, o, {{"x", "x"}, {"y", "y"}}));
    case kLength: return Value(std::hypot(x, y));
  }
  return {};
}

enum PointStatic { kDistance, kInterpolate, kPolar };

Value PointStaticMethod(Vm& vm, const Value&, Args a, int n, Object* f) {
  Object* p = Arg(a, n, 0).AsObject();
  Object* q = Arg(a, n, 1).AsObject();
  switch (Magic(f)) {
    case kDistance: return Value(std::hypot(Num(vm, p, "x") - Num(vm, q, "x"), Num(vm, p, "y") - Num(vm, q, "y")));
    case kInterpolate: {
      const double t = NumArg(vm, a, n, 2, 0);
      return Value(NewPoint(vm, Num(vm, q, "x") + t * (Num(vm, p, "x") - Num(vm, q, "x")),
                            Num(vm, q, "y") + t * (Num(vm, p, "y") - Num(vm, q, "y"))));
    }
    case kPolar: {
      const double len = NumArg(vm, a, n, 0, 0), angle = NumArg(vm, a, n, 1, 0);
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
  Object* pointCtor = vm.Get(geom, "Point").AsObject();
  vm.Method(pointCtor, "distance", PointStaticMethod, kDistance);
  vm.Method(pointCtor, "interpolate", PointStaticMethod, kInterpolate);
  vm.Method(pointCtor, "polar", PointStaticMethod, kPolar);
}

}  // namespace zodi::swf
