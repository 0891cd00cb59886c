// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The style state TCurrentState and the stack of open start tags
// that builds it. No Qt: fonts are plain descriptions that the painting layer
// turns into real fonts.
#include <vector>

#include "base/AnsiString.h"
#include "minihtml/HtmlTags.h"
#include "minihtml/HtmlValues.h"

namespace zodi::html {

class HtmlItem;

struct FontSpec {
  AnsiString face = "MS Sans Serif";
  int size = 8;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  bool operator==(const FontSpec&) const = default;
  bool operator<(const FontSpec& o) const;
};

// Vertical position of text.
enum class VerticalPosition { Normal = 0, Subscript = 1, Superscript = 2 };

struct TCurrentState {
  FontSpec font;
  bool visible = true;
  TColor background = kTransparentKey;
  int indent = 0;
  AnsiString linkTarget;
  AnsiString alignment;
  TColor textColor = clBlack;
  TColor hoverLinkColor = clRed;
  TColor secondLinkColor = clPurple;  // vlink: kept, never shown
  TColor linkColor = clBlue;
  bool selected = false;
  VerticalPosition vertical = VerticalPosition::Normal;
  // Not reset: they keep the last value applied.
  AnsiString listType;
  AnsiString formName, formMethod, formAction;

  // Back to the reset values (list type and form fields kept).
  void Reset();
};

// The stack of open start tags and the states it builds: after every push or
// pop the state is reset and every open tag, bottom to top, applies itself.
class StyleStack {
 public:
  void Push(const HtmlItem* item);
  // Removes the topmost open tag of the class (nothing when none is open).
  void Pop(ItemClass startClass);
  // Both states back to their first values, no open tags.
  void Clear();

  const TCurrentState& State() const { return state_; }
  TCurrentState& State() { return state_; }
  // The style at the last selection start.
  const TCurrentState& SelectionState() const { return selection_; }
  TCurrentState& SelectionState() { return selection_; }
  // Set by a body tag with a bgcolor while it applies itself.
  bool HasBodyBackground() const { return hasBodyBackground_; }
  TColor BodyBackground() const { return bodyBackground_; }
  void SetBodyBackground(TColor c) {
    hasBodyBackground_ = true;
    bodyBackground_ = c;
  }
  std::size_t Depth() const { return open_.size(); }

 private:
  void Rebuild();

  std::vector<const HtmlItem*> open_;
  TCurrentState state_;
  TCurrentState selection_;
  bool hasBodyBackground_ = false;
  TColor bodyBackground_ = kTransparentKey;
};

}  // namespace zodi::html
