// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlTags.h"

#include "minihtml/HtmlValues.h"

namespace zodi::html {

using C = ItemClass;

const char* ClassName(ItemClass c) {
  static constexpr const char* kNames[] = {
      "aHtmlSTag", "aHtmlETag", "aHeadSTag", "aHeadETag", "aScriptSTag", "aScriptETag",
      "aBodySTag", "aBodyETag", "aFontSTag", "aFontETag", "aBlockquoteSTag", "aBlockquoteETag",
      "aPSTag", "aPETag", "aBRTag", "aUSTag", "aUETag", "aBSTag", "aBETag", "aSSTag", "aSETag",
      "aISTag", "aIETag", "aASTag", "aAETag", "aULSTag", "aULETag", "aOLSTag", "aOLETag",
      "aLISTag", "aLIETag", "aTitleSTag", "aTitleETag", "aPicture", "aHorizontalRule",
      "aDynamicTag", "aFormSTag", "aFormETag", "aFormElement", "aUserDefined",
      "aSelectionSTag", "aSelectionETag", "aSubSTag", "aSubETag", "aSupSTag", "aSupETag",
      "aTableSTag", "aTableETag", "aTRSTag", "aTRETag", "aTDSTag", "aTDETag", "aTHSTag", "aTHETag",
      "aText", "aSpace"};
  return kNames[static_cast<int>(c)];
}

ItemKind KindOf(ItemClass c) {
  switch (c) {
    case C::aText: case C::aSpace: case C::aPicture: case C::aHorizontalRule:
    case C::aLISTag: case C::aFormElement: case C::aUserDefined:
    case C::aTDSTag: case C::aTHSTag:
      return ItemKind::Vis;
    case C::aBlockquoteETag: case C::aPETag: case C::aBRTag: case C::aTitleSTag:
    case C::aTitleETag: case C::aLIETag: case C::aTableETag: case C::aFormETag:
    case C::aULSTag: case C::aOLSTag:
      return ItemKind::InVisLN;
    case C::aBlockquoteSTag: case C::aPSTag: case C::aTableSTag: case C::aTRETag:
    case C::aFormSTag:
      return ItemKind::LNInVis;
    default:
      return ItemKind::InVis;
  }
}

std::optional<ItemClass> StartClassClosedBy(ItemClass e) {
  switch (e) {
    case C::aHtmlETag: return C::aHtmlSTag;
    case C::aHeadETag: return C::aHeadSTag;
    case C::aScriptETag: return C::aScriptSTag;
    case C::aBodyETag: return C::aBodySTag;
    case C::aFontETag: return C::aFontSTag;
    case C::aBlockquoteETag: return C::aBlockquoteSTag;
    case C::aPETag: return C::aPSTag;
    case C::aUETag: return C::aUSTag;
    case C::aBETag: return C::aBSTag;
    case C::aSETag: return C::aSSTag;
    case C::aIETag: return C::aISTag;
    case C::aAETag: return C::aASTag;
    case C::aULETag: return C::aULSTag;
    case C::aOLETag: return C::aOLSTag;
    case C::aLIETag: return C::aLISTag;
    case C::aTitleETag: return C::aTitleSTag;
    case C::aFormETag: return C::aFormSTag;
    case C::aSelectionETag: return C::aSelectionSTag;
    case C::aSubETag: return C::aSubSTag;
    case C::aSupETag: return C::aSupSTag;
    case C::aTableETag: return C::aTableSTag;
    case C::aTRETag: return C::aTRSTag;
    case C::aTDETag: return C::aTDSTag;
    case C::aTHETag: return C::aTHSTag;
    default: return std::nullopt;
  }
}

const std::array<THTMLTagInfo, kTagCount>& TagTable() {
  static const std::array<THTMLTagInfo, kTagCount> table = {{
      {"html", 7, C::aHtmlSTag, C::aHtmlETag},
      {"head", 7, C::aHeadSTag, C::aHeadETag},
      {"script", 7, C::aScriptSTag, C::aScriptETag},
      {"body", 0, C::aBodySTag, C::aBodyETag},
      {"font", 0, C::aFontSTag, C::aFontETag},
      {"blockquote", 0, C::aBlockquoteSTag, C::aBlockquoteETag},
      {"indent", 0, C::aBlockquoteSTag, C::aBlockquoteETag},
      {"p", 1, C::aPSTag, C::aPETag},
      {"div", 1, C::aPSTag, C::aPETag},
      {"br", 1, C::aBRTag, C::aBRTag},
      {"u", 0, C::aUSTag, C::aUETag},
      {"b", 0, C::aBSTag, C::aBETag},
      {"s", 0, C::aSSTag, C::aSETag},
      {"i", 0, C::aISTag, C::aIETag},
      {"a", 0, C::aASTag, C::aAETag},
      {"ul", 5, C::aULSTag, C::aULETag},
      {"ol", 5, C::aOLSTag, C::aOLETag},
      {"li", 5, C::aLISTag, C::aLIETag},
      {"title", 7, C::aTitleSTag, C::aTitleETag},
      {"img", 2, C::aPicture, std::nullopt},
      {"hr", 2, C::aHorizontalRule, std::nullopt},
      {"dynamic", 3, C::aDynamicTag, C::aDynamicTag},
      {"form", 6, C::aFormSTag, C::aFormETag},
      {"input", 6, C::aFormElement, std::nullopt},
      {"user", 3, C::aUserDefined, std::nullopt},
      {"selection", 0, C::aSelectionSTag, C::aSelectionETag},
      {"hi", 0, C::aSelectionSTag, C::aSelectionETag},
      {"sub", 0, C::aSubSTag, C::aSubETag},
      {"sup", 0, C::aSupSTag, C::aSupETag},
      {"table", 4, C::aTableSTag, C::aTableETag},
      {"tr", 4, C::aTRSTag, C::aTRETag},
      {"td", 4, C::aTDSTag, C::aTDETag},
      {"th", 4, C::aTHSTag, C::aTHETag},
  }};
  return table;
}

int LookupTag(std::string_view tagName, std::uint8_t enabledGroups) {
  std::string name = AsciiLower(tagName);
  bool end = false;
  if (!name.empty() && name[0] == '/') {
    end = true;
    name.erase(0, 1);
  }
  const auto& table = TagTable();
  for (int i = 0; i < kTagCount; ++i) {
    if (name != table[i].name) continue;
    if ((enabledGroups >> table[i].group & 1) == 0) return 0;
    return end ? -(i + 1) : i + 1;
  }
  return 0;
}

}  // namespace zodi::html
