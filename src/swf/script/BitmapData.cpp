// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "swf/script/Filters.h"
#include "swf/script/GeomRectangle.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;
using avm1::ObjectKind;

namespace {
std::shared_ptr<ClipDrawer>& TheClipDrawer() {
  static std::shared_ptr<ClipDrawer> drawer;
  return drawer;
}
}  // namespace

void SetClipDrawer(std::shared_ptr<ClipDrawer> drawer) { TheClipDrawer() = std::move(drawer); }

BitmapDataCell* BitmapDataOf(const Value& v) {
  Object* o = v.AsObject();
  if (!o || o->kind != ObjectKind::Other || !o->primitive.IsObject()) return nullptr;
  return dynamic_cast<BitmapDataCell*>(o->primitive.o);
}

namespace {

// What the methods answer when they cannot work: the wrong object or a
// disposed picture, a wrong first or second argument.
constexpr int kNoPicture = -1;
constexpr int kBadArgument = -2;

BitmapPixels* PixelsOf(const Value& v) {
  BitmapDataCell* c = BitmapDataOf(v);
  return c ? c->pixels.get() : nullptr;
}

int IntOf(Vm& vm, const Value& v) {
  const double d = vm.ToNumber(v);
  if (std::isnan(d)) return 0;
  return avm1::ClampToInt(std::trunc(d));
}

std::uint32_t ColorArg(Vm& vm, const Value& v) {
  const double d = vm.ToNumber(v);
  return std::isfinite(d) ? static_cast<std::uint32_t>(avm1::ToInt32(d)) : 0;
}

// A rectangle argument: an object with x, y, width and height.
bool RectArg(Vm& vm, const Value& v, PixelRect& r) {
  Object* o = v.AsObject();
  if (!o) return false;
  for (const char* side : {"x", "y", "width", "height"})
    if (vm.Get(o, side).IsUndefined()) return false;
  r = {IntOf(vm, vm.Get(o, "x")), IntOf(vm, vm.Get(o, "y")), IntOf(vm, vm.Get(o, "width")),
       IntOf(vm, vm.Get(o, "height"))};
  return true;
}

bool PointArg(Vm& vm, const Value& v, int& x, int& y) {
  Object* o = v.AsObject();
  if (!o) return false;
  x = IntOf(vm, vm.Get(o, "x"));
  y = IntOf(vm, vm.Get(o, "y"));
  return true;
}

// The source picture, rectangle and point most methods start with; the
// answer Flash gives for the first of them at fault, 0 when all will do.
struct SourceArgs {
  BitmapPixels* source = nullptr;
  PixelRect rect;
  int x = 0, y = 0;
};
int ReadSource(Vm& vm, Args a, SourceArgs& s) {
  s.source = PixelsOf(a[0]);
  if (!s.source) return kBadArgument;
  if (!RectArg(vm, a[1], s.rect)) return -3;
  if (!PointArg(vm, a[2], s.x, s.y)) return -4;
  return 0;
}

void Work(Vm& vm, PixelRect r) { vm.Spend(static_cast<std::int64_t>(r.width) * r.height / 16 + 1); }

int MaxSide(Vm& vm) { return vm.Version() >= 10 ? 8191 : 2880; }

// Makes `o` a picture of the given size; false when Flash would refuse it.
bool MakePicture(Vm& vm, Object* o, int width, int height, bool transparent, std::uint32_t fill) {
  if (width < 1 || height < 1 || width > MaxSide(vm) || height > MaxSide(vm)) return false;
  if (vm.Version() >= 10 && static_cast<std::int64_t>(width) * height > 16777215) return false;
  auto* cell = vm.Adopt(new BitmapDataCell());
  cell->pixels = std::make_shared<BitmapPixels>(width, height, transparent, fill);
  vm.ChargeContents(cell, static_cast<std::ptrdiff_t>(width) * height * 4);
  vm.Spend(static_cast<std::int64_t>(width) * height / 64);
  o->kind = ObjectKind::Other;
  o->primitive = Value(static_cast<Object*>(cell));
  return true;
}

Object* NewPicture(Vm& vm, const BitmapPixels& from) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* display = flash ? vm.Get(flash, "display").AsObject() : nullptr;
  const Value ctor = display ? vm.Get(display, "BitmapData") : Value();
  Object* proto = ctor.IsObject() ? vm.Get(ctor.o, "prototype").AsObject() : nullptr;
  Object* o = vm.NewObject(proto ? proto : vm.objectProto);
  if (MakePicture(vm, o, from.Width(), from.Height(), from.Transparent(), 0)) *BitmapDataOf(Value(o))->pixels = from;
  return o;
}

Value BitmapDataCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  const bool made = n >= 2 && MakePicture(vm, o, IntOf(vm, a[0]), IntOf(vm, a[1]), n < 3 || vm.ToBoolean(a[2]),
                                          n >= 4 ? ColorArg(vm, a[3]) : 0xFFFFFFFFu);
  if (!made) vm.RefuseConstruction();
  return {};
}

enum Accessor { kWidth, kHeight, kTransparent, kRectangle };

Value PictureGet(Vm& vm, const Value& self, Args, int, Object* callee) {
  BitmapDataCell* c = BitmapDataOf(self);
  if (!c) return {};
  BitmapPixels* p = c->pixels.get();
  if (!p) return Value(kNoPicture);
  switch (Magic(callee)) {
    case kWidth: return Value(p->Width());
    case kHeight: return Value(p->Height());
    case kTransparent: return Value(p->Transparent());
    case kRectangle: return Value(NewRectangle(vm, 0, 0, p->Width(), p->Height()));
  }
  return {};
}

enum Method {
  kGetPixel, kGetPixel32, kSetPixel, kSetPixel32, kFillRect, kFloodFill, kDispose, kClone, kCopyPixels,
  kCopyChannel, kColorTransform, kScroll, kColorBounds, kCompare, kHitTest, kThreshold, kPaletteMap, kMerge,
  kGenerateFilterRect, kNoise, kDraw, kApplyFilter, kPixelDissolve, kNoOp
};

// noise(randomSeed, low, high, channelOptions, grayScale): each chosen
// channel a random value in [low, high]; channels not chosen are 0, alpha
// opaque when it is not chosen.
Value Noise(Vm& vm, BitmapPixels* p, Args a, int n) {
  if (n < 1) return Value(kNoPicture);
  std::uint32_t seed = static_cast<std::uint32_t>(IntOf(vm, a[0])) * 2654435761u + 1;
  const int low = n >= 2 ? std::clamp(IntOf(vm, a[1]), 0, 255) : 0;
  const int high = n >= 3 ? std::clamp(IntOf(vm, a[2]), 0, 255) : 255;
  const int channels = n >= 4 ? IntOf(vm, a[3]) : 7;
  const bool gray = n >= 5 && vm.ToBoolean(a[4]);
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    const int span = std::max(high - low, 0) + 1;
    return static_cast<std::uint32_t>(low + static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(span)));
  };
  Work(vm, {0, 0, p->Width(), p->Height()});
  for (int y = 0; y < p->Height(); ++y)
    for (int x = 0; x < p->Width(); ++x) {
      std::uint32_t c = 0;
      if (gray) {
        const std::uint32_t v = next();
        c = (v << 16) | (v << 8) | v;
      } else {
        if (channels & 1) c |= next() << 16;
        if (channels & 2) c |= next() << 8;
        if (channels & 4) c |= next();
      }
      c |= (channels & 8 ? next() : 255u) << 24;
      p->Set(x, y, c);
    }
  return {};
}

Value Compare(Vm& vm, BitmapPixels* p, const Value& other) {
  if (!BitmapDataOf(other)) return Value(kBadArgument);
  BitmapPixels* q = PixelsOf(other);
  if (!q) return Value(kBadArgument);
  if (p->Width() != q->Width()) return Value(-3);
  if (p->Height() != q->Height()) return Value(-4);
  BitmapPixels diff(p->Width(), p->Height(), true, 0);
  bool same = true;
  Work(vm, {0, 0, p->Width(), p->Height()});
  for (int y = 0; y < p->Height(); ++y)
    for (int x = 0; x < p->Width(); ++x) {
      const std::uint32_t a = p->Get(x, y), b = q->Get(x, y);
      if (a == b) continue;
      same = false;
      std::uint32_t d;
      if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
        d = 0xFF000000u;
        for (int s = 0; s < 24; s += 8) d |= (((a >> s) - (b >> s)) & 255) << s;
      } else {
        d = ((((a >> 24) - (b >> 24)) & 255) << 24) | 0xFFFFFF;
      }
      diff.Set(x, y, d);
    }
  if (same) return Value(0);
  return Value(NewPicture(vm, diff));
}

bool Passes(const std::string& op, std::uint32_t v, std::uint32_t t) {
  if (op == "<") return v < t;
  if (op == "<=") return v <= t;
  if (op == ">") return v > t;
  if (op == ">=") return v >= t;
  if (op == "==") return v == t;
  if (op == "!=") return v != t;
  return v < t;
}

// The part of `source` a rectangle and a point name, clipped to both
// pictures: the source rectangle and where it lands.
struct Span {
  PixelRect from;
  int x = 0, y = 0;
};
Span Overlap(const BitmapPixels& source, PixelRect from, int x, int y, const BitmapPixels& dest) {
  PixelRect s = source.Clip(from);
  x += s.x - from.x;
  y += s.y - from.y;
  const PixelRect d = dest.Clip({x, y, s.width, s.height});
  s.x += d.x - x;
  s.y += d.y - y;
  s.width = d.width;
  s.height = d.height;
  return {s, d.x, d.y};
}

Value Threshold(Vm& vm, BitmapPixels* p, Args a, int n) {
  if (n < 5) return Value(kNoPicture);
  if (!BitmapDataOf(a[0])) return Value(kBadArgument);
  BitmapPixels* source = PixelsOf(a[0]);
  if (!source) return Value(-3);
  PixelRect r;
  int x = 0, y = 0;
  if (!RectArg(vm, a[1], r)) return Value(-4);
  PointArg(vm, a[2], x, y);
  const std::string op = vm.ToString(a[3]);
  const std::uint32_t threshold = ColorArg(vm, a[4]);
  const std::uint32_t color = n >= 6 ? ColorArg(vm, a[5]) : 0;
  const std::uint32_t mask = n >= 7 ? ColorArg(vm, a[6]) : 0xFFFFFFFFu;
  const bool copy = n >= 8 && vm.ToBoolean(a[7]);
  const BitmapPixels from = *source;  // the source may be this picture
  const Span s = Overlap(from, r, x, y, *p);
  Work(vm, s.from);
  int count = 0;
  for (int j = 0; j < s.from.height; ++j)
    for (int i = 0; i < s.from.width; ++i) {
      // The test is on the pixel as kept, premultiplied.
      if (Passes(op, from.At(s.from.x + i, s.from.y + j) & mask, threshold & mask)) {
        p->At(s.x + i, s.y + j) = BitmapPixels::Premultiply(color);
        ++count;
      } else if (copy) {
        p->At(s.x + i, s.y + j) = from.At(s.from.x + i, s.from.y + j);
      }
    }
  return Value(count);
}

Value PaletteMap(Vm& vm, BitmapPixels* p, Args a, int n) {
  if (n < 3) return Value(kNoPicture);
  SourceArgs src;
  if (const int fault = ReadSource(vm, a, src)) return Value(fault);
  BitmapPixels* source = src.source;
  const PixelRect r = src.rect;
  const int x = src.x, y = src.y;
  // Each channel's table (256 colours) or none: the channel stays.
  std::uint32_t tables[4][256];
  bool given[4] = {};
  const int shifts[4] = {16, 8, 0, 24};
  for (int c = 0; c < 4; ++c) {
    Object* t = 3 + c < n ? a[3 + c].AsObject() : nullptr;
    if (!t) continue;
    given[c] = true;
    for (int i = 0; i < 256; ++i) tables[c][i] = ColorArg(vm, vm.Get(t, std::to_string(i)));
  }
  const BitmapPixels from = *source;
  const Span s = Overlap(from, r, x, y, *p);
  Work(vm, s.from);
  for (int j = 0; j < s.from.height; ++j)
    for (int i = 0; i < s.from.width; ++i) {
      const std::uint32_t v = from.Get(s.from.x + i, s.from.y + j);
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const std::uint32_t channel = (v >> shifts[c]) & 255;
        out += given[c] ? tables[c][channel] : channel << shifts[c];
      }
      p->Set(s.x + i, s.y + j, out);
    }
  return {};
}

Value Merge(Vm& vm, BitmapPixels* p, Args a, int n) {
  if (n < 7) return Value(kNoPicture);
  SourceArgs src;
  if (const int fault = ReadSource(vm, a, src)) return Value(fault);
  BitmapPixels* source = src.source;
  const PixelRect r = src.rect;
  const int x = src.x, y = src.y;
  const std::uint32_t mult[4] = {static_cast<std::uint32_t>(std::clamp(IntOf(vm, a[3]), 0, 256)),
                                 static_cast<std::uint32_t>(std::clamp(IntOf(vm, a[4]), 0, 256)),
                                 static_cast<std::uint32_t>(std::clamp(IntOf(vm, a[5]), 0, 256)),
                                 static_cast<std::uint32_t>(std::clamp(IntOf(vm, a[6]), 0, 256))};
  const int shifts[4] = {16, 8, 0, 24};
  const BitmapPixels from = *source;
  const Span s = Overlap(from, r, x, y, *p);
  Work(vm, s.from);
  for (int j = 0; j < s.from.height; ++j)
    for (int i = 0; i < s.from.width; ++i) {
      const std::uint32_t v = from.Get(s.from.x + i, s.from.y + j), d = p->Get(s.x + i, s.y + j);
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const std::uint32_t sv = (v >> shifts[c]) & 255, dv = (d >> shifts[c]) & 255;
        out |= ((sv * mult[c] + dv * (256 - mult[c])) / 256) << shifts[c];
      }
      p->Set(s.x + i, s.y + j, out);
    }
  return {};
}

// Whether any pixel of `p` within `r` (its own space) reaches `threshold` alpha.
bool AnyOpaque(const BitmapPixels& p, PixelRect r, std::uint32_t threshold) {
  r = p.Clip(r);
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x)
      if ((p.At(x, y) >> 24) >= threshold) return true;
  return false;
}

Value HitTest(Vm& vm, BitmapPixels* p, Args a, int n) {
  int fx, fy;
  if (n < 3) return Value(kNoPicture);
  if (!PointArg(vm, a[0], fx, fy)) return Value(kBadArgument);
  const std::uint32_t first = static_cast<std::uint32_t>(std::clamp(IntOf(vm, a[1]), 0, 255));
  Object* second = a[2].AsObject();
  if (!second) return Value(kBadArgument);
  if (BitmapDataOf(a[2])) {
    // Another picture (not disposed), with where it stands.
    BitmapPixels* q = PixelsOf(a[2]);
    if (!q) return Value(-3);
    if (n < 4 || a[3].IsUndefined()) return Value(kBadArgument);
    int sx = 0, sy = 0;
    if (!PointArg(vm, a[3], sx, sy)) return Value(-4);
    const std::uint32_t secondThreshold =
        n >= 5 ? static_cast<std::uint32_t>(std::clamp(IntOf(vm, a[4]), 0, 255)) : 1;
    // Both pictures in the first one's space.
    const int dx = sx - fx, dy = sy - fy;
    const PixelRect both = p->Clip({dx, dy, q->Width(), q->Height()});
    Work(vm, both);
    for (int y = both.y; y < both.y + both.height; ++y)
      for (int x = both.x; x < both.x + both.width; ++x)
        if ((p->At(x, y) >> 24) >= first && (q->At(x - dx, y - dy) >> 24) >= secondThreshold) return Value(true);
    return Value(false);
  }
  const Value w = vm.Get(second, "width");
  if (!w.IsUndefined()) {
    PixelRect r;
    RectArg(vm, a[2], r);
    r.x -= fx;
    r.y -= fy;
    Work(vm, p->Clip(r));
    return Value(AnyOpaque(*p, r, first));
  }
  // Otherwise a point: both coordinates are needed.
  if (vm.Get(second, "x").IsUndefined() || vm.Get(second, "y").IsUndefined()) return Value(-3);
  int x, y;
  PointArg(vm, a[2], x, y);
  x -= fx;
  y -= fy;
  return Value(p->Contains(x, y) && (p->At(x, y) >> 24) >= first);
}

// A flash.geom.ColorTransform argument (nothing else will do); what the
// object leaves out changes nothing.
bool TransformArg(Vm& vm, Object* t, ColorTransform& c) {
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
  Object* cls = geom ? vm.Get(geom, "ColorTransform").AsObject() : nullptr;
  if (!t || !cls || !vm.InstanceOf(t, cls)) return false;
  auto mult = [&](const char* name) {
    const Value v = vm.Get(t, name);
    const double d = v.IsUndefined() ? 1 : vm.ToNumber(v);
    return std::isfinite(d) ? static_cast<std::int32_t>(std::clamp(d * 256, -1e9, 1e9)) : 0;
  };
  auto add = [&](const char* name) {
    const Value v = vm.Get(t, name);
    const double d = v.IsUndefined() ? 0 : vm.ToNumber(v);
    return std::isfinite(d) ? static_cast<std::int32_t>(std::clamp(d, -1e9, 1e9)) : 0;
  };
  c.mr = mult("redMultiplier"), c.mg = mult("greenMultiplier"), c.mb = mult("blueMultiplier");
  c.ma = mult("alphaMultiplier");
  c.ar = add("redOffset"), c.ag = add("greenOffset"), c.ab = add("blueOffset"), c.aa = add("alphaOffset");
  return true;
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing): a
// picture or a clip (as it shows in its own space) drawn over this one.
Value DrawSource(Vm& vm, BitmapPixels* p, Args a, int n) {
  if (n < 1) return Value(kNoPicture);
  Matrix m;
  if (Object* mo = n >= 2 ? a[1].AsObject() : nullptr) {
    auto num = [&](const char* name, double fallback) {
      const Value v = vm.Get(mo, name);
      const double d = v.IsUndefined() ? fallback : vm.ToNumber(v);
      return std::isfinite(d) ? d : 0.0;
    };
    m = {num("a", 1), num("b", 0), num("c", 0), num("d", 1), num("tx", 0), num("ty", 0)};
  }
  ColorTransform c;
  const bool tinted = n >= 3 && TransformArg(vm, a[2].AsObject(), c) && !c.IsIdentity();
  PixelRect clip{0, 0, p->Width(), p->Height()};
  if (n >= 5 && !RectArg(vm, a[4], clip)) clip = {0, 0, p->Width(), p->Height()};
  Work(vm, p->Clip(clip));
  if (BitmapPixels* source = PixelsOf(a[0])) {
    p->Draw(*source, m, tinted ? &c : nullptr, clip);
    return {};
  }
  ClipObject* clipObject = ClipOf(a[0]);
  const std::shared_ptr<ClipDrawer> drawer = TheClipDrawer();
  if (!clipObject || !drawer) return {};
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(p->Width()) * p->Height(), 0);
  const Matrix fromTwips{1.0 / kTwipsPerPixel, 0, 0, 1.0 / kTwipsPerPixel, 0, 0};
  drawer->Draw(clipObject->Player()->GetMovie(), *clipObject->State(), fromTwips.Then(m), c, p->Width(), p->Height(),
               picture);
  if (tinted) {
    // The clip's colours through the transform, as its pixels show them.
    BitmapPixels shown(p->Width(), p->Height(), true, 0);
    BitmapPixels drawn(p->Width(), p->Height(), true, 0);
    for (int y = 0; y < p->Height(); ++y)
      for (int x = 0; x < p->Width(); ++x) drawn.At(x, y) = picture[static_cast<std::size_t>(y) * p->Width() + x];
    shown.Draw(drawn, Matrix{}, &c, {0, 0, p->Width(), p->Height()});
    picture = shown.Premultiplied();
  }
  p->Composite(picture, clip);
  return {};
}

// attachBitmap(bitmap, depth, pixelSnapping, smoothing): the picture shown
// at a depth of the clip, as it is whenever the stage is drawn.
Value AttachBitmap(Vm& vm, const Value& self, Args a, int n, Object*) {
  ClipObject* clip = ClipOf(self);
  BitmapDataCell* cell = BitmapDataOf(Arg(a, n, 0));
  if (!clip || !cell || !cell->pixels || n < 2) return {};
  const double d = vm.ToNumber(a[1]);
  const int depth = std::isfinite(d) ? avm1::ClampToInt(std::trunc(d), -16384, 1 << 30) : 0;
  DisplayObject* o = clip->Player()->InsertObject(*clip->State(), kScriptDepthBase + depth);
  if (!o) return {};
  o->kind = CharacterKind::Bitmap;
  o->character = 0;
  o->bitmap = cell->pixels;
  o->smoothing = n >= 4 && vm.ToBoolean(a[3]);
  return {};
}

// applyFilter(source, sourceRect, destPoint, filter): the part of the
// source the rectangle names, filtered, lands with its top left corner at
// the point, with what the filter adds round it; 0 when it was applied.
Value ApplyScriptFilter(Vm& vm, BitmapPixels* p, Args a, int n) {
  if (n < 4) return Value(kNoPicture);
  SourceArgs src;
  if (const int fault = ReadSource(vm, a, src)) return Value(fault);
  BitmapPixels* source = src.source;
  const PixelRect r = src.rect;
  int x = src.x, y = src.y;
  if (!IsScriptFilter(a[3])) return Value(-5);
  const auto f = FilterFromScript(a[3]);
  if (!f) return Value(0);  // a filter without a picture of its own (displacement maps)
  const PixelRect from = source->Clip(r);
  if (from.width <= 0 || from.height <= 0) return Value(0);
  x += from.x - r.x;
  y += from.y - r.y;
  const FilterMargins m = MarginsOf({*f}, 1);
  const int w = from.width + m.left + m.right, h = from.height + m.top + m.bottom;
  const std::size_t area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (w <= 0 || h <= 0 || area > (std::size_t{1} << 24)) return Value(0);
  vm.Spend(static_cast<std::int64_t>(FilterCost(*f, area) / 16 + 1));
  std::vector<std::uint32_t> picture(area, 0);
  for (int j = 0; j < from.height; ++j)
    for (int i = 0; i < from.width; ++i) {
      std::uint32_t v = source->At(from.x + i, from.y + j);
      if (!source->Transparent()) v |= 0xFF000000u;
      picture[static_cast<std::size_t>(j + m.top) * w + (i + m.left)] = v;
    }
  ApplyFilter(*f, PixelView{picture.data(), w, h, w}, 1);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int dx = x - m.left + i, dy = y - m.top + j;
      if (!p->Contains(dx, dy)) continue;
      const std::uint32_t v = picture[static_cast<std::size_t>(j) * w + i];
      p->At(dx, dy) = p->Transparent() ? v : BitmapPixels::Premultiply(BitmapPixels::Unpremultiply(v) | 0xFF000000u);
    }
  return Value(0);
}

// The step of a maximal-length Galois LFSR of each width: from any state
// but 0 it visits every other state of that many bits once.
constexpr std::uint32_t kLfsrTaps[] = {0,        0,        0x3,      0x6,      0xC,      0x14,      0x30,
                                       0x60,     0xB8,     0x110,    0x240,    0x500,    0x829,     0x100D,
                                       0x2015,   0x6000,   0xD008,   0x12000,  0x20400,  0x40023,   0x90000,
                                       0x140000, 0x300000, 0x420000, 0xE10000, 0x1200000, 0x2000023};

// pixelDissolve(source, sourceRect, destPoint, randomSeed, numPixels,
// fillColor): the pixel at the seed's place in the area and numPixels
// more, each visited once in a scrambled order, take the source's pixels
// (or the fill colour when the source is this picture); the answer is the
// seed to go on from.
Value PixelDissolve(Vm& vm, BitmapPixels* p, Args a, int n) {
  // Without a seed it does nothing.
  if (n < 4) return Value(kNoPicture);
  BitmapPixels* source = PixelsOf(a[0]);
  if (!source) return Value(kNoPicture);
  PixelRect r;
  int x, y;
  if (!RectArg(vm, a[1], r)) return Value(-4);
  if (!PointArg(vm, a[2], x, y)) return Value(-4);
  const double seedArg = vm.ToNumber(a[3]);
  const int count = n >= 5 ? IntOf(vm, a[4]) : 0;
  const std::uint32_t fill = n >= 6 ? ColorArg(vm, a[5]) : 0;
  const bool self = source == p;
  const BitmapPixels from = self ? BitmapPixels(1, 1, true, 0) : *source;
  const Span s = Overlap(self ? *p : from, r, x, y, *p);
  const std::int64_t area = static_cast<std::int64_t>(s.from.width) * s.from.height;
  if (area <= 0) return Value(0);
  int bits = 2;
  while (bits < 26 && (std::int64_t{1} << bits) <= area) ++bits;
  const std::int64_t seed = std::isfinite(seedArg) ? static_cast<std::int64_t>(std::fabs(std::trunc(std::fmod(seedArg, 4294967296.0)))) : 0;
  std::uint32_t state = static_cast<std::uint32_t>(seed % area) + 1;
  const std::int64_t steps = std::clamp<std::int64_t>(count, 0, area);
  vm.Spend(steps / 16 + 1);
  auto dissolve = [&] {
    const int i = static_cast<int>((state - 1) % static_cast<std::uint32_t>(s.from.width));
    const int j = static_cast<int>((state - 1) / static_cast<std::uint32_t>(s.from.width));
    if (self)
      p->Set(s.x + i, s.y + j, fill);
    else
      p->At(s.x + i, s.y + j) = p->Stored(from.Get(s.from.x + i, s.from.y + j));
  };
  dissolve();
  for (std::int64_t k = 0; k < steps; ++k) {
    do state = (state & 1) ? (state >> 1) ^ kLfsrTaps[bits] : state >> 1;
    while (state > area);
    dissolve();
  }
  return Value(static_cast<double>(state - 1));
}

Value PictureMethod(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  BitmapDataCell* cell = BitmapDataOf(self);
  BitmapPixels* p = cell ? cell->pixels.get() : nullptr;
  const int m = Magic(callee);
  if (m == kCompare && !p) return Value(kNoPicture);
  if (!p) return Value(kNoPicture);
  switch (m) {
    case kGetPixel:
    case kGetPixel32: {
      if (n < 2) return Value(kNoPicture);
      const int x = IntOf(vm, a[0]), y = IntOf(vm, a[1]);
      if (!p->Contains(x, y)) return Value(0);
      const std::uint32_t c = p->Get(x, y);
      return m == kGetPixel ? Value(static_cast<double>(c & 0xFFFFFF)) : Value(static_cast<double>(static_cast<std::int32_t>(c)));
    }
    case kSetPixel:
    case kSetPixel32: {
      if (n < 3) return Value(kNoPicture);
      const int x = IntOf(vm, a[0]), y = IntOf(vm, a[1]);
      const std::uint32_t c = ColorArg(vm, a[2]);
      if (p->Contains(x, y)) p->Set(x, y, m == kSetPixel32 ? c : (p->Get(x, y) & 0xFF000000u) | (c & 0xFFFFFF));
      return Value(0);
    }
    case kFillRect: {
      PixelRect r;
      if (n < 2) return Value(kNoPicture);
      if (!RectArg(vm, a[0], r)) return Value(kBadArgument);
      Work(vm, p->Clip(r));
      p->FillRect(r, ColorArg(vm, a[1]));
      return {};
    }
    case kFloodFill: {
      if (n < 3) return Value(kNoPicture);
      Work(vm, {0, 0, p->Width(), p->Height()});
      return Value(p->FloodFill(IntOf(vm, a[0]), IntOf(vm, a[1]), ColorArg(vm, a[2])) ? 1 : 0);
    }
    case kDispose:
      vm.ChargeContents(cell, -static_cast<std::ptrdiff_t>(p->Width()) * p->Height() * 4);
      cell->pixels.reset();
      return {};
    case kClone:
      Work(vm, {0, 0, p->Width(), p->Height()});
      return Value(NewPicture(vm, *p));
    case kCopyPixels: {
      if (n < 3) return Value(kNoPicture);
      SourceArgs src;
      if (const int fault = ReadSource(vm, a, src)) return Value(fault);
      BitmapPixels* source = src.source;
      const PixelRect r = src.rect;
      const int x = src.x, y = src.y;
      Work(vm, source->Clip(r));
      p->CopyPixels(*source, r, x, y, n >= 6 && vm.ToBoolean(a[5]));
      return {};
    }
    case kCopyChannel: {
      if (n < 5) return Value(kNoPicture);
      SourceArgs src;
      if (const int fault = ReadSource(vm, a, src)) return Value(fault);
      BitmapPixels* source = src.source;
      const PixelRect r = src.rect;
      const int x = src.x, y = src.y;
      Work(vm, source->Clip(r));
      const BitmapPixels from = *source;
      p->CopyChannel(from, r, x, y, IntOf(vm, a[3]), IntOf(vm, a[4]));
      return {};
    }
    case kColorTransform: {
      PixelRect r;
      Object* t = n >= 2 ? a[1].AsObject() : nullptr;
      if (n < 2) return Value(kNoPicture);
      if (!RectArg(vm, a[0], r)) return Value(kBadArgument);
      ColorTransform c;
      if (!TransformArg(vm, t, c)) return Value(-3);
      Work(vm, p->Clip(r));
      p->Transform(r, c);
      return {};
    }
    case kScroll:
      if (n < 2) return Value(kNoPicture);
      Work(vm, {0, 0, p->Width(), p->Height()});
      p->Scroll(IntOf(vm, a[0]), IntOf(vm, a[1]));
      return {};
    case kColorBounds: {
      if (n < 2) return Value(kNoPicture);
      Work(vm, {0, 0, p->Width(), p->Height()});
      const PixelRect r = p->ColorBounds(ColorArg(vm, a[0]), ColorArg(vm, a[1]), n < 3 || vm.ToBoolean(a[2]));
      return Value(NewRectangle(vm, r.x, r.y, r.width, r.height));
    }
    case kCompare:
      if (n < 1) return Value(kNoPicture);
      return Compare(vm, p, a[0]);
    case kHitTest:
      return HitTest(vm, p, a, n);
    case kThreshold:
      return Threshold(vm, p, a, n);
    case kPaletteMap:
      return PaletteMap(vm, p, a, n);
    case kMerge:
      return Merge(vm, p, a, n);
    case kNoise:
      return Noise(vm, p, a, n);
    case kDraw:
      return DrawSource(vm, p, a, n);
    case kPixelDissolve:
      return PixelDissolve(vm, p, a, n);
    case kGenerateFilterRect: {
      PixelRect r;
      if (n < 2 || !RectArg(vm, a[0], r)) return Value(kNoPicture);
      if (const auto f = FilterFromScript(a[1])) {
        // Grown by what the filter adds round the picture.
        const FilterMargins m = MarginsOf({*f}, 1);
        return Value(NewRectangle(vm, r.x - m.left, r.y - m.top, r.width + m.left + m.right, r.height + m.top + m.bottom));
      }
      return Value(NewRectangle(vm, r.x, r.y, r.width, r.height));
    }
    case kApplyFilter:
      return ApplyScriptFilter(vm, p, a, n);
    default:
      return {};
  }
}

}  // namespace

void InstallBitmapData(Vm& vm, Object* clipProto) {
  vm.Method(clipProto, "attachBitmap", AttachBitmap);
  Object* flash = vm.Get(vm.global, "flash").AsObject();
  if (!flash) {
    flash = vm.NewObject();
    vm.Hidden(vm.global, "flash", Value(flash));
  }
  Object* display = vm.Get(flash, "display").AsObject();
  if (!display) {
    display = vm.NewObject();
    vm.Hidden(flash, "display", Value(display));
  }
  Object* proto = vm.NewObject();
  avm1::Function* ctor = vm.DefineClass(display, "BitmapData", BitmapDataCtor, proto);
  static const char* const kAccessors[] = {"width", "height", "transparent", "rectangle"};
  // The picture's properties are seen by for-in.
  for (int i = 0; i <= kRectangle; ++i) {
    avm1::Property& prop = proto->Put(vm.Key(kAccessors[i]), kAccessors[i], Value(), 0);
    prop.getter = vm.NewNative(PictureGet, i);
  }
  struct Named {
    const char* name;
    int method;
  };
  static const Named kMethods[] = {
      {"getPixel", kGetPixel}, {"getPixel32", kGetPixel32}, {"setPixel", kSetPixel}, {"setPixel32", kSetPixel32},
      {"fillRect", kFillRect}, {"floodFill", kFloodFill}, {"dispose", kDispose}, {"clone", kClone},
      {"copyPixels", kCopyPixels}, {"copyChannel", kCopyChannel}, {"colorTransform", kColorTransform},
      {"scroll", kScroll}, {"getColorBoundsRect", kColorBounds}, {"compare", kCompare}, {"hitTest", kHitTest},
      {"threshold", kThreshold}, {"paletteMap", kPaletteMap}, {"merge", kMerge},
      {"generateFilterRect", kGenerateFilterRect}, {"applyFilter", kApplyFilter}, {"draw", kDraw}, {"noise", kNoise},
      {"perlinNoise", kNoOp}, {"pixelDissolve", kPixelDissolve}};
  for (const Named& m : kMethods) vm.Method(proto, m.name, PictureMethod, m.method);
  vm.Hidden(ctor, "RED_CHANNEL", Value(1), 0);
  vm.Hidden(ctor, "GREEN_CHANNEL", Value(2), 0);
  vm.Hidden(ctor, "BLUE_CHANNEL", Value(4), 0);
  vm.Hidden(ctor, "ALPHA_CHANNEL", Value(8), 0);
  InstallFilters(vm);
}

}  // namespace zodi::swf
