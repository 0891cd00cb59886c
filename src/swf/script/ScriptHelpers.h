// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers that several files of this folder share, for their native
// methods: arguments, the text fields' colours, indices and strings as
// scripts hold them, and the numbers, objects and property helpers of Color
// and the flash.geom classes. Only the files of this folder include it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/AnsiString.h"
#include "swf/file/SwfListing.h"
#include "swf/script/PlayingMovie.h"
#include "swf/script/MovieClip.h"
#include "swf/avm1/Vm.h"

namespace zodi::swf {

class TextFields;

namespace script_detail {

using avm1::Object;
using avm1::Value;
using avm1::Vm;
using Args = const Value*;

inline Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

// --- text fields ---

inline constexpr double kGutter = 2 * kTwipsPerPixel;
inline constexpr const char* kDefaultFace = "Times New Roman";

inline Rgba ColorOf(Vm& vm, const Value& v) {
  const auto n = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(v)));
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 255};
}

inline double ColorNumber(const Rgba& c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); }

inline std::size_t IndexArg(Vm& vm, const Value& v, std::size_t length) {
  const double d = vm.ToNumber(v);
  if (!(d > 0)) return 0;
  return static_cast<std::size_t>(std::min<double>(d, static_cast<double>(length)));
}

// Script strings are UTF-8 from version 6 on, code page 1252 bytes before;
// a field's text is UTF-8.
inline std::string FromScript(Vm& vm, const std::string& s) { return MovieText(s, vm.Version()); }
inline std::string ToScript(Vm& vm, const std::string& utf8) {
  return vm.Version() >= 6 ? utf8 : std::string(Utf8ToCp1252(utf8));
}

inline TextFields* FieldsOf(Vm& vm) {
  auto* root = dynamic_cast<ClipObject*>(vm.GetHost().Level(0));
  return root ? &root->Player()->Fields() : nullptr;
}

// --- Color and flash.geom ---

inline int Magic(Object* f) { return static_cast<avm1::Function*>(f)->magic; }

// A number argument, `fallback` when it is not given.
inline double NumArg(Vm& vm, Args a, int n, int i, double fallback) {
  return i < n && !a[i].IsUndefined() ? vm.ToNumber(a[i]) : fallback;
}

inline double Num(Vm& vm, Object* o, const char* name) { return o ? vm.ToNumber(vm.Get(o, name)) : 0; }

inline ClipObject* ClipOf(const Value& v) {
  auto* c = dynamic_cast<ClipObject*>(v.AsObject());
  return c && c->State() ? c : nullptr;
}

inline DisplayObject* ObjectOfClip(ClipObject* c) { return c ? c->Player()->ObjectOf(*c->State()) : nullptr; }

inline std::int32_t Fixed(double d) { return static_cast<std::int32_t>(std::lround(std::isfinite(d) ? std::clamp(d, -32768.0, 32767.0) : 0)); }

// A new object of one of the flash.geom classes.
inline Object* NewGeom(Vm& vm, const char* cls) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
  const Value ctor = geom ? vm.Get(geom, cls) : Value();
  Object* o = vm.Construct(ctor, nullptr, 0).AsObject();
  return o ? o : vm.NewObject();
}

inline void SetNumbers(Vm& vm, Object* o, std::initializer_list<std::pair<const char*, double>> values) {
  for (const auto& [name, v] : values) vm.Set(o, name, Value(v));
}

inline std::string Text(Vm& vm, Object* o, std::initializer_list<std::pair<const char*, const char*>> fields) {
  std::string s = "(";
  bool first = true;
  for (const auto& [label, name] : fields) {
    if (!first) s += ", ";
    first = false;
    s += std::string(label) + "=" + vm.ToString(vm.Get(o, name));
  }
  return s + ")";
}

inline Value Getter(Vm& vm, Object* proto, const char* name, avm1::NativeFn get, avm1::NativeFn set, int magic) {
  avm1::Property& p = proto->Put(vm.Key(name), name, Value(), avm1::kDontEnum);
  p.getter = vm.NewNative(get, magic);
  p.setter = set ? vm.NewNative(set, magic) : nullptr;
  return {};
}

inline Object* Class(Vm& vm, Object* package, const char* name, avm1::NativeFn ctor) {
  Object* proto = vm.NewObject();
  vm.DefineClass(package, name, ctor, proto);
  return proto;
}

// A colour transform set by script: the timeline no longer changes it.
inline void Scripted(DisplayObject* o, const ColorTransform& c) {
  o->color = c;
  o->scripted = true;
}

}  // namespace script_detail

}  // namespace zodi::swf
