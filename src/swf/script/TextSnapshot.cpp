// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/script/TextSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "swf/script/ScriptHelpers.h"

namespace zodi::swf {

using namespace script_detail;
using avm1::ObjectKind;

namespace {

// What a snapshot holds, out of scripts' reach.
class SnapshotData final : public Object {
 public:
  SnapshotData() : Object(nullptr, ObjectKind::Other) {}
  struct Character {
    std::uint32_t code = 0;
    bool lineStart = false;  // a new line begins with it
    bool selected = false;
    double x = 0, y = 0;     // its place in the clip, pixels
  };
  std::vector<Character> chars;
  std::uint32_t selectColor = 0xFFFF00;
};

// A plain object made a snapshot keeps its data where a wrapper keeps its value.
SnapshotData* DataOf(const Value& v) {
  Object* o = v.AsObject();
  if (!o || o->kind != ObjectKind::Other || !o->primitive.IsObject()) return nullptr;
  return dynamic_cast<SnapshotData*>(o->primitive.o);
}

void Take(Vm& vm, SnapshotData* d, const Value& target) {
  ClipObject* clip = ClipOf(target);
  if (!clip) return;
  const Movie& movie = clip->Player()->GetMovie();
  for (const DisplayObject& o : clip->State()->objects) {
    if (o.kind != CharacterKind::Text) continue;
    auto text = movie.texts.find(o.character);
    if (text == movie.texts.end()) continue;
    bool first = true;
    double lineY = 0;
    for (const TextGlyph& g : text->second.glyphs) {
      auto font = movie.fonts.find(g.font);
      if (font == movie.fonts.end() || g.index >= font->second.codes.size()) continue;
      SnapshotData::Character c;
      c.code = font->second.codes[g.index];
      c.lineStart = !d->chars.empty() && (first || g.y != lineY);
      const Matrix m = text->second.matrix.Then(o.matrix);
      c.x = (m.a * g.x + m.c * g.y + m.tx) / kTwipsPerPixel;
      c.y = (m.b * g.x + m.d * g.y + m.ty) / kTwipsPerPixel;
      first = false;
      lineY = g.y;
      d->chars.push_back(c);
    }
  }
  vm.Spend(static_cast<std::int64_t>(d->chars.size()));
  vm.ChargeContents(d, static_cast<std::ptrdiff_t>(d->chars.size() * sizeof(SnapshotData::Character)));
}

Value SnapshotCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  auto* d = vm.Adopt(new SnapshotData());
  o->kind = ObjectKind::Other;
  o->primitive = Value(static_cast<Object*>(d));
  if (n >= 1) Take(vm, d, a[0]);
  return {};
}

int IntArg(Vm& vm, const Value& v) {
  const double d = vm.ToNumber(v);
  if (!std::isfinite(d)) return std::isnan(d) ? 0 : (d > 0 ? 1 << 30 : -(1 << 30));
  return avm1::ClampToInt(std::trunc(d));
}

// The characters [start, end) as Flash reads a range: start within the
// text, end at least one past it.
std::pair<int, int> Range(Vm& vm, SnapshotData* d, const Value& from, const Value& to) {
  const int count = static_cast<int>(d->chars.size());
  const int start = std::clamp(IntArg(vm, from), 0, std::max(count - 1, 0));
  int end = IntArg(vm, to);
  if (end <= start) end = start + 1;
  return {start, std::min(end, count)};
}

std::string TextOf(Vm& vm, SnapshotData* d, int start, int end, bool lineEndings, bool selectedOnly) {
  std::string s;
  bool any = false;
  for (int i = start; i < end; ++i) {
    const auto& c = d->chars[static_cast<std::size_t>(i)];
    if (selectedOnly && !c.selected) continue;
    if (lineEndings && c.lineStart && any) s += '\n';
    AppendUtf8(s, static_cast<char32_t>(c.code));
    any = true;
  }
  vm.SpendOnText(s.size());
  return ToScript(vm, s);
}

std::uint32_t Fold(std::uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

enum Method { kGetCount, kSetSelected, kGetSelected, kGetText, kGetSelectedText, kHitTest, kFindText, kSelectColor, kRunInfo };

Value SnapshotMethod(Vm& vm, const Value& self, Args a, int n, Object* callee) {
  SnapshotData* d = DataOf(self);
  if (!d) return {};
  const int count = static_cast<int>(d->chars.size());
  switch (Magic(callee)) {
    case kGetCount:
      return Value(count);
    case kGetText: {
      if (n < 2 || n > 3) return {};
      const auto [start, end] = Range(vm, d, a[0], a[1]);
      return vm.Str(TextOf(vm, d, start, end, n == 3 && vm.ToBoolean(a[2]), false));
    }
    case kFindText: {
      if (n != 3) return {};
      const int start = IntArg(vm, a[0]);
      const std::u32string want = Utf8ToCodePoints(FromScript(vm, vm.ToString(a[1])));
      const bool exact = vm.ToBoolean(a[2]);
      if (start < 0 || want.empty()) return Value(-1);
      vm.Spend(count);
      for (int i = start; i + static_cast<int>(want.size()) <= count; ++i) {
        bool match = true;
        for (std::size_t k = 0; k < want.size() && match; ++k) {
          const std::uint32_t c = d->chars[static_cast<std::size_t>(i) + k].code;
          match = exact ? c == want[k] : Fold(c) == Fold(want[k]);
        }
        if (match) return Value(i);
      }
      return Value(-1);
    }
    case kSetSelected: {
      if (n < 3 || count == 0) return {};
      const auto [start, end] = Range(vm, d, a[0], a[1]);
      const bool on = vm.ToBoolean(a[2]);
      for (int i = start; i < end; ++i) d->chars[static_cast<std::size_t>(i)].selected = on;
      return {};
    }
    case kGetSelected: {
      if (n < 2) return {};
      if (count == 0) return Value(false);
      const auto [start, end] = Range(vm, d, a[0], a[1]);
      for (int i = start; i < end; ++i)
        if (d->chars[static_cast<std::size_t>(i)].selected) return Value(true);
      return Value(false);
    }
    case kGetSelectedText:
      return vm.Str(TextOf(vm, d, 0, count, n >= 1 && vm.ToBoolean(a[0]), true));
    case kHitTest: {
      if (n < 2) return {};
      const double x = vm.ToNumber(a[0]), y = vm.ToNumber(a[1]);
      const double reach = n >= 3 ? vm.ToNumber(a[2]) : 0;
      int best = -1;
      double bestDistance = 0;
      for (int i = 0; i < count; ++i) {
        const auto& c = d->chars[static_cast<std::size_t>(i)];
        const double dist = std::hypot(c.x - x, c.y - y);
        if (dist <= reach && (best < 0 || dist < bestDistance)) best = i, bestDistance = dist;
      }
      return Value(best);
    }
    case kSelectColor:
      if (n >= 1) d->selectColor = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(a[0]))) & 0xFFFFFF;
      return {};
    case kRunInfo:
      return Value(static_cast<Object*>(vm.NewArray()));
  }
  return {};
}

Value GetTextSnapshot(Vm& vm, const Value& self, Args, int, Object*) {
  const Value ctor = vm.Get(vm.global, "TextSnapshot");
  return vm.Construct(ctor, &self, 1);
}

}  // namespace

void InstallTextSnapshot(Vm& vm, Object* clipProto) {
  Object* proto = vm.NewObject();
  vm.DefineClass(vm.global, "TextSnapshot", SnapshotCtor, proto);
  // Scripts see the methods in for-in, newest first; movies older than SWF 6
  // list them but cannot reach them.
  static const char* const kNames[] = {"getCount", "setSelected", "getSelected", "getText", "getSelectedText",
                                       "hitTestTextNearPos", "findText", "setSelectColor", "getTextRunInfo"};
  for (int i = 0; i <= kRunInfo; ++i)
    vm.Hidden(proto, kNames[i], Value(static_cast<Object*>(vm.NewNative(SnapshotMethod, i))), avm1::kFromVersion6);
  vm.Method(clipProto, "getTextSnapshot", GetTextSnapshot);
}

}  // namespace zodi::swf
