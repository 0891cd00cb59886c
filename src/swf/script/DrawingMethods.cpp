// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/DrawingMethods.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "swf/script/MovieClip.h"
#include "swf/script/PlayingMovie.h"
#include "swf/stage/DisplayList.h"
#include "swf/stage/Drawing.h"

namespace zodi::swf {

namespace {

using avm1::Value;
using avm1::Vm;
using Args = const Value*;

// Pen positions stay within ten million pixels.
constexpr double kMaxTwips = 2e8;
// Flash 8 gradients have at most 15 stops.
constexpr std::size_t kMaxStops = 15;
// The gradient square's side in twips.
constexpr double kGradientSquare = 32768;
// What one record of a drawing takes (an edge or a style change, with room).
constexpr std::size_t kRecordBytes = 96;

ClipObject* This(const Value& self) {
  auto* c = dynamic_cast<ClipObject*>(self.AsObject());
  return c && c->State() ? c : nullptr;
}

Drawing& DrawingOf(ClipObject* c) {
  auto& d = c->State()->drawing;
  if (!d) d = std::make_unique<Drawing>(c->Player()->Drawings());
  return *d;
}

Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }

// A coordinate in pixels to whole twips, as Flash keeps what scripts draw;
// false when it is no finite number.
bool Twips(Vm& vm, const Value& v, double& out) {
  const double d = vm.ToNumber(v);
  if (!std::isfinite(d)) return false;
  out = std::round(std::clamp(d * kTwipsPerPixel, -kMaxTwips, kMaxTwips));
  return true;
}

std::uint8_t AlphaOf(Vm& vm, const Value& v) {
  if (v.IsUndefined()) return 255;
  const double d = vm.ToNumber(v);
  if (std::isnan(d)) return 255;
  return static_cast<std::uint8_t>(std::lround(std::clamp(d, 0.0, 100.0) * 255 / 100));
}

Rgba ColorOf(Vm& vm, const Value& rgb, const Value& alpha) {
  const double d = vm.ToNumber(rgb);
  const auto v = static_cast<std::uint32_t>(std::isfinite(d) ? avm1::ToInt32(d) : 0);
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
          AlphaOf(vm, alpha)};
}

std::string Lower(Vm& vm, const Value& v) {
  std::string s = v.IsUndefined() ? "" : vm.ToString(v);
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

Value DrawClear(Vm&, const Value& self, Args, int, avm1::Object*) {
  if (ClipObject* c = This(self)) DrawingOf(c).Clear();
  return {};
}

Value DrawLineStyle(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  const double thickness = vm.ToNumber(Arg(a, n, 0));
  if (n == 0 || Arg(a, n, 0).IsUndefined() || !std::isfinite(thickness)) {
    DrawingOf(c).SetLine(std::nullopt);
    return {};
  }
  LineStyle l;
  l.width = std::clamp(thickness, 0.0, 255.0) * kTwipsPerPixel;
  l.color = ColorOf(vm, Arg(a, n, 1), Arg(a, n, 2));
  const std::string scale = Lower(vm, Arg(a, n, 4));
  l.noHScale = scale == "none" || scale == "vertical";
  l.noVScale = scale == "none" || scale == "horizontal";
  const std::string caps = Lower(vm, Arg(a, n, 5));
  l.startCap = l.endCap = caps == "none" ? 1 : caps == "square" ? 2 : 0;
  const std::string joint = Lower(vm, Arg(a, n, 6));
  l.join = joint == "bevel" ? 1 : joint == "miter" ? 2 : 0;
  const double miter = vm.ToNumber(Arg(a, n, 7));
  l.miterLimit = std::isfinite(miter) ? std::clamp(miter, 1.0, 255.0) : 3;
  DrawingOf(c).SetLine(l);
  return {};
}

Value DrawBeginFill(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  if (n == 0 || Arg(a, n, 0).IsUndefined()) {
    DrawingOf(c).EndFill();
    return {};
  }
  FillStyle f;
  f.color = ColorOf(vm, a[0], Arg(a, n, 1));
  DrawingOf(c).BeginFill(f);
  return {};
}

// A matrix field; numbers beyond a billion are taken as a billion.
double Field(Vm& vm, avm1::Object* o, const char* name) {
  const double d = vm.ToNumber(vm.Get(o, name));
  return std::isfinite(d) ? std::clamp(d, -1e9, 1e9) : 0;
}

// The gradient square to the clip's twips from the three ways a script
// gives it: a box {matrixType: "box", x, y, w, h, r}, a 3×3 matrix
// {a, b, d, e, g, h} over a unit square, or a flash.geom.Matrix
// {a, b, c, d, tx, ty} over the 1638.4-pixel square.
Matrix GradientMatrix(Vm& vm, avm1::Object* m) {
  constexpr double k = kTwipsPerPixel / kGradientSquare;  // a unit square's share of the gradient square, in twips
  if (!m) return Matrix{};
  if (Lower(vm, vm.Get(m, "matrixType")) == "box") {
    const double w = Field(vm, m, "w"), h = Field(vm, m, "h"), r = Field(vm, m, "r");
    const double x = Field(vm, m, "x"), y = Field(vm, m, "y");
    return {w * k * std::cos(r), h * k * std::sin(r), -w * k * std::sin(r), h * k * std::cos(r),
            (x + w / 2) * kTwipsPerPixel, (y + h / 2) * kTwipsPerPixel};
  }
  if (!vm.Get(m, "tx").IsUndefined() || !vm.Get(m, "ty").IsUndefined())
    return {Field(vm, m, "a"), Field(vm, m, "b"), Field(vm, m, "c"), Field(vm, m, "d"),
            Field(vm, m, "tx") * kTwipsPerPixel, Field(vm, m, "ty") * kTwipsPerPixel};
  return {Field(vm, m, "a") * k, Field(vm, m, "b") * k, Field(vm, m, "d") * k, Field(vm, m, "e") * k,
          Field(vm, m, "g") * kTwipsPerPixel, Field(vm, m, "h") * kTwipsPerPixel};
}

// The gradient of beginGradientFill and lineGradientStyle (type, colors,
// alphas, ratios, matrix, spreadMethod, interpolationMethod,
// focalPointRatio); none when the arguments make no gradient.
std::optional<FillStyle> GradientOf(Vm& vm, Args a, int n) {
  const std::string type = Lower(vm, Arg(a, n, 0));
  auto array = [&](int i) { return dynamic_cast<avm1::ArrayObject*>(Arg(a, n, i).AsObject()); };
  avm1::ArrayObject* colors = array(1);
  avm1::ArrayObject* alphas = array(2);
  avm1::ArrayObject* ratios = array(3);
  if ((type != "linear" && type != "radial") || !colors || !alphas || !ratios) return std::nullopt;
  const std::size_t count = colors->items.size();
  if (count == 0 || count > kMaxStops || alphas->items.size() != count || ratios->items.size() != count)
    return std::nullopt;
  FillStyle f;
  f.kind = type == "linear" ? FillKind::Linear : FillKind::Radial;
  for (std::size_t i = 0; i < count; ++i) {
    const double r = vm.ToNumber(ratios->items[i]);
    GradientStop stop;
    stop.ratio = static_cast<std::uint8_t>(std::lround(std::isfinite(r) ? std::clamp(r, 0.0, 255.0) : 0.0));
    stop.color = ColorOf(vm, colors->items[i], alphas->items[i]);
    f.stops.push_back(stop);
  }
  f.matrix = GradientMatrix(vm, Arg(a, n, 4).AsObject());
  const std::string spread = Lower(vm, Arg(a, n, 5));
  f.spread = spread == "reflect" ? 1 : spread == "repeat" ? 2 : 0;
  f.linearRgb = Lower(vm, Arg(a, n, 6)) == "linearrgb";
  const double focal = vm.ToNumber(Arg(a, n, 7));
  if (f.kind == FillKind::Radial && std::isfinite(focal) && focal != 0) {
    f.kind = FillKind::Focal;
    f.focal = std::clamp(focal, -1.0, 1.0);
  }
  return f;
}

Value DrawBeginGradientFill(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  if (const auto f = GradientOf(vm, a, n)) DrawingOf(c).BeginFill(*f);
  return {};
}

// lineGradientStyle: the current line (lineStyle's) painted with a gradient.
Value DrawLineGradientStyle(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return {};
  const auto f = GradientOf(vm, a, n);
  const auto& line = DrawingOf(c).Line();
  if (!f || !line) return {};
  LineStyle l = *line;
  l.hasFill = true;
  l.fill = *f;
  DrawingOf(c).SetLine(l);
  return {};
}

Value DrawEndFill(Vm&, const Value& self, Args, int, avm1::Object*) {
  if (ClipObject* c = This(self)) DrawingOf(c).EndFill();
  return {};
}

// moveTo (magic 0), lineTo (1).
Value DrawTo(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  ClipObject* c = This(self);
  double x, y;
  if (!c || n < 2 || !Twips(vm, a[0], x) || !Twips(vm, a[1], y)) return {};
  if (static_cast<avm1::Function*>(f)->magic == 0)
    DrawingOf(c).MoveTo(x, y);
  else
    DrawingOf(c).LineTo(x, y);
  return {};
}

Value DrawCurveTo(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  double cx, cy, x, y;
  if (!c || n < 4 || !Twips(vm, a[0], cx) || !Twips(vm, a[1], cy) || !Twips(vm, a[2], x) || !Twips(vm, a[3], y))
    return {};
  DrawingOf(c).CurveTo(cx, cy, x, y);
  return {};
}

// setMask(clip) makes `clip` this clip's mask (leaving the clip it masked
// before, and this clip's mask before); setMask(null) takes it away. The
// mask may be named by a target path (from the script's target); a path
// that names no clip, or an object that is no clip, gives false, and a call
// without an argument gives undefined.
Value ClipSetMask(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  ClipObject* c = This(self);
  if (!c) return Value(false);
  if (n < 1) return {};
  const Value v = a[0];
  ClipObject* m = nullptr;
  if (!v.IsNullish()) {
    if (v.AsObject()) {
      m = This(v);
    } else {
      avm1::Object* from = vm.CurrentTarget() ? vm.CurrentTarget() : c;
      m = This(Value(vm.ResolvePath(from, vm.ToString(v))));
    }
    if (!m) return Value(false);
  }
  TimelineState& s = *c->State();
  if (s.mask && s.mask->State() && s.mask->State()->maskOf == c) s.mask->State()->maskOf = nullptr;
  s.mask = nullptr;
  if (!m || m == c) return Value(true);
  TimelineState& ms = *m->State();
  if (ms.maskOf && ms.maskOf->State() && ms.maskOf->State()->mask == m) ms.maskOf->State()->mask = nullptr;
  ms.maskOf = c;
  s.mask = m;
  return Value(true);
}

// A drawing method whose records then count against the movie's memory, on
// the clip's script object (so they are given back with it or by clear()).
template <avm1::NativeFn Method>
Value Counted(Vm& vm, const Value& self, Args a, int n, avm1::Object* f) {
  const Value r = Method(vm, self, a, n, f);
  if (ClipObject* c = This(self)) {
    const std::unique_ptr<Drawing>& d = c->State()->drawing;
    const std::size_t bytes = (d ? d->Records() : 0) * kRecordBytes;
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(bytes) - static_cast<std::ptrdiff_t>(c->drawingCharge);
    c->drawingCharge = bytes;
    vm.ChargeContents(c, delta);
  }
  return r;
}

}  // namespace

void InstallDrawingMethods(Vm& vm, avm1::Object* proto) {
  vm.Method(proto, "clear", Counted<DrawClear>);
  vm.Method(proto, "lineStyle", Counted<DrawLineStyle>);
  vm.Method(proto, "beginFill", Counted<DrawBeginFill>);
  vm.Method(proto, "beginGradientFill", Counted<DrawBeginGradientFill>);
  vm.Method(proto, "lineGradientStyle", Counted<DrawLineGradientStyle>);
  vm.Method(proto, "endFill", Counted<DrawEndFill>);
  vm.Method(proto, "moveTo", Counted<DrawTo>, 0);
  vm.Method(proto, "lineTo", Counted<DrawTo>, 1);
  vm.Method(proto, "curveTo", Counted<DrawCurveTo>);
  vm.Method(proto, "setMask", ClipSetMask);
}

}  // namespace zodi::swf
