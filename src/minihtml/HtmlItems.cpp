// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlItems.h"

namespace zodi::html {

using C = ItemClass;

namespace {
std::optional<TColor> ColorAttr(const AttributeList& a, std::string_view name) {
  if (const AnsiString* v = a.Find(name)) return ParseColor(*v);
  return std::nullopt;
}
std::optional<AnsiString> TextAttr(const AttributeList& a, std::string_view name) {
  if (const AnsiString* v = a.Find(name)) return *v;
  return std::nullopt;
}
}  // namespace

bool HtmlItem::Contains(int x, int y) const {
  if (width <= 0 || height <= 0) return false;
  const long long bottom = static_cast<long long>(top) + height;
  return left <= x && static_cast<long long>(x) <= static_cast<long long>(left) + width &&
         bottom - lineHeight <= y && y <= bottom;
}

void HtmlItem::ApplyToState(StyleStack& stack) const {
  TCurrentState& s = stack.State();
  switch (cls_) {
    case C::aHeadSTag:
    case C::aScriptSTag:
      s.visible = false;
      break;
    case C::aBlockquoteSTag:
    case C::aLISTag:
      s.indent = ClampCoordinate(static_cast<long long>(s.indent) + 50);
      break;
    case C::aUSTag: s.font.underline = true; break;
    case C::aBSTag: s.font.bold = true; break;
    case C::aSSTag: s.font.strikeOut = true; break;
    case C::aISTag: s.font.italic = true; break;
    case C::aOLSTag: s.listType = "number"; break;
    case C::aSubSTag: s.vertical = VerticalPosition::Subscript; break;
    case C::aSupSTag: s.vertical = VerticalPosition::Superscript; break;
    case C::aSelectionSTag:
      s.selected = true;
      stack.SelectionState() = s;
      break;
    default:
      break;
  }
}

void BodyTag::ReadAttributes() {
  bgcolor = ColorAttr(attrs, "bgcolor");
  text = ColorAttr(attrs, "text");
  link = ColorAttr(attrs, "link");
  vlink = ColorAttr(attrs, "vlink");
  alink = ColorAttr(attrs, "alink");
}

void BodyTag::ApplyToState(StyleStack& stack) const {
  TCurrentState& s = stack.State();
  if (text) s.textColor = *text;
  if (link) s.linkColor = *link;
  if (alink) s.hoverLinkColor = *alink;
  if (vlink) s.secondLinkColor = *vlink;
  if (bgcolor) {
    s.background = *bgcolor;
    stack.SetBodyBackground(*bgcolor);
  }
}

void FontTag::ReadAttributes() {
  if (const AnsiString* f = attrs.Find("face")) {
    face = *f;
    hasFace = true;
  } else if (const AnsiString* n = attrs.Find("name")) {
    face = *n;
    hasFace = true;
  }
  if (const AnsiString* v = attrs.Find("size")) {
    size = ParseFontSize(*v);
    hasSize = true;
  }
  if (const AnsiString* v = attrs.Find("color")) {
    color = ParseColor(*v);
    hasColor = true;
  }
}

void FontTag::ApplyToState(StyleStack& stack) const {
  TCurrentState& s = stack.State();
  if (hasColor) s.textColor = color;
  if (hasFace) s.font.face = face;
  if (hasSize) s.font.size = size;
}

void ParagraphTag::ReadAttributes() {
  align = TextAttr(attrs, "align");
  bgcolor = ColorAttr(attrs, "bgcolor");
}

void ParagraphTag::ApplyToState(StyleStack& stack) const {
  if (align) stack.State().alignment = *align;
  if (bgcolor) stack.State().background = *bgcolor;
}

void LinkTag::ReadAttributes() { href = TextAttr(attrs, "href"); }

void LinkTag::ApplyToState(StyleStack& stack) const {
  if (href) stack.State().linkTarget = *href;
}

void ListTag::ReadAttributes() { type = TextAttr(attrs, "type"); }

void ListTag::ApplyToState(StyleStack& stack) const {
  if (type) stack.State().listType = *type;
}

void FormTag::ReadAttributes() {
  name = TextAttr(attrs, "name");
  method = TextAttr(attrs, "method");
  action = TextAttr(attrs, "action");
}

void FormTag::ApplyToState(StyleStack& stack) const {
  TCurrentState& s = stack.State();
  if (name) s.formName = *name;
  if (method) s.formMethod = *method;
  if (action) s.formAction = *action;
}

void PictureItem::ReadAttributes() {
  src = attrs.Get("src");
  if (const AnsiString* w = attrs.Find("width")) widthAttr = TryStrToInt(*w);
  if (const AnsiString* h = attrs.Find("height")) heightAttr = TryStrToInt(*h);
}

void RuleItem::ReadAttributes() {
  size = StrToIntDef(attrs.Get("size"), 4);
  widthText = TextAttr(attrs, "width");
  noshade = attrs.Has("noshade");
}

void FormElementItem::ReadAttributes() {
  name = attrs.Get("name");
  type = attrs.Get("type");
  value = attrs.Get("value");
  checked = attrs.Has("checked");
}

void UserItem::ReadAttributes() {
  id = attrs.Get("id");
  type = attrs.Get("type");
  var1 = attrs.Get("var1");
  var2 = attrs.Get("var2");
  var3 = attrs.Get("var3");
}

void TableTag::ReadAttributes() {
  widthText = TextAttr(attrs, "width");
  const int def = widthText ? 0 : 1;
  border = attrs.Has("border") ? StrToIntDef(attrs.Get("border"), def) : def;
  if (auto c = ColorAttr(attrs, "bgcolor")) bgcolor = *c;
}

void RowTag::ReadAttributes() {
  if (auto c = ColorAttr(attrs, "bgcolor")) bgcolor = *c;
}

void CellItem::ReadAttributes() {
  if (auto c = ColorAttr(attrs, "bgcolor")) bgcolor = *c;
  heightAttr = StrToIntDef(attrs.Get("height"), 50);
  widthText = TextAttr(attrs, "width");
}

void DynamicTag::ReadAttributes() { id = attrs.Get("id"); }

std::unique_ptr<HtmlItem> CreateItem(ItemClass cls, AnsiString tagText) {
  switch (cls) {
    case C::aText:
    case C::aSpace: return std::make_unique<TextItem>(cls, std::move(tagText));
    case C::aBodySTag: return std::make_unique<BodyTag>(cls, std::move(tagText));
    case C::aFontSTag: return std::make_unique<FontTag>(cls, std::move(tagText));
    case C::aPSTag: return std::make_unique<ParagraphTag>(cls, std::move(tagText));
    case C::aASTag: return std::make_unique<LinkTag>(cls, std::move(tagText));
    case C::aULSTag: return std::make_unique<ListTag>(cls, std::move(tagText));
    case C::aFormSTag: return std::make_unique<FormTag>(cls, std::move(tagText));
    case C::aLISTag: return std::make_unique<ListItemTag>(cls, std::move(tagText));
    case C::aPicture: return std::make_unique<PictureItem>(cls, std::move(tagText));
    case C::aHorizontalRule: return std::make_unique<RuleItem>(cls, std::move(tagText));
    case C::aFormElement: return std::make_unique<FormElementItem>(cls, std::move(tagText));
    case C::aUserDefined: return std::make_unique<UserItem>(cls, std::move(tagText));
    case C::aTableSTag: return std::make_unique<TableTag>(cls, std::move(tagText));
    case C::aTRSTag: return std::make_unique<RowTag>(cls, std::move(tagText));
    case C::aTDSTag:
    case C::aTHSTag: return std::make_unique<CellItem>(cls, std::move(tagText));
    case C::aDynamicTag: return std::make_unique<DynamicTag>(cls, std::move(tagText));
    default: return std::make_unique<HtmlItem>(cls, std::move(tagText));
  }
}

}  // namespace zodi::html
