// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The items of a parsed mini-HTML text: atag and its classes.
// Plain data with the two operations the parser needs (ReadAttributes and
// ApplyToState); the layout and painting operations (Process, Paint) live in
// the engine (MiniHtml*.cpp), which dispatches on the item class. No Qt.
#include <memory>
#include <optional>

#include "base/AnsiString.h"
#include "minihtml/HtmlAttributes.h"
#include "minihtml/HtmlState.h"
#include "minihtml/HtmlTags.h"
#include "minihtml/HtmlValues.h"

namespace zodi::html {

// The style a visible item captures when it is processed.
struct CapturedStyle {
  FontSpec font;
  TColor textColor = clBlack;
  TColor linkColor = clBlue;
  TColor hoverLinkColor = clRed;
  TColor secondLinkColor = clPurple;
  TColor background = kTransparentKey;
  bool visible = true;
  AnsiString linkTarget;
  AnsiString alignment;
  bool selected = false;
  VerticalPosition vertical = VerticalPosition::Normal;
  AnsiString listType;
};

// atag: every item.
class HtmlItem {
 public:
  HtmlItem(ItemClass cls, AnsiString tagText) : cls_(cls), tagText_(std::move(tagText)) {}
  virtual ~HtmlItem() = default;
  HtmlItem(const HtmlItem&) = delete;
  HtmlItem& operator=(const HtmlItem&) = delete;

  ItemClass Class() const { return cls_; }
  const char* ClassName() const { return html::ClassName(cls_); }
  ItemKind Kind() const { return KindOf(cls_); }
  bool IsVisible() const { return IsVisibleClass(cls_); }  // an aVisTag
  bool IsCell() const { return IsCellClass(cls_); }
  // The tag as written ("<b>") or, for text atoms, the text.
  const AnsiString& TagText() const { return tagText_; }

  // Takes the item's attributes from attrs (called once, after creation).
  virtual void ReadAttributes() {}
  // The item's effect on the style state while it is open.
  virtual void ApplyToState(StyleStack& stack) const;

  // Hit test: positive size, left <= x <= left + width and
  // bottom - line height <= y <= bottom.
  bool Contains(int x, int y) const;
  int Bottom() const { return top + height; }

  AttributeList attrs;
  // Geometry, set by the layout.
  int left = 0, top = 0, width = 0, height = 0;
  int line = 0, lineHeight = 0;
  // aVisTag fields.
  CapturedStyle style;
  bool hover = false;

 private:
  ItemClass cls_;
  AnsiString tagText_;
};

class TextItem : public HtmlItem {  // aText and aSpace
 public:
  using HtmlItem::HtmlItem;
};

class BodyTag : public HtmlItem {  // aBodySTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  void ApplyToState(StyleStack& stack) const override;
  std::optional<TColor> bgcolor, text, link, vlink, alink;
};

class FontTag : public HtmlItem {  // aFontSTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  void ApplyToState(StyleStack& stack) const override;
  AnsiString face = "MS Sans Serif";
  int size = 8;
  TColor color = clBlack;
  bool hasFace = false, hasSize = false, hasColor = false;
};

class ParagraphTag : public HtmlItem {  // aPSTag (p, div)
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  void ApplyToState(StyleStack& stack) const override;
  std::optional<AnsiString> align;
  std::optional<TColor> bgcolor;
};

class LinkTag : public HtmlItem {  // aASTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  void ApplyToState(StyleStack& stack) const override;
  std::optional<AnsiString> href;
};

class ListTag : public HtmlItem {  // aULSTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  void ApplyToState(StyleStack& stack) const override;
  std::optional<AnsiString> type;
};

class FormTag : public HtmlItem {  // aFormSTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  void ApplyToState(StyleStack& stack) const override;
  std::optional<AnsiString> name, method, action;
};

class ListItemTag : public HtmlItem {  // aLISTag
 public:
  using HtmlItem::HtmlItem;
  int number = 0;  // set by the ol's Process
};

class PictureItem : public HtmlItem {  // aPicture
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  AnsiString src;
  std::optional<int> widthAttr, heightAttr;  // when numbers
};

class RuleItem : public HtmlItem {  // aHorizontalRule
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  int size = 4;
  std::optional<AnsiString> widthText;
  bool noshade = false;
};

class FormElementItem : public HtmlItem {  // aFormElement
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  AnsiString name, type, value;
  bool checked = false;
  // Taken from the style state when processed.
  AnsiString formName, formMethod, formAction;
};

class UserItem : public HtmlItem {  // aUserDefined
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  AnsiString id, type, var1, var2, var3;
};

class TableTag : public HtmlItem {  // aTableSTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  std::optional<AnsiString> widthText;
  int border = 1;
  TColor bgcolor = kTransparentKey;
  int tableWidth = 0;  // set by the layout
};

class RowTag : public HtmlItem {  // aTRSTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  TColor bgcolor = kTransparentKey;
  int row = -1;
  int cells = 0;
};

class CellItem : public HtmlItem {  // aTDSTag, aTHSTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  TColor bgcolor = kTransparentKey;
  int heightAttr = 50;
  std::optional<AnsiString> widthText;
  AnsiString content;  // raw markup taken out of the source
  int row = -1, column = -1;
  int nominalWidth = 0;
  int child = -1;  // index of the engine's child engine laying it out
};

class DynamicTag : public HtmlItem {  // aDynamicTag
 public:
  using HtmlItem::HtmlItem;
  void ReadAttributes() override;
  AnsiString id;
};

// Creates the item object of a class (the right subclass), empty attributes.
std::unique_ptr<HtmlItem> CreateItem(ItemClass cls, AnsiString tagText);

}  // namespace zodi::html
