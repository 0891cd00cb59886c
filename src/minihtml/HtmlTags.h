// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tag table of the mini-HTML language and the item classes.
// No Qt.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zodi::html {

// Every item class of the parsed text.
enum class ItemClass : std::uint8_t {
  aHtmlSTag, aHtmlETag, aHeadSTag, aHeadETag, aScriptSTag, aScriptETag,
  aBodySTag, aBodyETag, aFontSTag, aFontETag, aBlockquoteSTag, aBlockquoteETag,
  aPSTag, aPETag, aBRTag, aUSTag, aUETag, aBSTag, aBETag, aSSTag, aSETag,
  aISTag, aIETag, aASTag, aAETag, aULSTag, aULETag, aOLSTag, aOLETag,
  aLISTag, aLIETag, aTitleSTag, aTitleETag, aPicture, aHorizontalRule,
  aDynamicTag, aFormSTag, aFormETag, aFormElement, aUserDefined,
  aSelectionSTag, aSelectionETag, aSubSTag, aSubETag, aSupSTag, aSupETag,
  aTableSTag, aTableETag, aTRSTag, aTRETag, aTDSTag, aTDETag, aTHSTag, aTHETag,
  aText, aSpace,
};

const char* ClassName(ItemClass c);

// The family an item class belongs to.
enum class ItemKind : std::uint8_t {
  InVis,    // aInVisTag: invisible, no size
  InVisLN,  // aInVisLNTag: ends the line after itself
  LNInVis,  // aLNInVisTag: starts a new line before itself
  Vis,      // aVisTag: a visible item
};
ItemKind KindOf(ItemClass c);
inline bool IsVisibleClass(ItemClass c) { return KindOf(c) == ItemKind::Vis; }
// aTDSTag and aTHSTag (derived from it).
inline bool IsCellClass(ItemClass c) { return c == ItemClass::aTDSTag || c == ItemClass::aTHSTag; }
// The start class whose open tag an end class pops (none for classes that
// close nothing).
std::optional<ItemClass> StartClassClosedBy(ItemClass endClass);

// One row of the tag name table.
struct THTMLTagInfo {
  const char* name;
  int group;
  ItemClass start;
  std::optional<ItemClass> end;  // none: the end tag produces no item
};
inline constexpr int kTagCount = 33;
const std::array<THTMLTagInfo, kTagCount>& TagTable();

// The groups the parser recognises: bit g set for group g. Fixed at 0..6.
inline constexpr std::uint8_t kDefaultEnabledGroups = 0x7F;

// The tag's number: position 1..33 for a start tag, its negative for an end
// tag (leading "/"), 0 for an unrecognised tag (unknown name, or a group that
// is not enabled). The name is compared after ASCII lowercasing.
int LookupTag(std::string_view tagName, std::uint8_t enabledGroups = kDefaultEnabledGroups);

}  // namespace zodi::html
