// SPDX-License-Identifier: GPL-3.0-or-later
// flash.filters: each class's constructor takes its settings in the order
// of its properties, what is left out keeping its default. Properties
// coerce what they are given as Flash Player does: blurs 0 to 255,
// strengths 0 to 255, alphas 0 to 1, qualities and matrix sizes 0 to 15,
// colours to 24 bits; a bevel's type and a displacement's mode take only
// their known names. Arrays (gradient colours, alphas and ratios, matrices)
// are copied both ways. A displacement map's point reads x and y, both
// converted even when the first throws (a failed number is 0x80000000),
// and is (0, 0) unless both were there.
#include "swf/script/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "swf/script/BitmapData.h"
#include "swf/script/GeomPoint.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;
using avm1::ObjectKind;

namespace {

enum Class {
  kBitmapFilter, kBlurClass, kDropShadowClass, kGlowClass, kBevelClass, kGradientGlowClass, kGradientBevelClass,
  kColorMatrixClass, kConvolutionClass, kDisplacementClass, kClasses
};

constexpr const char* kClassNames[kClasses] = {
    "BitmapFilter", "BlurFilter", "DropShadowFilter", "GlowFilter", "BevelFilter", "GradientGlowFilter",
    "GradientBevelFilter", "ColorMatrixFilter", "ConvolutionFilter", "DisplacementMapFilter"};

enum Prop {
  kDistance, kAngle, kColor, kAlpha, kHighlightColor, kHighlightAlpha, kShadowColor, kShadowAlpha, kBlurX, kBlurY,
  kStrength, kQuality, kInner, kKnockout, kHideObject, kType, kColors, kAlphas, kRatios, kMatrix, kMatrixX,
  kMatrixY, kDivisor, kBias, kPreserveAlpha, kClamp, kMapBitmap, kMapPoint, kComponentX, kComponentY, kScaleX,
  kScaleY, kMode, kProps
};

constexpr const char* kPropNames[kProps] = {
    "distance", "angle", "color", "alpha", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha",
    "blurX", "blurY", "strength", "quality", "inner", "knockout", "hideObject", "type", "colors", "alphas",
    "ratios", "matrix", "matrixX", "matrixY", "divisor", "bias", "preserveAlpha", "clamp", "mapBitmap",
    "mapPoint", "componentX", "componentY", "scaleX", "scaleY", "mode"};

// Each class's properties in the order its constructor takes them.
const std::vector<Prop>& PropsOf(int cls) {
  static const std::vector<Prop> kTable[kClasses] = {
      {},
      {kBlurX, kBlurY, kQuality},
      {kDistance, kAngle, kColor, kAlpha, kBlurX, kBlurY, kStrength, kQuality, kInner, kKnockout, kHideObject},
      {kColor, kAlpha, kBlurX, kBlurY, kStrength, kQuality, kInner, kKnockout},
      {kDistance, kAngle, kHighlightColor, kHighlightAlpha, kShadowColor, kShadowAlpha, kBlurX, kBlurY, kStrength,
       kQuality, kType, kKnockout},
      {kDistance, kAngle, kColors, kAlphas, kRatios, kBlurX, kBlurY, kStrength, kQuality, kType, kKnockout},
      {kDistance, kAngle, kColors, kAlphas, kRatios, kBlurX, kBlurY, kStrength, kQuality, kType, kKnockout},
      {kMatrix},
      {kMatrixX, kMatrixY, kMatrix, kDivisor, kBias, kPreserveAlpha, kClamp, kColor, kAlpha},
      {kMapBitmap, kMapPoint, kComponentX, kComponentY, kScaleX, kScaleY, kMode, kColor, kAlpha},
  };
  return kTable[cls];
}

constexpr std::size_t kMaxGradientStops = 16;
constexpr std::size_t kMaxMatrix = 15 * 15;

struct Settings {
  double distance = 4, angle = 45;  // angle in degrees
  double color = 0, alpha = 1, highlightColor = 0xFFFFFF, highlightAlpha = 1, shadowColor = 0, shadowAlpha = 1;
  double blurX = 4, blurY = 4, strength = 1;
  int quality = 1;
  bool inner = false, knockout = false, hideObject = false;
  std::string type = "inner";
  std::vector<double> colors, alphas, ratios, matrix;
  int matrixX = 0, matrixY = 0;
  double divisor = 1, bias = 0;
  bool preserveAlpha = true, clamp = true;
  double mapX = 0, mapY = 0;
  int componentX = 0, componentY = 0;
  double scaleX = 0, scaleY = 0;
  std::string mode = "wrap";
};

class FilterCell final : public avm1::Object {
 public:
  explicit FilterCell(int c) : Object(nullptr, ObjectKind::Other), cls(c) {}
  int cls;
  Settings s;
  // The displacement map's picture is kept as the cell's own hidden
  // property, where the collector sees it.
};

FilterCell* CellOf(const Value& v) {
  Object* o = v.AsObject();
  if (!o || o->kind != ObjectKind::Other || !o->primitive.IsObject()) return nullptr;
  return dynamic_cast<FilterCell*>(o->primitive.o);
}

Settings DefaultsOf(int cls) {
  Settings s;
  if (cls == kGlowClass) {
    s.color = 0xFF0000;
    s.blurX = s.blurY = 6;
    s.strength = 2;
  }
  if (cls == kColorMatrixClass)
    s.matrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  if (cls == kConvolutionClass) s.alpha = 0;
  if (cls == kDisplacementClass) s.alpha = 0;
  return s;
}

double Clamped(Vm& vm, const Value& v, double lo, double hi) {
  const double d = vm.ToNumber(v);
  return std::isnan(d) ? 0 : std::clamp(d, lo, hi);
}

int IntOf(Vm& vm, const Value& v, int lo, int hi) {
  const double d = vm.ToNumber(v);
  return std::isfinite(d) ? std::clamp(avm1::ToInt32(d), lo, hi) : 0;
}

double ColorOfValue(Vm& vm, const Value& v) {
  const double d = vm.ToNumber(v);
  return std::isfinite(d) ? static_cast<double>(static_cast<std::uint32_t>(avm1::ToInt32(d)) & 0xFFFFFFu) : 0;
}

// The numbers of an array-like object, at most `limit` of them.
std::vector<double> NumbersOf(Vm& vm, const Value& v, std::size_t limit) {
  std::vector<double> out;
  Object* o = v.AsObject();
  if (!o) return out;
  const double length = vm.ToNumber(vm.Get(o, "length"));
  const std::size_t n = length > 0 ? static_cast<std::size_t>(std::min<double>(length, static_cast<double>(limit))) : 0;
  vm.Spend(static_cast<std::int64_t>(n));
  for (std::size_t i = 0; i < n; ++i) out.push_back(vm.ToNumber(vm.Get(o, std::to_string(i))));
  return out;
}

Value ArrayOf(Vm& vm, const std::vector<double>& values) {
  avm1::ArrayObject* a = vm.NewArray();
  vm.Spend(static_cast<std::int64_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) vm.SetElement(a, i, Value(values[i]));
  return Value(static_cast<Object*>(a));
}

// A failed or out-of-range number as an integer, the way Flash Player's
// conversion gives it.
double PointInt(double d) {
  if (!std::isfinite(d) || d >= 2147483648.0 || d < -2147483648.0) return -2147483648.0;
  return std::trunc(d);
}

void SetMapPoint(Vm& vm, FilterCell* c, const Value& v) {
  Object* o = v.AsObject();
  if (!o) {
    c->s.mapX = c->s.mapY = 0;
    return;
  }
  const Value xs = vm.Get(o, "x"), ys = vm.Get(o, "y");
  std::optional<avm1::ScriptThrow> thrown;
  auto number = [&](const Value& n) {
    try {
      return vm.ToNumber(n);
    } catch (const avm1::ScriptThrow& t) {
      if (!thrown) thrown = t;
      return std::nan("");
    }
  };
  const double x = number(xs), y = number(ys);
  if (xs.IsUndefined() || ys.IsUndefined()) {
    c->s.mapX = c->s.mapY = 0;
  } else {
    c->s.mapX = PointInt(x);
    c->s.mapY = PointInt(y);
  }
  if (thrown) throw *thrown;
}

void ChargeArrays(Vm& vm, FilterCell* c, std::size_t before) {
  const Settings& s = c->s;
  const std::size_t after = (s.colors.size() + s.alphas.size() + s.ratios.size() + s.matrix.size()) * sizeof(double);
  vm.ChargeContents(c, static_cast<std::ptrdiff_t>(after) - static_cast<std::ptrdiff_t>(before));
}

std::size_t ArrayBytes(const Settings& s) {
  return (s.colors.size() + s.alphas.size() + s.ratios.size() + s.matrix.size()) * sizeof(double);
}

void SetProp(Vm& vm, FilterCell* c, int prop, const Value& v) {
  Settings& s = c->s;
  const std::size_t before = ArrayBytes(s);
  switch (prop) {
    case kDistance: s.distance = vm.ToNumber(v); break;
    case kAngle: s.angle = vm.ToNumber(v); break;
    case kColor: s.color = ColorOfValue(vm, v); break;
    case kAlpha: s.alpha = Clamped(vm, v, 0, 1); break;
    case kHighlightColor: s.highlightColor = ColorOfValue(vm, v); break;
    case kHighlightAlpha: s.highlightAlpha = Clamped(vm, v, 0, 1); break;
    case kShadowColor: s.shadowColor = ColorOfValue(vm, v); break;
    case kShadowAlpha: s.shadowAlpha = Clamped(vm, v, 0, 1); break;
    case kBlurX: s.blurX = Clamped(vm, v, 0, kMaxFilterBlur); break;
    case kBlurY: s.blurY = Clamped(vm, v, 0, kMaxFilterBlur); break;
    case kStrength: s.strength = Clamped(vm, v, 0, 255); break;
    case kQuality: s.quality = IntOf(vm, v, 0, kMaxFilterPasses); break;
    case kInner: s.inner = vm.ToBoolean(v); break;
    case kKnockout: s.knockout = vm.ToBoolean(v); break;
    case kHideObject: s.hideObject = vm.ToBoolean(v); break;
    case kType: {
      const std::string t = vm.ToString(v);
      if (t == "inner" || t == "outer" || t == "full") s.type = t;
      break;
    }
    case kColors:
      s.colors = NumbersOf(vm, v, kMaxGradientStops);
      for (double& d : s.colors) d = std::isfinite(d) ? static_cast<double>(static_cast<std::uint32_t>(avm1::ToInt32(d)) & 0xFFFFFFu) : 0;
      break;
    case kAlphas:
      s.alphas = NumbersOf(vm, v, kMaxGradientStops);
      for (double& d : s.alphas) d = std::isnan(d) ? 0 : std::clamp(d, 0.0, 1.0);
      break;
    case kRatios:
      s.ratios = NumbersOf(vm, v, kMaxGradientStops);
      for (double& d : s.ratios) d = std::isnan(d) ? 0 : std::clamp(std::trunc(d), 0.0, 255.0);
      break;
    case kMatrix:
      if (c->cls == kColorMatrixClass) {
        if (!v.AsObject()) break;
        s.matrix = NumbersOf(vm, v, 20);
        s.matrix.resize(20, 0);
      } else {
        s.matrix = NumbersOf(vm, v, kMaxMatrix);
      }
      break;
    case kMatrixX: s.matrixX = IntOf(vm, v, 0, 15); break;
    case kMatrixY: s.matrixY = IntOf(vm, v, 0, 15); break;
    case kDivisor: s.divisor = vm.ToNumber(v); break;
    case kBias: s.bias = vm.ToNumber(v); break;
    case kPreserveAlpha: s.preserveAlpha = vm.ToBoolean(v); break;
    case kClamp: s.clamp = vm.ToBoolean(v); break;
    case kMapBitmap:
      if (BitmapDataOf(v)) vm.Hidden(c, "mapBitmap", v);
      break;
    case kMapPoint: SetMapPoint(vm, c, v); break;
    case kComponentX: s.componentX = IntOf(vm, v, -2147483647 - 1, 2147483647); break;
    case kComponentY: s.componentY = IntOf(vm, v, -2147483647 - 1, 2147483647); break;
    case kScaleX: s.scaleX = Clamped(vm, v, -65535, 65535); break;
    case kScaleY: s.scaleY = Clamped(vm, v, -65535, 65535); break;
    case kMode: {
      const std::string m = vm.ToString(v);
      if (m == "wrap" || m == "clamp" || m == "ignore" || m == "color") s.mode = m;
      break;
    }
    default: break;
  }
  ChargeArrays(vm, c, before);
}

Value GetProp(Vm& vm, FilterCell* c, int prop) {
  const Settings& s = c->s;
  switch (prop) {
    case kDistance: return Value(s.distance);
    case kAngle: return Value(s.angle);
    case kColor: return Value(s.color);
    case kAlpha: return Value(s.alpha);
    case kHighlightColor: return Value(s.highlightColor);
    case kHighlightAlpha: return Value(s.highlightAlpha);
    case kShadowColor: return Value(s.shadowColor);
    case kShadowAlpha: return Value(s.shadowAlpha);
    case kBlurX: return Value(s.blurX);
    case kBlurY: return Value(s.blurY);
    case kStrength: return Value(s.strength);
    case kQuality: return Value(s.quality);
    case kInner: return Value(s.inner);
    case kKnockout: return Value(s.knockout);
    case kHideObject: return Value(s.hideObject);
    case kType: return vm.Str(s.type);
    case kColors: return ArrayOf(vm, s.colors);
    case kAlphas: return ArrayOf(vm, s.alphas);
    case kRatios: return ArrayOf(vm, s.ratios);
    case kMatrix: return ArrayOf(vm, s.matrix);
    case kMatrixX: return Value(s.matrixX);
    case kMatrixY: return Value(s.matrixY);
    case kDivisor: return Value(s.divisor);
    case kBias: return Value(s.bias);
    case kPreserveAlpha: return Value(s.preserveAlpha);
    case kClamp: return Value(s.clamp);
    case kMapBitmap: return vm.Get(c, "mapBitmap");
    case kMapPoint: return Value(NewPoint(vm, s.mapX, s.mapY));
    case kComponentX: return Value(s.componentX);
    case kComponentY: return Value(s.componentY);
    case kScaleX: return Value(s.scaleX);
    case kScaleY: return Value(s.scaleY);
    case kMode: return vm.Str(s.mode);
    default: return {};
  }
}

bool HasProp(int cls, int prop) {
  const auto& props = PropsOf(cls);
  return std::find(props.begin(), props.end(), prop) != props.end();
}

Value PropGet(Vm& vm, const Value& self, Args, int, Object* f) {
  FilterCell* c = CellOf(self);
  const int prop = Magic(f);
  if (!c || !HasProp(c->cls, prop)) return {};
  return GetProp(vm, c, prop);
}

Value PropSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  FilterCell* c = CellOf(self);
  const int prop = Magic(f);
  if (c && HasProp(c->cls, prop)) SetProp(vm, c, prop, Arg(a, n, 0));
  return {};
}

FilterCell* Attach(Vm& vm, Object* o, int cls) {
  auto* cell = vm.Adopt(new FilterCell(cls));
  cell->s = DefaultsOf(cls);
  ChargeArrays(vm, cell, 0);
  o->kind = ObjectKind::Other;
  o->primitive = Value(static_cast<Object*>(cell));
  return cell;
}

// The constructors: the class is the native's magic.
Value FilterCtor(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  const int cls = Magic(f);
  if (!o || cls == kBitmapFilter) return {};
  FilterCell* c = Attach(vm, o, cls);
  const auto& props = PropsOf(cls);
  for (int i = 0; i < n && i < static_cast<int>(props.size()); ++i)
    if (!a[i].IsUndefined() || props[static_cast<std::size_t>(i)] == kMapPoint)
      SetProp(vm, c, props[static_cast<std::size_t>(i)], a[i]);
  return {};
}

Object* ClassCtor(Vm& vm, int cls) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* filters = flash ? vm.Get(flash, "filters").AsObject() : nullptr;
  return filters ? vm.Get(filters, kClassNames[cls]).AsObject() : nullptr;
}

Value NewOfClass(Vm& vm, int cls) {
  Object* ctor = ClassCtor(vm, cls);
  Object* proto = ctor ? vm.Get(ctor, "prototype").AsObject() : nullptr;
  Object* o = vm.NewObject(proto ? proto : vm.objectProto);
  Attach(vm, o, cls);
  return Value(o);
}

Value CloneMethod(Vm& vm, const Value& self, Args, int, Object*) { return CloneScriptFilter(vm, self); }

Rgba ColorWithAlpha(double color, double alpha) {
  const auto c = static_cast<std::uint32_t>(color);
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
          static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}

double ColorNumberOf(const Rgba& c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); }

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

}  // namespace

bool IsScriptFilter(const Value& v) { return CellOf(v) != nullptr; }

Value CloneScriptFilter(Vm& vm, const Value& v) {
  FilterCell* c = CellOf(v);
  if (!c) return {};
  const Value copy = NewOfClass(vm, c->cls);
  FilterCell* d = CellOf(copy);
  const std::size_t before = ArrayBytes(d->s);
  d->s = c->s;
  ChargeArrays(vm, d, before);
  const Value map = vm.Get(c, "mapBitmap");
  if (!map.IsUndefined()) vm.Hidden(d, "mapBitmap", map);
  return copy;
}

std::optional<Filter> FilterFromScript(const Value& v) {
  FilterCell* c = CellOf(v);
  if (!c) return std::nullopt;
  const Settings& s = c->s;
  Filter f;
  f.blurX = s.blurX;
  f.blurY = s.blurY;
  f.passes = s.quality;
  f.strength = s.strength;
  f.angle = s.angle * kRadiansPerDegree;
  f.distance = std::isfinite(s.distance) ? s.distance : 0;
  f.knockout = s.knockout;
  auto typed = [&] {
    f.inner = s.type == "inner";
    f.onTop = s.type == "full";
  };
  switch (c->cls) {
    case kBlurClass: f.kind = FilterKind::Blur; break;
    case kDropShadowClass:
      f.kind = FilterKind::DropShadow;
      f.color = ColorWithAlpha(s.color, s.alpha);
      f.inner = s.inner;
      f.hideObject = s.hideObject;
      break;
    case kGlowClass:
      f.kind = FilterKind::Glow;
      f.color = ColorWithAlpha(s.color, s.alpha);
      f.inner = s.inner;
      f.distance = 0;
      break;
    case kBevelClass:
      f.kind = FilterKind::Bevel;
      f.highlight = ColorWithAlpha(s.highlightColor, s.highlightAlpha);
      f.color = ColorWithAlpha(s.shadowColor, s.shadowAlpha);
      typed();
      break;
    case kGradientGlowClass:
    case kGradientBevelClass: {
      f.kind = c->cls == kGradientGlowClass ? FilterKind::GradientGlow : FilterKind::GradientBevel;
      const std::size_t n = std::min({s.colors.size(), s.alphas.size(), s.ratios.size()});
      for (std::size_t i = 0; i < n; ++i)
        f.gradient.emplace_back(static_cast<std::uint8_t>(s.ratios[i]), ColorWithAlpha(s.colors[i], s.alphas[i]));
      typed();
      break;
    }
    case kColorMatrixClass:
      f.kind = FilterKind::ColorMatrix;
      for (double d : s.matrix) f.matrix.push_back(static_cast<float>(d));
      f.matrix.resize(20, 0);
      break;
    case kConvolutionClass: {
      f.kind = FilterKind::Convolution;
      f.matrixX = s.matrixX;
      f.matrixY = s.matrixY;
      const std::size_t n = static_cast<std::size_t>(s.matrixX) * static_cast<std::size_t>(s.matrixY);
      for (std::size_t i = 0; i < n; ++i)
        f.matrix.push_back(i < s.matrix.size() && std::isfinite(s.matrix[i]) ? static_cast<float>(s.matrix[i]) : 0.f);
      f.divisor = static_cast<float>(s.divisor);
      f.bias = static_cast<float>(s.bias);
      f.clamp = s.clamp;
      f.preserveAlpha = s.preserveAlpha;
      f.color = ColorWithAlpha(s.color, s.alpha);
      break;
    }
    default: return std::nullopt;
  }
  return f;
}

Value FilterToScript(Vm& vm, const Filter& f) {
  int cls = kBlurClass;
  switch (f.kind) {
    case FilterKind::DropShadow: cls = kDropShadowClass; break;
    case FilterKind::Blur: cls = kBlurClass; break;
    case FilterKind::Glow: cls = kGlowClass; break;
    case FilterKind::Bevel: cls = kBevelClass; break;
    case FilterKind::GradientGlow: cls = kGradientGlowClass; break;
    case FilterKind::GradientBevel: cls = kGradientBevelClass; break;
    case FilterKind::ColorMatrix: cls = kColorMatrixClass; break;
    case FilterKind::Convolution: cls = kConvolutionClass; break;
  }
  const Value v = NewOfClass(vm, cls);
  FilterCell* c = CellOf(v);
  const std::size_t before = ArrayBytes(c->s);
  Settings& s = c->s;
  s.blurX = f.blurX;
  s.blurY = f.blurY;
  s.quality = f.passes;
  s.strength = f.strength;
  s.angle = f.angle / kRadiansPerDegree;
  s.distance = f.distance;
  s.knockout = f.knockout;
  s.inner = f.inner;
  s.hideObject = f.hideObject;
  s.type = f.onTop ? "full" : f.inner ? "inner" : "outer";
  s.color = ColorNumberOf(f.color);
  s.alpha = f.color.a / 255.0;
  if (f.kind == FilterKind::Bevel) {
    s.highlightColor = ColorNumberOf(f.highlight);
    s.highlightAlpha = f.highlight.a / 255.0;
    s.shadowColor = s.color;
    s.shadowAlpha = s.alpha;
  }
  s.colors.clear();
  s.alphas.clear();
  s.ratios.clear();
  for (const auto& [ratio, color] : f.gradient) {
    s.ratios.push_back(ratio);
    s.colors.push_back(ColorNumberOf(color));
    s.alphas.push_back(color.a / 255.0);
  }
  if (f.kind == FilterKind::ColorMatrix || f.kind == FilterKind::Convolution)
    s.matrix.assign(f.matrix.begin(), f.matrix.end());
  s.matrixX = f.matrixX;
  s.matrixY = f.matrixY;
  s.divisor = f.divisor;
  s.bias = f.bias;
  s.clamp = f.clamp;
  s.preserveAlpha = f.preserveAlpha;
  ChargeArrays(vm, c, before);
  return v;
}

void InstallFilters(Vm& vm) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  if (!flash) {
    flash = vm.NewObject();
    vm.Hidden(vm.global, "flash", Value(flash));
  }
  Object* package = vm.NewObject();
  vm.Hidden(flash, "filters", Value(package));
  Object* baseProto = vm.NewObject();
  avm1::Function* base = vm.DefineClass(package, kClassNames[kBitmapFilter], FilterCtor, baseProto);
  base->magic = kBitmapFilter;
  vm.Method(baseProto, "clone", CloneMethod);
  for (int cls = kBitmapFilter + 1; cls < kClasses; ++cls) {
    Object* proto = vm.NewObject(baseProto);
    avm1::Function* ctor = vm.DefineClass(package, kClassNames[cls], FilterCtor, proto);
    ctor->magic = cls;
    vm.Method(proto, "clone", CloneMethod);
    for (Prop p : PropsOf(cls)) {
      avm1::Property& prop = proto->Put(vm.Key(kPropNames[p]), kPropNames[p], Value(), 0);
      prop.getter = vm.NewNative(PropGet, p);
      prop.setter = vm.NewNative(PropSet, p);
    }
  }
}

}  // namespace zodi::swf
