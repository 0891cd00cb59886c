// SPDX-License-Identifier: GPL-3.0-or-later
// TextField.StyleSheet: the styles kept out of scripts' reach (copies go in
// and out), the CSS parser of parseCSS and the conversion of a style to a
// TextFormat (transform).
#include "swf/script/StyleSheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/Value.h"
#include "swf/script/ScriptHelpers.h"
#include "swf/script/TextFields.h"
#include "swf/script/TextFormat.h"

namespace zodi::swf {

using namespace script_detail;

namespace {

// A sheet holds at most this many styles, each of at most this many
// properties; parseCSS takes texts up to kMaxCssBytes.
constexpr std::size_t kMaxStyles = 4096;
constexpr std::size_t kMaxStyleProperties = 256;
constexpr std::size_t kMaxCssBytes = 1u << 20;

class StyleSheetCell final : public Object {
 public:
  StyleSheetCell() : Object(nullptr, avm1::ObjectKind::Other) {}
  // By name, in the order they were first set.
  std::vector<std::pair<std::string, Object*>> styles;
  void Trace(std::vector<avm1::Cell*>& out) override {
    Object::Trace(out);
    for (const auto& s : styles) out.push_back(s.second);
  }
};

StyleSheetCell* SheetOf(const Value& v) {
  Object* o = v.AsObject();
  if (!o || o->kind != avm1::ObjectKind::Other || !o->primitive.IsObject()) return nullptr;
  return dynamic_cast<StyleSheetCell*>(o->primitive.o);
}

void Recount(Vm& vm, StyleSheetCell* sheet, std::size_t before) {
  constexpr std::size_t kEntryBytes = sizeof(std::pair<std::string, Object*>) + 32;
  vm.ChargeContents(sheet, (static_cast<std::ptrdiff_t>(sheet->styles.size()) - static_cast<std::ptrdiff_t>(before)) *
                               static_cast<std::ptrdiff_t>(kEntryBytes));
}

// A plain object with the enumerable properties of `from`.
Object* CopyStyle(Vm& vm, Object* from) {
  Object* copy = vm.NewObject();
  if (!from) return copy;
  std::vector<std::string> names = vm.EnumerableNames(from);
  if (names.size() > kMaxStyleProperties) names.resize(kMaxStyleProperties);
  vm.Spend(static_cast<std::int64_t>(names.size()));
  for (const std::string& name : names) vm.Set(copy, name, vm.Get(from, name));
  return copy;
}

// The style of `name` replaced by `style` (removed when null).
void PutStyle(Vm& vm, StyleSheetCell* sheet, const std::string& name, Object* style) {
  const std::size_t before = sheet->styles.size();
  auto it = std::find_if(sheet->styles.begin(), sheet->styles.end(), [&](const auto& s) { return s.first == name; });
  if (!style) {
    if (it != sheet->styles.end()) sheet->styles.erase(it);
  } else if (it != sheet->styles.end()) {
    it->second = style;
  } else if (sheet->styles.size() < kMaxStyles) {
    sheet->styles.emplace_back(name, style);
  }
  Recount(vm, sheet, before);
}

Value SheetCtor(Vm& vm, const Value& self, Args, int, Object*) {
  Object* o = self.AsObject();
  if (!o) return {};
  auto* sheet = vm.Adopt(new StyleSheetCell());
  o->kind = avm1::ObjectKind::Other;
  o->primitive = Value(static_cast<Object*>(sheet));
  return self;
}

Value SheetSetStyle(Vm& vm, const Value& self, Args a, int n, Object*) {
  StyleSheetCell* sheet = SheetOf(self);
  if (!sheet || n < 1) return {};
  const Value style = Arg(a, n, 1);
  PutStyle(vm, sheet, vm.ToString(a[0]), style.IsNullish() ? nullptr : CopyStyle(vm, vm.ToObject(style)));
  return {};
}

Value SheetGetStyle(Vm& vm, const Value& self, Args a, int n, Object*) {
  StyleSheetCell* sheet = SheetOf(self);
  if (!sheet) return {};
  const std::string name = vm.ToString(Arg(a, n, 0));
  for (const auto& [key, style] : sheet->styles)
    if (key == name) return Value(CopyStyle(vm, style));
  return Value::Null();
}

Value SheetGetStyleNames(Vm& vm, const Value& self, Args, int, Object*) {
  StyleSheetCell* sheet = SheetOf(self);
  if (!sheet) return {};
  avm1::ArrayObject* names = vm.NewArray();
  for (const auto& s : sheet->styles) names->items.push_back(vm.Str(s.first));
  vm.ChargeItems(names);
  return Value(static_cast<Object*>(names));
}

Value SheetClear(Vm& vm, const Value& self, Args, int, Object*) {
  StyleSheetCell* sheet = SheetOf(self);
  if (!sheet) return {};
  const std::size_t before = sheet->styles.size();
  sheet->styles.clear();
  Recount(vm, sheet, before);
  return {};
}

// --- parseCSS ---

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// font-style is fontStyle: each hyphen dropped, the letter after it upper case.
std::string PropertyName(const std::string& css) {
  std::string out;
  bool upper = false;
  for (char c : css) {
    if (c == '-') {
      upper = true;
      continue;
    }
    out.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    upper = false;
  }
  return out;
}

struct ParsedRule {
  std::vector<std::string> selectors;
  std::vector<std::pair<std::string, std::string>> declarations;
};

// Rules `selector, selector { name: value; ... }` with /* comments */; a
// value starts after the white space that follows its colon and keeps what
// stands before the semicolon or brace that ends it. Nothing when the text
// is not such rules.
std::optional<std::vector<ParsedRule>> ParseCss(std::string_view css) {
  // Comments go first.
  std::string text;
  text.reserve(css.size());
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const std::size_t end = css.find("*/", i + 2);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 1;
      continue;
    }
    text.push_back(css[i]);
  }
  std::vector<ParsedRule> rules;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) break;
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) return std::nullopt;
    ParsedRule rule;
    std::string_view selectors(text.data() + i, open - i);
    if (selectors.find('}') != std::string_view::npos) return std::nullopt;
    std::size_t s = 0;
    while (s <= selectors.size()) {
      std::size_t comma = selectors.find(',', s);
      if (comma == std::string_view::npos) comma = selectors.size();
      std::string name = Trimmed(selectors.substr(s, comma - s));
      if (name.empty()) return std::nullopt;
      rule.selectors.push_back(std::move(name));
      s = comma + 1;
    }
    std::string_view body(text.data() + open + 1, close - open - 1);
    std::size_t d = 0;
    while (d < body.size()) {
      std::size_t end = body.find(';', d);
      if (end == std::string_view::npos) end = body.size();
      std::string_view declaration = body.substr(d, end - d);
      d = end + 1;
      if (Trimmed(declaration).empty()) continue;
      const std::size_t colon = declaration.find(':');
      if (colon == std::string_view::npos) return std::nullopt;
      std::string name = Trimmed(declaration.substr(0, colon));
      if (name.empty()) return std::nullopt;
      std::size_t v = colon + 1;
      while (v < declaration.size() && IsSpace(declaration[v])) ++v;
      rule.declarations.emplace_back(PropertyName(name), std::string(declaration.substr(v)));
    }
    rules.push_back(std::move(rule));
    i = close + 1;
  }
  return rules;
}

// True when the whole text was read; the styles it names are replaced by
// what it gives them, the others are kept. A text that is no CSS changes
// nothing.
Value SheetParseCss(Vm& vm, const Value& self, Args a, int n, Object*) {
  StyleSheetCell* sheet = SheetOf(self);
  if (!sheet) return {};
  const std::string css = vm.ToString(Arg(a, n, 0));
  if (css.size() > kMaxCssBytes) return Value(false);
  vm.SpendOnText(css.size());
  const std::optional<std::vector<ParsedRule>> rules = ParseCss(FromScript(vm, css));
  if (!rules) return Value(false);
  for (const ParsedRule& rule : *rules) {
    for (const std::string& selector : rule.selectors) {
      Object* style = vm.NewObject();
      std::size_t count = 0;
      for (const auto& [name, value] : rule.declarations)
        if (++count <= kMaxStyleProperties) vm.Set(style, name, vm.Str(ToScript(vm, value)));
      PutStyle(vm, sheet, ToScript(vm, selector), style);
    }
  }
  return Value(true);
}

// --- transform ---

// parseInt of the value's text.
double IntOf(Vm& vm, const Value& v) { return avm1::ParseInt(vm.ToString(v), 0); }

bool IsHexColor(const std::string& s) {
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The fonts of a list, each without the white space before it, the empty
// ones left out.
std::string FontList(const std::string& list) {
  std::string out;
  std::size_t i = 0;
  while (i <= list.size()) {
    std::size_t comma = list.find(',', i);
    if (comma == std::string::npos) comma = list.size();
    std::size_t b = i;
    while (b < comma && IsSpace(list[b])) ++b;
    if (b < comma) {
      if (!out.empty()) out.push_back(',');
      out.append(list, b, comma - b);
    }
    i = comma + 1;
  }
  return out;
}

// The TextFormat of a style: what its CSS properties give (the numbers
// by parseInt, so "12px" is 12), kerning false and display "block" unless
// it says otherwise; null for no style.
Value Transform(Vm& vm, TextFields& fields, const Value& style) {
  if (style.IsNullish()) return Value::Null();
  const Value made = FormatObject(vm, fields, FormatPatch{}, false);
  Object* tf = made.AsObject();
  auto get = [&](const char* name) { return vm.GetMember(style, vm.Str(name)); };
  auto set = [&](const char* name, const Value& v) { SetFormatValue(tf, name, v); };
  auto word = [&](const Value& v) { return v.IsString() ? std::optional<std::string>(vm.ToString(v)) : std::nullopt; };

  if (const auto color = word(get("color")); color && IsHexColor(*color))
    set("color", Value(static_cast<double>(std::strtoul(color->c_str() + 1, nullptr, 16))));
  if (const auto display = word(get("display")); display && (*display == "inline" || *display == "none"))
    set("display", vm.Str(*display));
  if (const Value font = get("fontFamily"); vm.ToBoolean(font)) set("font", vm.Str(FontList(vm.ToString(font))));
  if (const double size = IntOf(vm, get("fontSize")); size > 0) set("size", Value(size));
  if (const auto style = word(get("fontStyle")); style && (*style == "normal" || *style == "italic"))
    set("italic", Value(*style == "italic"));
  if (const auto weight = word(get("fontWeight")); weight && (*weight == "normal" || *weight == "bold"))
    set("bold", Value(*weight == "bold"));
  {
    const Value k = get("kerning");
    const double d = IntOf(vm, k);
    set("kerning", Value((k.IsString() && vm.ToString(k) == "true") || (!std::isnan(d) && d != 0)));
  }
  // Numbers given: parseInt's whole number, NaN as 0 (letter spacing keeps
  // it), margins not below 0.
  auto number = [&](const char* css, const char* property, bool keepNaN, bool positive) {
    const Value v = get(css);
    if (!vm.ToBoolean(v)) return;
    double d = IntOf(vm, v);
    if (std::isnan(d) && !keepNaN) d = 0;
    if (positive && !(d > 0)) d = 0;
    set(property, Value(d));
  };
  number("leading", "leading", false, false);
  number("letterSpacing", "letterSpacing", true, false);
  number("marginLeft", "leftMargin", false, true);
  number("marginRight", "rightMargin", false, true);
  number("textIndent", "indent", false, false);
  if (const auto align = word(get("textAlign"))) {
    std::string a = *align;
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a == "left" || a == "center" || a == "right" || a == "justify") set("align", vm.Str(a));
  }
  if (const auto decoration = word(get("textDecoration")); decoration && (*decoration == "none" || *decoration == "underline"))
    set("underline", Value(*decoration == "underline"));
  return made;
}

Value SheetTransform(Vm& vm, const Value& self, Args a, int n, Object*) {
  TextFields* fields = FieldsOf(vm);
  if (!fields) return {};
  return Transform(vm, *fields, Arg(a, n, 0));
}

}  // namespace

std::vector<SheetStyle> SheetStyles(Vm& vm, const Value& sheetValue) {
  std::vector<SheetStyle> out;
  StyleSheetCell* sheet = SheetOf(sheetValue);
  TextFields* fields = FieldsOf(vm);
  if (!sheet || !fields) return out;
  // Copied first: a script run by a conversion may change the sheet.
  const std::vector<std::pair<std::string, Object*>> styles = sheet->styles;
  vm.Spend(static_cast<std::int64_t>(styles.size()) * 16);  // each read through a TextFormat
  for (const auto& [name, style] : styles) {
    const Value tf = Transform(vm, *fields, Value(style));
    SheetStyle s;
    s.name = FromScript(vm, name);
    s.format = PatchOf(vm, tf.AsObject());
    if (tf.IsObject() && !vm.Get(style, "display").IsUndefined()) s.display = vm.ToString(vm.Get(tf.AsObject(), "display"));
    out.push_back(std::move(s));
  }
  return out;
}

void InstallStyleSheet(Vm& vm, TextFields&, Object* textField) {
  if (!textField) return;
  Object* proto = vm.NewObject();
  vm.DefineClass(textField, "StyleSheet", SheetCtor, proto);
  if (avm1::Property* p = textField->FindOwn(vm.Key("StyleSheet"))) p->flags |= avm1::kFromVersion7;
  vm.Method(proto, "setStyle", SheetSetStyle);
  vm.Method(proto, "getStyle", SheetGetStyle);
  vm.Method(proto, "getStyleNames", SheetGetStyleNames);
  vm.Method(proto, "clear", SheetClear);
  vm.Method(proto, "parseCSS", SheetParseCss);
  vm.Method(proto, "transform", SheetTransform);
  vm.KeepAlive(proto);
}

}  // namespace zodi::swf
