// SPDX-License-Identifier: GPL-3.0-or-later
// flash.geom.ColorTransform: its constructor, rgb as a getter and setter,
// concat and toString, and the script object read into and made from a
// colour transform.
#include "swf/script/GeomColorTransform.h"

#include <cstdint>

#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// Backs the script colour transform, whose whole state is eight number properties on the object,
// reread on each call. This table fixes their order, multipliers in slots 0 to 3 and the matching
// offsets four slots later, and the loops that read, write and concatenate rely on it. ReadCx and
// NewCx cross between script units, where a multiplier of 1 leaves a channel as it is, and the
// native transform, where 256 does; offsets cross unscaled.
const char* const kCxFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                 "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

void WriteCx(Vm& vm, Object* o, const double (&v)[8]) {
  for (int i = 0; i < 8; ++i) vm.Set(o, kCxFields[i], Value(v[i]));
}

}  // namespace

ColorTransform ReadCx(Vm& vm, Object* o) {
  double v[8];
  for (int i = 0; i < 8; ++i) v[i] = Num(vm, o, kCxFields[i]);
  // A multiplier of 0.5 goes in as Fixed(128); NewCx divides by 256 to undo this.
  return {Fixed(v[0] * 256), Fixed(v[1] * 256), Fixed(v[2] * 256), Fixed(v[3] * 256),
          Fixed(v[4]),       Fixed(v[5]),       Fixed(v[6]),       Fixed(v[7])};
}

Object* NewCx(Vm& vm, const ColorTransform& c) {
  Object* o = NewGeom(vm, "ColorTransform");
  const double v[8] = {c.mr / 256.0, c.mg / 256.0, c.mb / 256.0, c.ma / 256.0,
                       double(c.ar), double(c.ag),  double(c.ab),  double(c.aa)};
  WriteCx(vm, o, v);
  return o;
}

namespace {

Value CxCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  double v[8];
  // Without arguments this makes the neutral transform: the multipliers fall back to 1, the
  // offsets to 0.
  for (int i = 0; i < 8; ++i) v[i] = NumArg(vm, a, n, i, i < 4 ? 1 : 0);
  WriteCx(vm, o, v);
  return {};
}

Value CxRgbGet(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  // Keeps the low eight bits instead of clamping, so an offset of 256 reads as 0 and -1 as 255.
  auto byte = [&](const char* name) { return static_cast<std::uint32_t>(avm1::ToInt32(Num(vm, o, name))) & 255; };
  return Value(static_cast<double>(byte("redOffset") << 16 | byte("greenOffset") << 8 | byte("blueOffset")));
}

Value CxRgbSet(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o || n < 1) return {};
  const auto rgb = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(a[0])));
  // Zero multipliers leave the offsets as the whole colour; the alpha pair is not touched.
  // 0xFF8000 gives offsets 255, 128 and 0.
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
    // With multiplier 0.5 and offset 10 here, and 2 and 40 in the second, the result is 1 and 10 +
    // 0.5 * 40 = 30.
    v[i + 4] = Num(vm, o, kCxFields[i + 4]) + m * Num(vm, s, kCxFields[i + 4]);
  }
  // Written only once all eight are computed, so an object concatenated with itself is read with
  // its old values throughout.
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

}  // namespace

void InstallGeomColorTransform(Vm& vm, Object* geom) {
  Object* cx = Class(vm, geom, "ColorTransform", CxCtor);
  Getter(vm, cx, "rgb", CxRgbGet, CxRgbSet, 0);
  vm.Method(cx, "concat", CxConcat);
  vm.Method(cx, "toString", CxToString);
}

}  // namespace zodi::swf
