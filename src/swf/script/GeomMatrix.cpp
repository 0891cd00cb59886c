// SPDX-License-Identifier: GPL-3.0-or-later
// flash.geom.Matrix: its constructor, the methods that change it (identity,
// translate, scale, rotate, concat, invert, createBox, createGradientBox),
// transformPoint, deltaTransformPoint, clone and toString.
#include "swf/script/GeomMatrix.h"

#include <cmath>

#include "swf/script/GeomPoint.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// Works on script matrices as plain objects: each method reads the six properties, computes
// natively, and stores or returns the result. MatrixChange serves the eight methods that alter the
// object, picking the operation by the number attached to each at installation. There are two ways
// in: ReadRaw lets NaN through, as script arithmetic would, while ReadMatrix gives native callers
// finite fields. A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty.
constexpr double kGradientPixels = 1638.4;  // the gradient square's side in pixels

void WriteMatrix(Vm& vm, Object* o, const Matrix& m) {
  SetNumbers(vm, o, {{"a", m.a}, {"b", m.b}, {"c", m.c}, {"d", m.d}, {"tx", m.tx}, {"ty", m.ty}});
}

}  // namespace

// A script matrix (pixels) and back.
Matrix ReadMatrix(Vm& vm, Object* o) {
  Matrix m{Num(vm, o, "a"), Num(vm, o, "b"), Num(vm, o, "c"), Num(vm, o, "d"), Num(vm, o, "tx"), Num(vm, o, "ty")};
  // NaN or an infinity in any field becomes 0, a and d included, not the identity's 1.
  for (double* f : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty})
    if (!std::isfinite(*f)) *f = 0;
  return m;
}

Object* NewMatrix(Vm& vm, const Matrix& m) {
  Object* o = NewGeom(vm, "Matrix");
  WriteMatrix(vm, o, m);
  return o;
}

namespace {

// Turns by r radians first and then scales along the fixed axes, which is why b carries sy and c
// carries sx. Box(2, 3, pi/2, 0, 0) is about {0, 3, -2, 0, 0, 0}, taking (1, 0) to (0, 3).
Matrix Box(double sx, double sy, double r, double tx, double ty) {
  return {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), tx, ty};
}

// new Matrix(a, b, c, d, tx, ty): the values kept as given (missing ones
// undefined); the identity without arguments.
Value MatrixCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  if (n == 0) {
    WriteMatrix(vm, o, Matrix{});
    return {};
  }
  int i = 0;
  for (const char* name : {"a", "b", "c", "d", "tx", "ty"}) vm.Set(o, name, Arg(a, n, i++));
  return {};
}

// The matrix as script arithmetic reads it: what is not a number is NaN.
Matrix ReadRaw(Vm& vm, Object* o) {
  auto n = [&](const char* name) { return vm.ToNumber(vm.Get(o, name)); };
  return {n("a"), n("b"), n("c"), n("d"), n("tx"), n("ty")};
}

enum MatrixOp { kIdentity, kTranslate, kScale, kRotate, kConcat, kInvert, kCreateBox, kGradientBox };

Value MatrixChange(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o) return {};
  Matrix m = ReadRaw(vm, o);
  auto arg = [&](int i, double fallback) { return NumArg(vm, a, n, i, fallback); };
  // Has no default, unlike arg: a missing argument goes through ToNumber as undefined.
  auto given = [&](int i) { return vm.ToNumber(Arg(a, n, i)); };
  switch (Magic(f)) {
    case kIdentity: m = Matrix{}; break;
    case kTranslate: m.tx += arg(0, 0), m.ty += arg(1, 0); break;
    case kScale: m = m.Then({arg(0, 1), 0, 0, arg(1, 1), 0, 0}); break;
    case kRotate: m = m.Then(Box(1, 1, arg(0, 0), 0, 0)); break;
    case kConcat:
      // Without an object argument the matrix keeps its values, though the write at the end still
      // stores them back as numbers.
      if (Object* other = Arg(a, n, 0).AsObject()) m = m.Then(ReadRaw(vm, other));
      break;
    case kInvert: {
      const Matrix inv = m.Inverted();
      m = inv;
      break;
    }
    case kCreateBox: m = Box(given(0), given(1), given(2), arg(3, 0), arg(4, 0)); break;
    case kGradientBox: {
      const double w = arg(0, 0), h = arg(1, 0);
      // The gradient square is centred on the origin, so half the box is added to the translation.
      // createGradientBox(200, 100, 0, 10, 20) gives tx 110, and the square's half side becomes
      // 819.2 * 200 / 1638.4 = 100, so x runs from 10 to 210.
      m = Box(w / kGradientPixels, h / kGradientPixels, arg(2, 0), arg(3, 0) + w / 2, arg(4, 0) + h / 2);
      break;
    }
  }
  WriteMatrix(vm, o, m);
  return {};
}

Value MatrixPoint(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  Object* p = Arg(a, n, 0).AsObject();
  if (!o) return {};
  const Matrix m = ReadRaw(vm, o);
  const double x = vm.ToNumber(p ? vm.Get(p, "x") : Value()), y = vm.ToNumber(p ? vm.Get(p, "y") : Value());
  // Number 1 is deltaTransformPoint, which drops the translation: with a 2, d 3, b and c 0, tx 10
  // and ty 20, point (5, 6) gives (10, 18) instead of (20, 38).
  const bool delta = Magic(f) == 1;
  return Value(NewPoint(vm, m.a * x + m.c * y + (delta ? 0 : m.tx), m.b * x + m.d * y + (delta ? 0 : m.ty)));
}

Value MatrixClone(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  Object* c = NewGeom(vm, "Matrix");
  // Copies the properties unconverted, so a string or undefined field stays one in the clone;
  // NewMatrix could only store numbers.
  for (const char* name : {"a", "b", "c", "d", "tx", "ty"}) vm.Set(c, name, vm.Get(o, name));
  return Value(c);
}

Value MatrixToString(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  return vm.Str(Text(vm, o, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}}));
}

}  // namespace

void InstallGeomMatrix(Vm& vm, Object* geom) {
  Object* matrix = Class(vm, geom, "Matrix", MatrixCtor);
  const std::pair<const char*, int> matrixOps[] = {{"identity", kIdentity}, {"translate", kTranslate},
                                                   {"scale", kScale},       {"rotate", kRotate},
                                                   {"concat", kConcat},     {"invert", kInvert},
                                                   {"createBox", kCreateBox}, {"createGradientBox", kGradientBox}};
  for (const auto& [name, op] : matrixOps) vm.Method(matrix, name, MatrixChange, op);
  vm.Method(matrix, "transformPoint", MatrixPoint, 0);
  vm.Method(matrix, "deltaTransformPoint", MatrixPoint, 1);
  vm.Method(matrix, "clone", MatrixClone);
  vm.Method(matrix, "toString", MatrixToString);
}

}  // namespace zodi::swf
