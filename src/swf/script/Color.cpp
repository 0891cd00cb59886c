#include "swf/script/Color.h"

#include <algorithm>
#include <cmath>

#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/stage/ShapeHitTest.h"

namespace zodi::swf {

namespace {

using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

constexpr double kGradientPixels = 1638.4;  // the gradient square's side in pixels

Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }
int Magic(Object* f) { return static_cast<avm1::Function*>(f)->magic; }

// A number argument, `fallback` when it is not given.
double NumArg(Vm& vm, Args a, int n, int i, double fallback) {
  return i < n && !a[i].IsUndefined() ? vm.ToNumber(a[i]) : fallback;
}

double Num(Vm& vm, Object* o, const char* name) { return o ? vm.ToNumber(vm.Get(o, name)) : 0; }

ClipObject* ClipOf(const Value& v) {
  auto* c = dynamic_cast<ClipObject*>(v.AsObject());
  return c && c->State() ? c : nullptr;
}

DisplayObject* ObjectOfClip(ClipObject* c) { return c ? c->Player()->ObjectOf(*c->State()) : nullptr; }

std::int32_t Fixed(double d) { return static_cast<std::int32_t>(std::lround(std::isfinite(d) ? std::clamp(d, -32768.0, 32767.0) : 0)); }

// A new object of one of the flash.geom classes.
Object* NewGeom(Vm& vm, const char* cls) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
  const Value ctor = geom ? vm.Get(geom, cls) : Value();
  Object* o = vm.Construct(ctor, nullptr, 0).AsObject();
  return o ? o : vm.NewObject();
}

void SetNumbers(Vm& vm, Object* o, std::initializer_list<std::pair<const char*, double>> values) {
  for (const auto& [name, v] : values) vm.Set(o, name, Value(v));
}

std::string Text(Vm& vm, Object* o, std::initializer_list<std::pair<const char*, const char*>> fields) {
  std::string s = "(";
  bool first = true;
  for (const auto& [label, name] : fields) {
    if (!first) s += ", ";
    first = false;
    s += std::string(label) + "=" + vm.ToString(vm.Get(o, name));
  }
  return s + ")";
}

Value Getter(Vm& vm, Object* proto, const char* name, avm1::NativeFn get, avm1::NativeFn set, int magic) {
  avm1::Property& p = proto->Put(vm.Key(name), name, Value(), avm1::kDontEnum);
  p.getter = vm.NewNative(get, magic);
  p.setter = set ? vm.NewNative(set, magic) : nullptr;
  return {};
}

// --- Color -----------------------------------------------------------------------------

ClipObject* ColorTarget(Vm& vm, const Value& self) {
  Object* o = self.AsObject();
  return o ? ClipOf(vm.Get(o, "__target")) : nullptr;
}

Value ColorCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  Value target = Arg(a, n, 0);
  if (!target.IsObject() && !target.IsNullish()) {
    Object* found = vm.ResolvePath(vm.CurrentTarget(), vm.ToString(target));
    target = found ? Value(found) : Value();
  }
  vm.Hidden(o, "__target", target);
  return {};
}

void Scripted(DisplayObject* o, const ColorTransform& c) {
  o->color = c;
  o->scripted = true;
}

Value ColorSetRgb(Vm& vm, const Value& self, Args a, int n, Object*) {
  DisplayObject* o = ObjectOfClip(ColorTarget(vm, self));
  if (!o || n < 1) return {};
  const double d = vm.ToNumber(a[0]);
  const auto rgb = static_cast<std::uint32_t>(std::isfinite(d) ? avm1::ToInt32(d) : 0);
  ColorTransform c = o->color;
  c.mr = c.mg = c.mb = 0;
  c.ar = (rgb >> 16) & 255;
  c.ag = (rgb >> 8) & 255;
  c.ab = rgb & 255;
  Scripted(o, c);
  return {};
}

Value ColorGetRgb(Vm& vm, const Value& self, Args, int, Object*) {
  DisplayObject* o = ObjectOfClip(ColorTarget(vm, self));
  if (!o) return {};
  const ColorTransform& c = o->color;
  return Value(static_cast<double>(((c.ar & 255) << 16) | ((c.ag & 255) << 8) | (c.ab & 255)));
}

Value ColorSetTransform(Vm& vm, const Value& self, Args a, int n, Object*) {
  DisplayObject* o = ObjectOfClip(ColorTarget(vm, self));
  Object* t = Arg(a, n, 0).AsObject();
  if (!o || !t) return {};
  ColorTransform c = o->color;
  auto take = [&](const char* name, std::int32_t& field, double scale) {
    const Value v = vm.Get(t, name);
    if (v.IsUndefined()) return;
    const double d = vm.ToNumber(v);
    if (std::isfinite(d)) field = Fixed(d * scale);
  };
  take("ra", c.mr, 2.56), take("ga", c.mg, 2.56), take("ba", c.mb, 2.56), take("aa", c.ma, 2.56);
  take("rb", c.ar, 1), take("gb", c.ag, 1), take("bb", c.ab, 1), take("ab", c.aa, 1);
  Scripted(o, c);
  return {};
}

Value ColorGetTransform(Vm& vm, const Value& self, Args, int, Object*) {
  DisplayObject* o = ObjectOfClip(ColorTarget(vm, self));
  if (!o) return {};
  const ColorTransform& c = o->color;
  Object* t = vm.NewObject();
  SetNumbers(vm, t, {{"ra", c.mr / 2.56}, {"rb", double(c.ar)}, {"ga", c.mg / 2.56}, {"gb", double(c.ag)},
                     {"ba", c.mb / 2.56}, {"bb", double(c.ab)}, {"aa", c.ma / 2.56}, {"ab", double(c.aa)}});
  return Value(t);
}

// --- flash.geom.Matrix ----------------------------------------------------------------------

// A script matrix (pixels) and back.
Matrix ReadMatrix(Vm& vm, Object* o) {
  Matrix m{Num(vm, o, "a"), Num(vm, o, "b"), Num(vm, o, "c"), Num(vm, o, "d"), Num(vm, o, "tx"), Num(vm, o, "ty")};
  for (double* f : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty})
    if (!std::isfinite(*f)) *f = 0;
  return m;
}

void WriteMatrix(Vm& vm, Object* o, const Matrix& m) {
  SetNumbers(vm, o, {{"a", m.a}, {"b", m.b}, {"c", m.c}, {"d", m.d}, {"tx", m.tx}, {"ty", m.ty}});
}

Object* NewMatrix(Vm& vm, const Matrix& m) {
  Object* o = NewGeom(vm, "Matrix");
  WriteMatrix(vm, o, m);
  return o;
}

Object* NewPoint(Vm& vm, double x, double y) {
  Object* o = NewGeom(vm, "Point");
  SetNumbers(vm, o, {{"x", x}, {"y", y}});
  return o;
}

Object* NewRectangle(Vm& vm, double x, double y, double w, double h) {
  Object* o = NewGeom(vm, "Rectangle");
  SetNumbers(vm, o, {{"x", x}, {"y", y}, {"width", w}, {"height", h}});
  return o;
}

Matrix Box(double sx, double sy, double r, double tx, double ty) {
  return {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), tx, ty};
}

Value MatrixCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (Object* o = self.AsObject())
    WriteMatrix(vm, o, {NumArg(vm, a, n, 0, 1), NumArg(vm, a, n, 1, 0), NumArg(vm, a, n, 2, 0), NumArg(vm, a, n, 3, 1),
                        NumArg(vm, a, n, 4, 0), NumArg(vm, a, n, 5, 0)});
  return {};
}

enum MatrixOp { kIdentity, kTranslate, kScale, kRotate, kConcat, kInvert, kCreateBox, kGradientBox };

Value MatrixChange(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o) return {};
  Matrix m = ReadMatrix(vm, o);
  auto arg = [&](int i, double fallback) { return NumArg(vm, a, n, i, fallback); };
  switch (Magic(f)) {
    case kIdentity: m = Matrix{}; break;
    case kTranslate: m.tx += arg(0, 0), m.ty += arg(1, 0); break;
    case kScale: m = m.Then({arg(0, 1), 0, 0, arg(1, 1), 0, 0}); break;
    case kRotate: m = m.Then(Box(1, 1, arg(0, 0), 0, 0)); break;
    case kConcat:
      if (Object* other = Arg(a, n, 0).AsObject()) m = m.Then(ReadMatrix(vm, other));
      break;
    case kInvert: {
      const Matrix inv = m.Inverted();
      m = inv;
      break;
    }
    case kCreateBox: m = Box(arg(0, 1), arg(1, 1), arg(2, 0), arg(3, 0), arg(4, 0)); break;
    case kGradientBox: {
      const double w = arg(0, 0), h = arg(1, 0);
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
  if (!o || !p) return {};
  const Matrix m = ReadMatrix(vm, o);
  const double x = Num(vm, p, "x"), y = Num(vm, p, "y");
  const bool delta = Magic(f) == 1;
  return Value(NewPoint(vm, m.a * x + m.c * y + (delta ? 0 : m.tx), m.b * x + m.d * y + (delta ? 0 : m.ty)));
}

Value MatrixClone(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  return o ? Value(NewMatrix(vm, ReadMatrix(vm, o))) : Value();
}

Value MatrixToString(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  return vm.Str(Text(vm, o, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}}));
}

// --- flash.geom.Point ------------------------------------------------------------------------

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

// --- flash.geom.Rectangle ------------------------------------------------------------------------

struct Box4 {
  double x, y, w, h;
};

Box4 ReadBox(Vm& vm, Object* o) { return {Num(vm, o, "x"), Num(vm, o, "y"), Num(vm, o, "width"), Num(vm, o, "height")}; }

void WriteBox(Vm& vm, Object* o, const Box4& b) {
  SetNumbers(vm, o, {{"x", b.x}, {"y", b.y}, {"width", b.w}, {"height", b.h}});
}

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
  const Box4 r = other ? ReadBox(vm, other) : Box4{0, 0, 0, 0};
  auto inside = [&b](double x, double y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; };
  switch (Magic(f)) {
    case kIsEmpty: return Value(EmptyBox(b));
    case kSetEmpty: WriteBox(vm, o, {0, 0, 0, 0}); return {};
    case kCloneRect: return Value(NewRectangle(vm, b.x, b.y, b.w, b.h));
    case kContains: return Value(inside(NumArg(vm, a, n, 0, NAN), NumArg(vm, a, n, 1, NAN)));
    case kContainsPoint: return Value(other && inside(Num(vm, other, "x"), Num(vm, other, "y")));
    case kContainsRect:
      return Value(other && !EmptyBox(r) && r.x >= b.x && r.y >= b.y && r.x + r.w <= b.x + b.w && r.y + r.h <= b.y + b.h);
    case kOffset: b.x += NumArg(vm, a, n, 0, 0), b.y += NumArg(vm, a, n, 1, 0); WriteBox(vm, o, b); return {};
    case kOffsetByPoint:
      if (other) b.x += Num(vm, other, "x"), b.y += Num(vm, other, "y"), WriteBox(vm, o, b);
      return {};
    case kInflate: {
      const double dx = NumArg(vm, a, n, 0, 0), dy = NumArg(vm, a, n, 1, 0);
      WriteBox(vm, o, {b.x - dx, b.y - dy, b.w + 2 * dx, b.h + 2 * dy});
      return {};
    }
    case kIntersects:
    case kIntersection: {
      const double x0 = std::max(b.x, r.x), y0 = std::max(b.y, r.y);
      const double x1 = std::min(b.x + b.w, r.x + r.w), y1 = std::min(b.y + b.h, r.y + r.h);
      const bool meets = other && !EmptyBox(b) && !EmptyBox(r) && x1 > x0 && y1 > y0;
      if (Magic(f) == kIntersects) return Value(meets);
      return Value(meets ? NewRectangle(vm, x0, y0, x1 - x0, y1 - y0) : NewRectangle(vm, 0, 0, 0, 0));
    }
    case kUnion: {
      if (!other || EmptyBox(r)) return Value(NewRectangle(vm, b.x, b.y, b.w, b.h));
      if (EmptyBox(b)) return Value(NewRectangle(vm, r.x, r.y, r.w, r.h));
      const double x0 = std::min(b.x, r.x), y0 = std::min(b.y, r.y);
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
    case kLeft: b.w += b.x - v, b.x = v; break;
    case kTop: b.h += b.y - v, b.y = v; break;
    case kRight: b.w = v - b.x; break;
    case kBottom: b.h = v - b.y; break;
    case kSize: b.w = Num(vm, p, "x"), b.h = Num(vm, p, "y"); break;
    case kTopLeft: {
      const double x = Num(vm, p, "x"), y = Num(vm, p, "y");
      b.w += b.x - x, b.h += b.y - y, b.x = x, b.y = y;
      break;
    }
    case kBottomRight: b.w = Num(vm, p, "x") - b.x, b.h = Num(vm, p, "y") - b.y; break;
  }
  WriteBox(vm, o, b);
  return {};
}

// --- flash.geom.ColorTransform ---------------------------------------------------------------------

const char* const kCxFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                 "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

ColorTransform ReadCx(Vm& vm, Object* o) {
  double v[8];
  for (int i = 0; i < 8; ++i) v[i] = Num(vm, o, kCxFields[i]);
  return {Fixed(v[0] * 256), Fixed(v[1] * 256), Fixed(v[2] * 256), Fixed(v[3] * 256),
          Fixed(v[4]),       Fixed(v[5]),       Fixed(v[6]),       Fixed(v[7])};
}

void WriteCx(Vm& vm, Object* o, const double (&v)[8]) {
  for (int i = 0; i < 8; ++i) vm.Set(o, kCxFields[i], Value(v[i]));
}

Object* NewCx(Vm& vm, const ColorTransform& c) {
  Object* o = NewGeom(vm, "ColorTransform");
  const double v[8] = {c.mr / 256.0, c.mg / 256.0, c.mb / 256.0, c.ma / 256.0,
                       double(c.ar), double(c.ag),  double(c.ab),  double(c.aa)};
  WriteCx(vm, o, v);
  return o;
}

Value CxCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  double v[8];
  for (int i = 0; i < 8; ++i) v[i] = NumArg(vm, a, n, i, i < 4 ? 1 : 0);
  WriteCx(vm, o, v);
  return {};
}

Value CxRgbGet(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  auto byte = [&](const char* name) { return static_cast<std::uint32_t>(avm1::ToInt32(Num(vm, o, name))) & 255; };
  return Value(static_cast<double>(byte("redOffset") << 16 | byte("greenOffset") << 8 | byte("blueOffset")));
}

Value CxRgbSet(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o || n < 1) return {};
  const auto rgb = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(a[0])));
  SetNumbers(vm, o, {{"redMultiplier", 0}, {"greenMultiplier", 0}, {"blueMultiplier", 0},
                     {"redOffset", double(rgb >> 16 & 255)}, {"greenOffset", double(rgb >> 8 & 255)},
                     {"blueOffset", double(rgb & 255)}});
  return {};
}

// concat(second): the second transform applied first, then this one.
Value CxConcat(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  Object* s = Arg(a, n, 0).AsObject();
  if (!o || !s) return {};
  double v[8];
  for (int i = 0; i < 4; ++i) {
    const double m = Num(vm, o, kCxFields[i]);
    v[i] = m * Num(vm, s, kCxFields[i]);
    v[i + 4] = Num(vm, o, kCxFields[i + 4]) + m * Num(vm, s, kCxFields[i + 4]);
  }
  WriteCx(vm, o, v);
  return {};
}

Value CxToString(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  return vm.Str(Text(vm, o, {{kCxFields[0], kCxFields[0]}, {kCxFields[1], kCxFields[1]}, {kCxFields[2], kCxFields[2]},
                             {kCxFields[3], kCxFields[3]}, {kCxFields[4], kCxFields[4]}, {kCxFields[5], kCxFields[5]},
                             {kCxFields[6], kCxFields[6]}, {kCxFields[7], kCxFields[7]}}));
}

// --- flash.geom.Transform and MovieClip.transform ---------------------------------------------------

ClipObject* TransformClip(Vm& vm, const Value& self) {
  Object* o = self.AsObject();
  return o ? ClipOf(vm.Get(o, "__clip")) : nullptr;
}

Value TransformCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (Object* o = self.AsObject()) vm.Hidden(o, "__clip", Arg(a, n, 0));
  return {};
}

enum TransformPart { kMatrix, kColor, kConcatMatrix, kConcatColor, kPixelBounds };

Value TransformGet(Vm& vm, const Value& self, Args, int, Object* f) {
  ClipObject* c = TransformClip(vm, self);
  if (!c) return {};
  PlayingMovie& p = *c->Player();
  TimelineState& s = *c->State();
  DisplayObject* o = p.ObjectOf(s);
  auto pixels = [](Matrix m) {
    m.tx /= kTwipsPerPixel;
    m.ty /= kTwipsPerPixel;
    return m;
  };
  switch (Magic(f)) {
    case kMatrix: return Value(NewMatrix(vm, pixels(o ? o->matrix : Matrix{})));
    case kColor: return Value(NewCx(vm, o ? o->color : ColorTransform{}));
    case kConcatMatrix: return Value(NewMatrix(vm, pixels(p.StageMatrix(s))));
    case kConcatColor: {
      ColorTransform all;
      int guard = 0;
      for (const TimelineState* cur = &s; cur->parent && guard < 64; cur = cur->parent, ++guard)
        if (const DisplayObject* step = cur->parent->Find(cur->depth)) all = step->color.After(all);
      return Value(NewCx(vm, all));
    }
    case kPixelBounds: {
      const Rect r = p.StateBounds(s, p.StageMatrix(s));
      if (r.xmin > r.xmax) return Value(NewRectangle(vm, 0, 0, 0, 0));
      const double k = kTwipsPerPixel;
      return Value(NewRectangle(vm, std::floor(r.xmin / k), std::floor(r.ymin / k),
                                std::ceil(r.xmax / k) - std::floor(r.xmin / k), std::ceil(r.ymax / k) - std::floor(r.ymin / k)));
    }
  }
  return {};
}

Value TransformSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  ClipObject* c = TransformClip(vm, self);
  DisplayObject* o = ObjectOfClip(c);
  Object* v = Arg(a, n, 0).AsObject();
  if (!o || !v) return {};
  if (Magic(f) == kMatrix) {
    Matrix m = ReadMatrix(vm, v);
    // Scales stay within what a picture can show, as _xscale keeps them.
    for (double* f : {&m.a, &m.b, &m.c, &m.d}) *f = std::clamp(*f, -1e6, 1e6);
    m.tx = std::clamp(std::round(m.tx * kTwipsPerPixel), -2e9, 2e9);
    m.ty = std::clamp(std::round(m.ty * kTwipsPerPixel), -2e9, 2e9);
    o->matrix = m;
    o->scripted = true;
  } else if (Magic(f) == kColor) {
    Scripted(o, ReadCx(vm, v));
  }
  return {};
}

Value ClipTransformGet(Vm& vm, const Value& self, Args, int, Object*) {
  if (!ClipOf(self)) return {};
  Object* t = NewGeom(vm, "Transform");
  vm.Hidden(t, "__clip", self);
  return Value(t);
}

// clip.transform = t: the matrix and colour transform of t's clip.
Value ClipTransformSet(Vm& vm, const Value& self, Args a, int n, Object*) {
  DisplayObject* o = ObjectOfClip(ClipOf(self));
  DisplayObject* from = n > 0 ? ObjectOfClip(TransformClip(vm, a[0])) : nullptr;
  if (!o || !from) return {};
  o->matrix = from->matrix;
  Scripted(o, from->color);
  return {};
}

Object* Class(Vm& vm, Object* package, const char* name, avm1::NativeFn ctor) {
  Object* proto = vm.NewObject();
  vm.DefineClass(package, name, ctor, proto);
  return proto;
}

}  // namespace

void InstallColorClasses(Vm& vm, Object* clipProto) {
  Object* color = Class(vm, vm.global, "Color", ColorCtor);
  vm.colorProto = color;
  vm.Method(color, "setRGB", ColorSetRgb);
  vm.Method(color, "getRGB", ColorGetRgb);
  vm.Method(color, "setTransform", ColorSetTransform);
  vm.Method(color, "getTransform", ColorGetTransform);

  Object* flash = vm.Get(vm.global, "flash").AsObject();
  if (!flash) {
    flash = vm.NewObject();
    vm.Hidden(vm.global, "flash", Value(flash));
  }
  Object* geom = vm.Get(flash, "geom").AsObject();
  if (!geom) {
    geom = vm.NewObject();
    vm.Hidden(flash, "geom", Value(geom));
  }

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
  for (const auto& [name, side] : sides) Getter(vm, rect, name, RectangleGet, RectangleSet, side);

  Object* cx = Class(vm, geom, "ColorTransform", CxCtor);
  Getter(vm, cx, "rgb", CxRgbGet, CxRgbSet, 0);
  vm.Method(cx, "concat", CxConcat);
  vm.Method(cx, "toString", CxToString);

  Object* transform = Class(vm, geom, "Transform", TransformCtor);
  Getter(vm, transform, "matrix", TransformGet, TransformSet, kMatrix);
  Getter(vm, transform, "colorTransform", TransformGet, TransformSet, kColor);
  Getter(vm, transform, "concatenatedMatrix", TransformGet, nullptr, kConcatMatrix);
  Getter(vm, transform, "concatenatedColorTransform", TransformGet, nullptr, kConcatColor);
  Getter(vm, transform, "pixelBounds", TransformGet, nullptr, kPixelBounds);

  Getter(vm, clipProto, "transform", ClipTransformGet, ClipTransformSet, 0);
}

}  // namespace zodi::swf
