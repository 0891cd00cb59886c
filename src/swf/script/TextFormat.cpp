// SPDX-License-Identifier: GPL-3.0-or-later
// The TextFormat class: its constructor, getTextExtent (measured as a field
// would show the text), and TextFormat objects made from a field's format
// and read back into a patch of one.
#include "swf/script/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "swf/script/ScriptHelpers.h"
#include "swf/script/TextFields.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

constexpr const char* kFormatNames[] = {"font", "size", "color", "bold", "italic", "underline", "url", "target",
                                        "align", "leftMargin", "rightMargin", "indent", "leading", "blockIndent",
                                        "bullet", "kerning", "letterSpacing", "tabStops", "display"};
constexpr int kFieldCount = static_cast<int>(std::size(kFormatNames));
enum Field {
  kFont, kSize, kColor, kBold, kItalic, kUnderline, kUrl, kTarget, kAlign, kLeftMargin, kRightMargin, kIndent,
  kLeading, kBlockIndent, kBullet, kKerning, kLetterSpacing, kTabStops, kDisplay
};

// A TextFormat's values, out of scripts' reach: the properties are getters
// and setters on the prototype that convert what they are given.
class TextFormatCell final : public avm1::Object {
 public:
  TextFormatCell() : Object(nullptr, avm1::ObjectKind::Other) {}
  Value fields[kFieldCount];
  void Trace(std::vector<avm1::Cell*>& out) override {
    Object::Trace(out);
    for (const Value& v : fields) {
      if (v.IsString()) out.push_back(v.s);
      if (v.IsObject()) out.push_back(v.o);
    }
  }
};

TextFormatCell* CellOf(const Value& v) {
  avm1::Object* o = v.AsObject();
  if (!o || o->kind != avm1::ObjectKind::Other || !o->primitive.IsObject()) return nullptr;
  return dynamic_cast<TextFormatCell*>(o->primitive.o);
}

TextFormatCell* MakeCell(Vm& vm, avm1::Object* o) {
  auto* cell = vm.Adopt(new TextFormatCell());
  for (Value& v : cell->fields) v = Value::Null();
  cell->fields[kDisplay] = vm.Str("block");
  o->kind = avm1::ObjectKind::Other;
  o->primitive = Value(static_cast<avm1::Object*>(cell));
  return cell;
}

// A whole number as Flash stores one: to the nearest, halves to even;
// what does not fit 32 bits is -2^31.
double WholeNumber(double d) {
  if (!std::isfinite(d)) return -2147483648.0;
  const double r = std::nearbyint(d);
  return r >= 2147483648.0 || r < -2147483648.0 ? -2147483648.0 : r;
}

std::optional<Value> Convert(Vm& vm, int field, const Value& v, const Value& old) {
  if (field == kDisplay) {
    const std::string s = v.IsNullish() ? std::string() : vm.ToString(v);
    return vm.Str(s == "inline" || s == "none" ? s : "block");
  }
  if (v.IsNullish()) return Value::Null();
  switch (field) {
    case kFont:
    case kUrl:
    case kTarget:
      return vm.Str(vm.ToString(v));
    case kSize:
    case kIndent:
    case kLeading:
    case kBlockIndent:
      return Value(WholeNumber(vm.ToNumber(v)));
    case kLeftMargin:
    case kRightMargin: {
      const double d = vm.ToNumber(v);
      return Value(WholeNumber(d > 0 ? d : 0));
    }
    case kColor: {
      const double d = vm.ToNumber(v);
      return Value(static_cast<double>(static_cast<std::uint32_t>(std::isfinite(d) ? avm1::ToInt32(d) : 0)));
    }
    case kBold:
    case kItalic:
    case kUnderline:
    case kBullet:
    case kKerning:
      return Value(vm.ToBoolean(v));
    case kAlign: {
      const std::string s = vm.ToString(v);
      if (s == "left" || s == "center" || s == "right" || s == "justify") return vm.Str(s);
      return old;  // anything else leaves the alignment as it was
    }
    case kLetterSpacing:
      return Value(vm.ToNumber(v));
    case kTabStops: {
      avm1::ArrayObject* stops = vm.NewArray();
      avm1::Object* list = v.AsObject();
      const Value length = list ? vm.Get(list, "length") : Value();
      if (list && !length.IsUndefined()) {
        const int n = std::clamp(avm1::ClampToInt(vm.ToNumber(length)), 0, 1024);
        for (int i = 0; i < n; ++i)
          vm.Set(stops, std::to_string(i), Value(WholeNumber(vm.ToNumber(vm.Get(list, std::to_string(i))))));
      } else {
        vm.Set(stops, "0", Value(WholeNumber(vm.ToNumber(v))));
      }
      return Value(static_cast<avm1::Object*>(stops));
    }
  }
  return old;
}

Value FormatGet(Vm& vm, const Value& self, Args, int, avm1::Object* callee) {
  TextFormatCell* cell = CellOf(self);
  return cell ? cell->fields[Magic(callee)] : Value();
}

Value FormatSet(Vm& vm, const Value& self, Args a, int n, avm1::Object* callee) {
  TextFormatCell* cell = CellOf(self);
  if (!cell) return {};
  const int field = Magic(callee);
  if (std::optional<Value> v = Convert(vm, field, Arg(a, n, 0), cell->fields[field])) cell->fields[field] = *v;
  return {};
}

const char* AlignText(TextAlign a) {
  switch (a) {
    case TextAlign::Right: return "right";
    case TextAlign::Center: return "center";
    case TextAlign::Justify: return "justify";
    default: return "left";
  }
}

}  // namespace

// A TextFormat object with the patch's properties (null where unset).
Value FormatObject(Vm& vm, TextFields& fields, const FormatPatch& p, bool tabStops) {
  avm1::Object* o = vm.NewObject(fields.textFormatProto);
  MakeCell(vm, o);
  auto px = [](const std::optional<double>& t) { return t ? Value(*t / kTwipsPerPixel) : Value::Null(); };
  auto flag = [](const std::optional<bool>& b) { return b ? Value(*b) : Value::Null(); };
  auto text = [&vm](const std::optional<std::string>& s) { return s ? vm.Str(*s) : Value::Null(); };
  vm.Set(o, "font", p.font ? vm.Str(p.font->empty() ? kDefaultFace : *p.font) : Value::Null());
  vm.Set(o, "size", px(p.size));
  vm.Set(o, "color", p.color ? Value(ColorNumber(*p.color)) : Value::Null());
  vm.Set(o, "bold", flag(p.bold));
  vm.Set(o, "italic", flag(p.italic));
  vm.Set(o, "underline", flag(p.underline));
  vm.Set(o, "url", text(p.url));
  vm.Set(o, "target", text(p.target));
  vm.Set(o, "align", p.align ? vm.Str(AlignText(*p.align)) : Value::Null());
  vm.Set(o, "leftMargin", px(p.leftMargin));
  vm.Set(o, "rightMargin", px(p.rightMargin));
  vm.Set(o, "indent", px(p.indent));
  vm.Set(o, "leading", px(p.leading));
  vm.Set(o, "blockIndent", px(p.blockIndent));
  vm.Set(o, "bullet", flag(p.bullet));
  vm.Set(o, "kerning", flag(p.kerning));
  vm.Set(o, "letterSpacing", px(p.letterSpacing));
  // A field's format has its tab stops (none: an empty list); a new
  // TextFormat null.
  if (tabStops) {
    avm1::ArrayObject* stops = vm.NewArray();
    if (p.tabStops)
      for (std::size_t i = 0; i < p.tabStops->size(); ++i)
        vm.Set(stops, std::to_string(i), Value((*p.tabStops)[i] / kTwipsPerPixel));
    vm.Set(o, "tabStops", Value(static_cast<avm1::Object*>(stops)));
  }
  return Value(o);
}

bool SetFormatValue(avm1::Object* o, const std::string& name, const Value& v) {
  TextFormatCell* cell = CellOf(Value(o));
  if (!cell) return false;
  for (int i = 0; i < kFieldCount; ++i)
    if (name == kFormatNames[i]) {
      cell->fields[i] = v;
      return true;
    }
  return false;
}

FormatPatch PatchOf(Vm& vm, avm1::Object* o) {
  FormatPatch p;
  if (!o) return p;
  auto get = [&](const char* name) { return vm.Get(o, name); };
  auto twips = [&](const char* name, std::optional<double>& out) {
    const Value v = get(name);
    const double d = vm.ToNumber(v);
    if (!v.IsNullish() && std::isfinite(d)) out = std::clamp(d, -1e7, 1e7) * kTwipsPerPixel;
  };
  auto flag = [&](const char* name, std::optional<bool>& out) {
    const Value v = get(name);
    if (!v.IsNullish()) out = vm.ToBoolean(v);
  };
  auto text = [&](const char* name, std::optional<std::string>& out) {
    const Value v = get(name);
    if (!v.IsNullish()) out = vm.ToString(v);
  };
  text("font", p.font);
  twips("size", p.size);
  if (p.size) p.size = std::clamp(*p.size, 20.0, 2000.0 * kTwipsPerPixel);
  if (const Value c = get("color"); !c.IsNullish()) p.color = ColorOf(vm, c);
  flag("bold", p.bold);
  flag("italic", p.italic);
  flag("underline", p.underline);
  text("url", p.url);
  text("target", p.target);
  if (const Value al = get("align"); !al.IsNullish()) {
    const std::string s = vm.ToString(al);
    if (s == "left") p.align = TextAlign::Left;
    else if (s == "right") p.align = TextAlign::Right;
    else if (s == "center") p.align = TextAlign::Center;
    else if (s == "justify") p.align = TextAlign::Justify;
  }
  twips("leftMargin", p.leftMargin);
  twips("rightMargin", p.rightMargin);
  twips("indent", p.indent);
  twips("leading", p.leading);
  twips("blockIndent", p.blockIndent);
  flag("bullet", p.bullet);
  flag("kerning", p.kerning);
  twips("letterSpacing", p.letterSpacing);
  // Tab stops in pixels, as many as the list holds (up to 1024).
  if (avm1::Object* list = get("tabStops").AsObject()) {
    const Value length = vm.Get(list, "length");
    const int n = length.IsUndefined() ? 0 : std::clamp(avm1::ClampToInt(vm.ToNumber(length)), 0, 1024);
    std::vector<double> stops;
    for (int i = 0; i < n; ++i) {
      const double d = vm.ToNumber(vm.Get(list, std::to_string(i)));
      stops.push_back(std::isfinite(d) ? std::clamp(d, -1e7, 1e7) * kTwipsPerPixel : 0);
    }
    p.tabStops = std::move(stops);
  }
  return p;
}

namespace {

// new TextFormat(font, size, color, bold, italic, underline, url, target,
// align, leftMargin, rightMargin, indent, leading).
Value TextFormatCtor(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  avm1::Object* o = self.AsObject();
  if (!o) return {};
  TextFormatCell* cell = MakeCell(vm, o);
  for (int i = 0; i < n && i <= kLeading; ++i)
    if (std::optional<Value> v = Convert(vm, i, a[i], cell->fields[i])) cell->fields[i] = *v;
  return {};
}

Value TextFormatExtent(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  TextFields* fields = FieldsOf(vm);
  if (!fields) return {};
  CharFormat f;
  f.text.face = kDefaultFace;
  f.text.size = 12 * kTwipsPerPixel;
  PatchOf(vm, self.AsObject()).ApplyTo(f);
  EditTextDef d;
  d.height = f.text.size;
  std::optional<double> width;
  if (n > 1 && !a[1].IsNullish()) {
    // The text wraps in a field of that width, gutter included.
    width = std::max(0.0, vm.ToNumber(a[1]));
    d.wordWrap = true;
    d.bounds = {0, static_cast<std::int32_t>(std::min(*width * kTwipsPerPixel, 1e9)), 0, 0};
  }
  FieldText t;
  t.Replace(0, 0, Utf8ToCodePoints(FromScript(vm, vm.ToString(Arg(a, n, 0)))), f);
  const TextExtent e = fields->Measure().Measure(d, t.Paragraphs(f));
  avm1::Object* o = vm.NewObject(nullptr);  // a bare object: no prototype at all
  const double w = WholePixelsOf(e.width), h = WholePixelsOf(e.height);
  vm.Set(o, "width", Value(w));
  vm.Set(o, "height", Value(h));
  // The font's, as its text has them (an estimate without a measure).
  const bool measured = e.ascent > 0 || e.descent > 0;
  vm.Set(o, "ascent", Value(std::round((measured ? e.ascent : f.text.size * 0.9) / kTwipsPerPixel)));
  vm.Set(o, "descent", Value(std::round((measured ? e.descent : f.text.size * 0.22) / kTwipsPerPixel)));
  vm.Set(o, "textFieldWidth", Value(width ? *width : w + 4));
  vm.Set(o, "textFieldHeight", Value(h + 4));
  return Value(o);
}

}  // namespace

void InstallTextFormat(Vm& vm, TextFields& fields) {
  avm1::Object* formatProto = vm.NewObject();
  fields.textFormatProto = formatProto;
  vm.DefineClass(vm.global, "TextFormat", TextFormatCtor, formatProto);
  vm.Method(formatProto, "getTextExtent", TextFormatExtent);
  for (int i = 0; i < kFieldCount; ++i) {
    avm1::Property& p = formatProto->Put(vm.Key(kFormatNames[i]), kFormatNames[i], Value(), 0);
    p.getter = vm.NewNative(FormatGet, i);
    p.setter = vm.NewNative(FormatSet, i);
  }
  vm.KeepAlive(formatProto);
}

}  // namespace zodi::swf
