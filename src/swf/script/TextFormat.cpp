// The TextFormat class: its constructor, getTextExtent (measured as a field
// would show the text), and TextFormat objects made from a field's format
// and read back into a patch of one.
#include "swf/script/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "swf/script/ScriptHelpers.h"
#include "swf/script/TextFields.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

constexpr const char* kFormatNames[] = {"font", "size", "color", "bold", "italic", "underline", "url", "target",
                                        "align", "leftMargin", "rightMargin", "indent", "leading", "blockIndent",
                                        "bullet", "kerning", "letterSpacing", "tabStops"};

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
Value FormatObject(Vm& vm, TextFields& fields, const FormatPatch& p) {
  avm1::Object* o = vm.NewObject(fields.textFormatProto);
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
  // A field's format has its (empty) tab stops; a new TextFormat null.
  vm.Set(o, "tabStops", Value(static_cast<avm1::Object*>(vm.NewArray())));
  return Value(o);
}

FormatPatch PatchOf(Vm& vm, avm1::Object* o) {
  FormatPatch p;
  if (!o) return p;
  auto get = [&](const char* name) { return vm.Get(o, name); };
  auto twips = [&](const char* name, std::optional<double>& out) {
    const Value v = get(name);
    const double d = vm.ToNumber(v);
    if (!v.IsNullish() && std::isfinite(d)) out = std::clamp(d, -4000.0, 4000.0) * kTwipsPerPixel;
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
  return p;
}

namespace {

Value TextFormatCtor(Vm& vm, const Value& self, Args a, int n, avm1::Object*) {
  avm1::Object* o = self.AsObject();
  if (!o) return {};
  for (std::size_t i = 0; i < std::size(kFormatNames); ++i) vm.Set(o, kFormatNames[i], Value::Null());
  // font, size, color, bold, italic, underline, url, target, align, leftMargin, rightMargin, indent, leading
  static constexpr int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < n && i < 13; ++i)
    if (!a[i].IsUndefined()) vm.Set(o, kFormatNames[order[i]], a[i]);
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
    width = std::max(0.0, vm.ToNumber(a[1]));
    d.wordWrap = true;
    d.bounds = {0, static_cast<std::int32_t>(*width * kTwipsPerPixel + 2 * kGutter), 0, 0};
  }
  FieldText t;
  t.Replace(0, 0, Utf8ToCodePoints(FromScript(vm, vm.ToString(Arg(a, n, 0)))), f);
  const TextExtent e = fields->Measure().Measure(d, t.Paragraphs(f));
  avm1::Object* o = vm.NewObject();
  const double w = std::round(e.width / kTwipsPerPixel), h = std::round(e.height / kTwipsPerPixel);
  vm.Set(o, "width", Value(w));
  vm.Set(o, "height", Value(h));
  vm.Set(o, "ascent", Value(std::round(f.text.size * 0.9 / kTwipsPerPixel)));
  vm.Set(o, "descent", Value(std::round(f.text.size * 0.22 / kTwipsPerPixel)));
  vm.Set(o, "textFieldWidth", Value(width ? *width + 4 : w + 4));
  vm.Set(o, "textFieldHeight", Value(h + 4));
  return Value(o);
}

}  // namespace

void InstallTextFormat(Vm& vm, TextFields& fields) {
  avm1::Object* formatProto = vm.NewObject();
  fields.textFormatProto = formatProto;
  vm.DefineClass(vm.global, "TextFormat", TextFormatCtor, formatProto);
  vm.Method(formatProto, "getTextExtent", TextFormatExtent);
  vm.KeepAlive(formatProto);
}

}  // namespace zodi::swf
