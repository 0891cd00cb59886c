// SPDX-License-Identifier: GPL-3.0-or-later
// flash.geom.Transform: a clip's matrix and colour transform as getters and
// setters (setting them makes the clip scripted), its concatenated matrix
// and colour transform and its pixel bounds; and MovieClip.transform, a new
// Transform of the clip, which set copies another clip's matrix and colour;
// and a clip's opaqueBackground and scrollRect.
#include "swf/script/GeomTransform.h"

#include <algorithm>
#include <cmath>

#include "swf/script/GeomColorTransform.h"
#include "swf/script/GeomMatrix.h"
#include "swf/script/GeomRectangle.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// Whether `o` is an instance of the flash.geom class `cls`.
bool IsGeom(Vm& vm, Object* o, const char* cls) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
  Object* ctor = geom ? vm.Get(geom, cls).AsObject() : nullptr;
  return ctor && vm.InstanceOf(o, ctor);
}

ClipObject* TransformClip(Vm& vm, const Value& self) {
  Object* o = self.AsObject();
  return o ? ClipOf(vm.Get(o, "__clip")) : nullptr;
}

// new Transform(clip): without a clip nothing is made (undefined).
Value TransformCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (!ClipOf(Arg(a, n, 0))) {
    vm.RefuseConstruction();
    return {};
  }
  if (Object* o = self.AsObject()) vm.Hidden(o, "__clip", Arg(a, n, 0));
  return {};
}

// A parent's colour transform over its child's, as Flash Player combines
// them: 8.8 multipliers, products shifted down (toward minus infinity) and
// every field kept in 16 bits.
ColorTransform Concatenated(const ColorTransform& parent, const ColorTransform& child) {
  auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::int16_t>(v & 0xFFFF)); };
  auto mul = [&](std::int32_t m, std::int32_t pm) { return wrap((std::int64_t{m} * pm) >> 8); };
  auto add = [&](std::int32_t a, std::int32_t pm, std::int32_t pa) { return wrap(((std::int64_t{a} * pm) >> 8) + pa); };
  ColorTransform t;
  t.mr = mul(child.mr, parent.mr), t.mg = mul(child.mg, parent.mg);
  t.mb = mul(child.mb, parent.mb), t.ma = mul(child.ma, parent.ma);
  t.ar = add(child.ar, parent.mr, parent.ar), t.ag = add(child.ag, parent.mg, parent.ag);
  t.ab = add(child.ab, parent.mb, parent.ab), t.aa = add(child.aa, parent.ma, parent.aa);
  return t;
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
      // Up to the root's own.
      ColorTransform all;
      int guard = 0;
      for (TimelineState* cur = &s; cur && guard < 64; cur = cur->parent, ++guard)
        if (const DisplayObject* step = p.ObjectOf(*cur)) all = Concatenated(step->color, all);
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
  // Only a Matrix or a ColorTransform is taken; other objects are ignored.
  if (!IsGeom(vm, v, Magic(f) == kMatrix ? "Matrix" : "ColorTransform")) return {};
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
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
  Object* t = vm.Construct(geom ? vm.Get(geom, "Transform") : Value(), &self, 1).AsObject();
  if (!t) t = vm.NewObject();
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

enum Surface { kOpaqueBackground, kScrollRect };

// clip.opaqueBackground (a colour, undefined when none) and clip.scrollRect
// (a Rectangle, undefined when none); anything else clears them.
Value SurfaceGet(Vm& vm, const Value& self, Args, int, Object* f) {
  const DisplayObject* o = ObjectOfClip(ClipOf(self));
  if (!o) return {};
  if (Magic(f) == kOpaqueBackground) return o->opaqueBackground ? Value(ColorNumber(*o->opaqueBackground)) : Value();
  if (!o->scrollRect) return {};
  const auto& r = *o->scrollRect;
  return Value(NewRectangle(vm, r.x, r.y, r.width, r.height));
}

Value SurfaceSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  DisplayObject* o = ObjectOfClip(ClipOf(self));
  if (!o) return {};
  const Value v = Arg(a, n, 0);
  if (Magic(f) == kOpaqueBackground) {
    const double c = v.IsNullish() ? NAN : vm.ToNumber(v);
    if (std::isfinite(c))
      o->opaqueBackground = ColorOf(vm, v);
    else
      o->opaqueBackground.reset();
    return {};
  }
  Object* r = v.AsObject();
  if (!r) {
    o->scrollRect.reset();
    return {};
  }
  auto finite = [](double d) { return std::isfinite(d) ? std::clamp(d, -1e7, 1e7) : 0.0; };
  o->scrollRect = DisplayObject::Window{finite(Num(vm, r, "x")), finite(Num(vm, r, "y")),
                                        finite(Num(vm, r, "width")), finite(Num(vm, r, "height"))};
  return {};
}

}  // namespace

void InstallGeomTransform(Vm& vm, Object* geom, Object* clipProto) {
  Object* transform = Class(vm, geom, "Transform", TransformCtor);
  Getter(vm, transform, "matrix", TransformGet, TransformSet, kMatrix);
  Getter(vm, transform, "colorTransform", TransformGet, TransformSet, kColor);
  Getter(vm, transform, "concatenatedMatrix", TransformGet, nullptr, kConcatMatrix);
  Getter(vm, transform, "concatenatedColorTransform", TransformGet, nullptr, kConcatColor);
  Getter(vm, transform, "pixelBounds", TransformGet, nullptr, kPixelBounds);

  Getter(vm, clipProto, "transform", ClipTransformGet, ClipTransformSet, 0);
  Getter(vm, clipProto, "opaqueBackground", SurfaceGet, SurfaceSet, kOpaqueBackground);
  Getter(vm, clipProto, "scrollRect", SurfaceGet, SurfaceSet, kScrollRect);
}

}  // namespace zodi::swf
