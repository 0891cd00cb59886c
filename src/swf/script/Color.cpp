// SPDX-License-Identifier: GPL-3.0-or-later
// The Color class (a clip's colour transform by setRGB, getRGB,
// setTransform, getTransform), and InstallColorClasses, which installs it
// with the flash.geom package and its classes.
#include "swf/script/Color.h"

#include <cmath>
#include <cstdint>

#include "swf/script/ClipLook.h"
#include "swf/script/GeomColorTransform.h"
#include "swf/script/GeomMatrix.h"
#include "swf/script/GeomPoint.h"
#include "swf/script/GeomRectangle.h"
#include "swf/script/GeomTransform.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// Lets scripts tint a clip through a Color object that stores only its target, in the hidden
// __target property. Each method looks the target up again and goes on to its display object, so
// without one the setters do nothing and the getters return undefined. Setters change a copy of
// the current colour transform and pass it to Scripted, which keeps the fields they leave alone.
// InstallColorClasses registers the class and then the flash.geom ones.
ClipObject* ColorTarget(Vm& vm, const Value& self) {
  Object* o = self.AsObject();
  return o ? ClipOf(vm.Get(o, "__target")) : nullptr;
}

Value ColorCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  Value target = Arg(a, n, 0);
  // A path is resolved once, here, against the current target; one that finds nothing is stored as
  // undefined. Null and undefined skip this, so they aren't turned into text and looked up as
  // names.
  if (!target.IsObject() && !target.IsNullish()) {
    Object* found = vm.ResolvePath(vm.CurrentTarget(), vm.ToString(target));
    target = found ? Value(found) : Value();
  }
  vm.Hidden(o, "__target", target);
  return {};
}

Value ColorSetRgb(Vm& vm, const Value& self, Args a, int n, Object*) {
  DisplayObject* o = ObjectOfClip(ColorTarget(vm, self));
  if (!o || n < 1) return {};
  const double d = vm.ToNumber(a[0]);
  // NaN and infinities count as 0, which is black; other numbers wrap to 32 bits, and the shifts
  // below use the low 24.
  const auto rgb = static_cast<std::uint32_t>(std::isfinite(d) ? avm1::ToInt32(d) : 0);
  ColorTransform c = o->color;
  // With zero multipliers the added terms alone decide the colour: 0xFF8000 gives 255, 128 and 0.
  // The alpha fields keep their values.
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
  // Only the added terms are read, so a tint made with multipliers doesn't show here. The masks
  // keep each term within its own byte, even when it is negative or above 255.
  return Value(static_cast<double>(((c.ar & 255) << 16) | ((c.ag & 255) << 8) | (c.ab & 255)));
}

Value ColorSetTransform(Vm& vm, const Value& self, Args a, int n, Object*) {
  DisplayObject* o = ObjectOfClip(ColorTarget(vm, self));
  Object* t = Arg(a, n, 0).AsObject();
  if (!o || !t) return {};
  ColorTransform c = o->color;
  // A property that is undefined or not finite leaves its field as it was, so a script may pass
  // just the parts it wants to change.
  auto take = [&](const char* name, std::int32_t& field, double scale) {
    const Value v = vm.Get(t, name);
    if (v.IsUndefined()) return;
    const double d = vm.ToNumber(v);
    if (std::isfinite(d)) field = Fixed(d * scale);
  };
  // Multipliers come as percentages and are kept in 256ths: 50 becomes 128 and 100 becomes 256.
  // The added terms are taken unscaled.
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

}  // namespace

void InstallColorClasses(Vm& vm, Object* clipProto) {
  Object* color = Class(vm, vm.global, "Color", ColorCtor);
  vm.colorProto = color;
  vm.Method(color, "setRGB", ColorSetRgb);
  vm.Method(color, "getRGB", ColorGetRgb);
  vm.Method(color, "setTransform", ColorSetTransform);
  vm.Method(color, "getTransform", ColorGetTransform);

  // Existing flash and geom objects are reused, since replacing them would lose whatever classes
  // they already hold.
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

  InstallGeomMatrix(vm, geom);
  InstallGeomPoint(vm, geom);
  InstallGeomRectangle(vm, geom);
  InstallGeomColorTransform(vm, geom);
  InstallGeomTransform(vm, geom, clipProto);
  InstallClipLook(vm, clipProto);
}

}  // namespace zodi::swf
