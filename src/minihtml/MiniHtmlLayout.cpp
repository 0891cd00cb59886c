// SPDX-License-Identifier: GPL-3.0-or-later
// TQzMiniHtml2 layout: lines, common bottom lines, alignment,
// indents and the Process of each item. Tables: MiniHtmlTable.cpp.
#include <algorithm>
#include <climits>

#include "qtglue/QtAnsi.h"
#include "minihtml/HtmlQt.h"
#include "minihtml/MiniHtml.h"
#include "minihtml/TextAtoms.h"

namespace zodi::html {

using C = ItemClass;

// The running position of one Layout pass: x and y are where the next item goes, and the margin of
// 5 matches the 5 that NewLine adds to the indent. ProcessItem, NewLine and AlignLine share it by
// reference.
struct TQzMiniHtml2::LayoutContext {
  int x = 5;
  int y = 5;
  int lineHeight = 0;
  int lineNumber = 0;
  int lineStart = 0;  // index of the first item of the current line
  // Stays -1 when no selection start is met. With several, the last one processed wins.
  int selectionTop = -1;
};

namespace {

// Start classes whose Process pushes them on the style stack.
bool IsOpeningClass(ItemClass c) {
  switch (c) {
    case C::aHtmlSTag: case C::aHeadSTag: case C::aScriptSTag: case C::aBodySTag:
    case C::aFontSTag: case C::aBlockquoteSTag: case C::aPSTag: case C::aUSTag:
    case C::aBSTag: case C::aSSTag: case C::aISTag: case C::aASTag: case C::aULSTag:
    case C::aOLSTag: case C::aLISTag: case C::aTitleSTag: case C::aFormSTag:
    case C::aSelectionSTag: case C::aSubSTag: case C::aSupSTag: case C::aTableSTag:
    case C::aTRSTag:
      return true;
    default:
      return false;
  }
}

// Takes a long long so that callers can add or convert before narrowing. The range is symmetric,
// so negative sizes pass through as far as -kMaxItemSize.
int ClampSize(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -kMaxItemSize, kMaxItemSize));
}

}  // namespace

// Keeps background_ in step with the body tag on the stack. Painting later reads it for list items
// without a background of their own, for selected text and for the child engines of cells.
void TQzMiniHtml2::PushState(const HtmlItem& item) {
  styles_.Push(&item);
  if (styles_.HasBodyBackground()) background_ = styles_.BodyBackground();
}

// Painting runs after the whole layout, when the style stack has moved on, so the paint methods
// read this copy and not the stack. For a list item it must run after PushState, so that the tag's
// own attributes are in it.
void TQzMiniHtml2::CaptureStyle(HtmlItem& item) const {
  const TCurrentState& s = styles_.State();
  CapturedStyle& c = item.style;
  c.font = s.font;
  c.textColor = s.textColor;
  c.linkColor = s.linkColor;
  c.hoverLinkColor = s.hoverLinkColor;
  c.secondLinkColor = s.secondLinkColor;
  c.background = s.background;
  c.visible = s.visible;
  c.linkTarget = s.linkTarget;
  c.alignment = s.alignment;
  c.selected = s.selected;
  c.vertical = s.vertical;
  c.listType = s.listType;
}

// Needs CaptureStyle first, because fonts and visibility come from item.style. Classes without a
// case keep a size of 0 x 0, as does a form element that is neither a button nor a checkbox.
void TQzMiniHtml2::MeasureVisible(HtmlItem& item) {
  item.width = 0;
  item.height = 0;
  const CapturedStyle& st = item.style;
  switch (item.Class()) {
    case C::aText: {
      const FontInfo& f = GetFont(st.font);
      item.width = ClampSize(TextAtomWidth(f, AnsiTrim(item.TagText())));
      item.height = f.height;
      break;
    }
    case C::aSpace: {
      const FontInfo& f = GetFont(st.font);
      item.width = TextAtomWidth(f, " ");
      item.height = f.height;
      break;
    }
    case C::aLISTag:
      item.width = 50;
      item.height = GetFont(st.font).height;
      break;
    case C::aHorizontalRule:
      // The full width also forces a break after the rule: with 300 available, x goes from 5 to
      // 305, and even a zero-width item then fails the fit test, since 305 + 0 + 5 > 300.
      item.width = availableWidth_;
      // PaintRule draws the rule 5 below the item's top, so the rest of the 20 is space beneath
      // it: size 2 gives height 22, with the line at rows 5 and 6.
      item.height = ClampSize(static_cast<long long>(static_cast<RuleItem&>(item).size) + 20);
      break;
    case C::aFormElement: {
      auto& fe = static_cast<FormElementItem&>(item);
      if (fe.type == "submit" || fe.type == "button") {
        const FontInfo& f = ButtonFont();
        // The two spaces are the padding around the caption, which PaintFormElement centres in the
        // box.
        item.width = ClampSize(f.metrics.horizontalAdvance(QStringLiteral("  ") + AnsiToQ(fe.value)));
        item.height = f.metrics.height() + 2;
      } else if (fe.type == "checkbox") {
        item.width = 16;
        item.height = 12;
      }
      break;
    }
    case C::aUserDefined: {
      auto& u = static_cast<UserItem&>(item);
      if (CurrentEvents().OnUserDefinedUpdate) {
        int w = 0, h = 0;
        // The handler changes these local strings by reference. They are copied back so that the
        // draw event gets the new values.
        QString v1 = AnsiToQ(u.var1), v2 = AnsiToQ(u.var2), v3 = AnsiToQ(u.var3);
        CurrentEvents().OnUserDefinedUpdate(&item, AnsiToQ(u.id), AnsiToQ(u.type), w, h, v1, v2, v3);
        u.var1 = QToAnsi(v1);
        u.var2 = QToAnsi(v2);
        u.var3 = QToAnsi(v3);
        item.width = ClampSize(w);
        item.height = ClampSize(h);
      }
      break;
    }
    case C::aPicture: {
      auto& pic = static_cast<PictureItem&>(item);
      const PictureSource source = ResolvePictureSource(pic.src, ApplicationFolder());
      // The prefix keeps a resource and a file with the same path apart in the cache. A failed
      // load is cached too, as a null image, so a further item with that source doesn't try again.
      const AnsiString key = (source.kind == PictureSource::Kind::Resource ? "res:" : "file:") +
                             QToAnsi(source.path);
      auto cached = pictureCache_.find(key);
      if (cached == pictureCache_.end())
        cached = pictureCache_.emplace(key, LoadPicture(source)).first;
      const QImage& image = cached->second;
      const bool resource = source.kind == PictureSource::Kind::Resource;
      if (!image.isNull()) {
        pictures_[&item] = image;
        resourcePictures_[&item] = resource;
      }
      const QSize natural = image.isNull() ? QSize(0, 0) : image.size();
      // Resource pictures ignore the width and height attributes. For files each attribute
      // replaces just its own side, without keeping the proportions: a 40 x 30 image with width 80
      // becomes 80 x 30.
      if (resource) {
        item.width = natural.width();
        item.height = natural.height();
      } else {
        item.width = ClampSize(pic.widthAttr ? *pic.widthAttr : natural.width());
        item.height = ClampSize(pic.heightAttr ? *pic.heightAttr : natural.height());
      }
      break;
    }
    default:
      break;
  }
  // Done last, so hidden items take no room, yet their pictures are still loaded and their update
  // event is still raised.
  if (!st.visible) {
    item.width = 0;
    item.height = 0;
  }
}

// Applies one item's effect on the style stack and measures it if it has a size of its own. Layout
// calls it in list order, since each item's style depends on the tags before it.
void TQzMiniHtml2::ProcessItem(int index, LayoutContext& ctx) {
  HtmlItem& item = *items_[static_cast<std::size_t>(index)];
  const ItemClass cls = item.Class();
  switch (cls) {
    case C::aText:
    case C::aSpace:
    case C::aHorizontalRule:
    case C::aUserDefined:
    case C::aPicture:
      CaptureStyle(item);
      MeasureVisible(item);
      return;
    case C::aFormElement: {
      auto& fe = static_cast<FormElementItem&>(item);
      const TCurrentState& s = styles_.State();
      // Copied now because the form's values are in the current state just while its tag is on the
      // stack.
      fe.formName = s.formName;
      fe.formMethod = s.formMethod;
      fe.formAction = s.formAction;
      CaptureStyle(item);
      MeasureVisible(item);
      return;
    }
    case C::aLISTag:
      PushState(item);
      CaptureStyle(item);
      MeasureVisible(item);
      return;
    case C::aTableSTag:
      PushState(item);
      LayoutTable(index);
      return;
    case C::aOLSTag:
      PushState(item);
      NumberListItems(index);
      return;
    case C::aSelectionSTag:
      PushState(item);
      ctx.selectionTop = item.top;
      return;
    default:
      break;
  }
  // An end tag pops the start class it closes. If no body background remains after that,
  // background_ keeps its last value.
  if (auto start = StartClassClosedBy(cls)) {
    styles_.Pop(*start);
    if (styles_.HasBodyBackground()) background_ = styles_.BodyBackground();
  } else if (IsOpeningClass(cls)) {
    PushState(item);
  }
}

// Numbers the direct items of one ordered list from 1, looking ahead to its end tag or, without
// one, to the end of the items. Items of nested lists are skipped; a nested ordered list gets its
// numbers when its own start tag is processed.
void TQzMiniHtml2::NumberListItems(int index) {
  int depth = 0, number = 0;
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < items_.size(); ++j) {
    const ItemClass c = items_[j]->Class();
    if (c == C::aOLSTag || c == C::aULSTag) {
      ++depth;
    } else if (c == C::aOLETag || c == C::aULETag) {
      // At depth 0 just an ordered end tag ends the list; a stray unordered one is passed over.
      if (depth == 0) {
        if (c == C::aOLETag) break;
      } else {
        --depth;
      }
    } else if (c == C::aLISTag && depth == 0) {
      static_cast<ListItemTag&>(*items_[j]).number = ++number;
    }
  }
}

// Shifts a finished line as a whole, using the first non-empty alignment among its visible items.
// With 400 available and items 100 wide in total, "right" shifts by 290 and "centre" by 145, so a
// line starting at 5 ends at 395 or starts at 150. Cells are left out because their table places
// them.
void TQzMiniHtml2::AlignLine(LayoutContext& ctx, int endExclusive) {
  long long total = 0;
  const AnsiString* alignment = nullptr;
  const int end = std::min(endExclusive, static_cast<int>(items_.size()));
  for (int j = ctx.lineStart; j < end; ++j) {
    const HtmlItem& it = *items_[static_cast<std::size_t>(j)];
    if (!it.IsVisible() || it.IsCell() || it.line != ctx.lineNumber) continue;
    total += it.width;
    if (!alignment && !it.style.alignment.empty()) alignment = &it.style.alignment;
  }
  if (!alignment) return;
  long long shift;
  if (*alignment == "right")
    shift = availableWidth_ - total - 10;
  else if (*alignment == "centre")
    shift = (availableWidth_ - total - 10) / 2;
  else
    return;
  for (int j = ctx.lineStart; j < end; ++j) {
    HtmlItem& it = *items_[static_cast<std::size_t>(j)];
    if (!it.IsVisible() || it.IsCell() || it.line != ctx.lineNumber) continue;
    it.left = ClampCoordinate(it.left + shift);
  }
}

// Closes the line before endExclusive and opens the next. AlignLine must run before lineNumber and
// lineStart advance, as it finds the line's items through them. A line of height 16 at y 5 puts
// the next at 26; an empty one still moves y by 5.
void TQzMiniHtml2::NewLine(LayoutContext& ctx, int endExclusive) {
  widestLineEnd_ = std::max(widestLineEnd_, ctx.x);
  ctx.x = ClampCoordinate(static_cast<long long>(styles_.State().indent) + 5);
  ctx.y = ClampCoordinate(static_cast<long long>(ctx.y) + ctx.lineHeight + 5);
  ctx.lineHeight = 0;
  AlignLine(ctx, endExclusive);
  ++ctx.lineNumber;
  ctx.lineStart = endExclusive;
}

void TQzMiniHtml2::Layout() {
  styles_.Clear();
  // During a pointer call the old child engines are kept alive, because a handler running inside
  // one of them may have caused this layout.
  if (pointerDepth_ > 0)
    for (auto& child : children_) retiredChildren_.push_back(std::move(child));
  children_.clear();
  // These maps are keyed by item address, which a later item could reuse, so old entries must go.
  pictures_.clear();
  resourcePictures_.clear();
  contentBottom_ = 0;
  widestLineEnd_ = 0;
  LayoutContext ctx;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    HtmlItem& item = *items_[static_cast<std::size_t>(i)];
    if (item.IsCell()) continue;  // placed by their table
    // 1. Position and Process.
    item.left = ctx.x;
    item.top = ctx.y;
    ProcessItem(i, ctx);
    // 2. A new line first.
    if (ctx.x != 5 &&
        (static_cast<long long>(ctx.x) + item.width + 5 > availableWidth_ ||
         item.Kind() == ItemKind::LNInVis || item.Class() == C::aHorizontalRule))
      NewLine(ctx, i);
    // 3. After a blockquote start tag, x is 55.
    if (item.Class() == C::aBlockquoteSTag) ctx.x = 55;
    // 4. Common bottom line.
    item.left = ctx.x;
    // A shorter item is set on the line's bottom: height 12 in a line of height 20 at y 5 gets top
    // 13.
    if (item.height > 0) {
      if (item.height < ctx.lineHeight)
        item.top = ClampCoordinate(static_cast<long long>(ctx.y) + ctx.lineHeight - item.height);
      else
        item.top = item.IsVisible()
                       ? ctx.y
                       : ClampCoordinate(static_cast<long long>(ctx.y) + ctx.lineHeight - item.height);
    }
    // 5. Line number, content bottom, x.
    item.line = ctx.lineNumber;
    contentBottom_ = std::max(contentBottom_, ClampCoordinate(static_cast<long long>(item.top) + item.height));
    ctx.x = ClampCoordinate(static_cast<long long>(ctx.x) + item.width);
    // 6. A taller item moves the earlier items of its line down.
    if (item.height > ctx.lineHeight) {
      // Earlier items go to the new common bottom: a 12-high item at top 5 moves to 23 when a
      // 30-high one joins it. Their lineHeight changes too, since painting fills backgrounds over
      // the full line height.
      ctx.lineHeight = item.height;
      for (int j = ctx.lineStart; j < i; ++j) {
        HtmlItem& it = *items_[static_cast<std::size_t>(j)];
        if (it.IsCell()) continue;
        it.top = ClampCoordinate(static_cast<long long>(ctx.y) + ctx.lineHeight - it.height);
        it.lineHeight = ctx.lineHeight;
      }
    }
    // 7. Items that end lines.
    if (item.Kind() == ItemKind::InVisLN) NewLine(ctx, i + 1);
    // 8. The item's line height.
    item.lineHeight = ctx.lineHeight;
  }
  widestLineEnd_ = std::max(widestLineEnd_, ctx.x);
  bitmapWidth_ = std::max(0, availableWidth_);
  bitmapHeight_ = ClampCoordinate(static_cast<long long>(contentBottom_) + 5);
  // A selection start scrolls to its top, without passing the content's end.
  if (ctx.selectionTop >= 0) {
    // With a bitmap 500 high and 200 visible, a selection at 400 scrolls to 300. Without a
    // selection start scrollY_ is left alone.
    int offset = ctx.selectionTop;
    if (bitmapHeight_ > visibleHeight_) offset = std::min(offset, bitmapHeight_ - visibleHeight_);
    scrollY_ = std::max(0, offset);
  }
}

}  // namespace zodi::html
