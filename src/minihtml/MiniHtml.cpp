// SPDX-License-Identifier: GPL-3.0-or-later
// TQzMiniHtml2: construction, Render, Parse, copying to the canvas, child
// engines. Layout is in MiniHtmlLayout.cpp, painting in MiniHtmlPaint.cpp,
// pointer handling in MiniHtmlPointer.cpp.
#include "minihtml/MiniHtml.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "qtglue/QtAnsi.h"
#include "minihtml/HtmlQt.h"
#include "minihtml/MiniHtmlPointer.h"

namespace zodi::html {

namespace {

// One row of opaque pixels to premultiplied ones, TransparentKey to fully
// transparent; four pixels at a time.
void KeyRow(const QRgb* in, QRgb* out, int width) {
  typedef std::uint32_t V4u __attribute__((vector_size(16)));
  // The alpha byte is masked off here and in each pixel, so the comparison depends on the colour
  // alone.
  const std::uint32_t key = TransparentKeyRgb() & 0xFFFFFF;
  const V4u rgb = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, keys = {key, key, key, key};
  const V4u alpha = ~rgb;
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    V4u c;
    // Copied with memcpy because a row need not start on a 16-byte boundary.
    std::memcpy(&c, in + x, sizeof c);
    c &= rgb;
    const V4u opaque = reinterpret_cast<V4u>(c != keys);  // all ones where not the key
    // Sets alpha to 255, then clears the whole pixel where the mask is zero: 0x102030 becomes
    // 0xFF102030, the key colour becomes 0. Premultiplied pixels need the colour bytes cleared
    // along with the alpha.
    c = (c | alpha) & opaque;
    std::memcpy(out + x, &c, sizeof c);
  }
  // The up to three pixels left over: with width 10, two groups of four are done above and two
  // pixels here.
  for (; x < width; ++x) {
    const std::uint32_t c = in[x] & 0xFFFFFF;
    out[x] = c == key ? 0 : c | 0xFF000000;
  }
}

long long SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The application fonts are registered when a font is first needed (GetFont).
TQzMiniHtml2::TQzMiniHtml2() = default;

TQzMiniHtml2::~TQzMiniHtml2() = default;

long long TQzMiniHtml2::Now() const { return clock_ ? clock_() : SteadyMilliseconds(); }

HtmlItem* TQzMiniHtml2::Item(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TQzMiniHtml2* TQzMiniHtml2::ChildEngine(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

THandler* TQzMiniHtml2::Handler(int slot) const {
  if (slot < 0 || slot >= kHandlerSlots) return nullptr;
  return handlers_[static_cast<std::size_t>(slot)].get();
}

void TQzMiniHtml2::SetHandler(int slot, std::unique_ptr<THandler> handler) {
  if (slot < 0 || slot >= kHandlerSlots) return;
  handlers_[static_cast<std::size_t>(slot)] = std::move(handler);
}

void TQzMiniHtml2::SetCanvas(QPainter* painter, QPoint offset) {
  canvas_ = painter;
  paintOffset_ = offset;
}

void TQzMiniHtml2::Render() {
  ++renderCount_;
  Parse();
  Layout();
  PaintItems();
  // Returns to the top when the new text no longer fills the view at the old scroll position: with
  // height 300, scroll 200 and a view of 150, 350 exceeds 300 and the scroll becomes 0.
  if (bitmapHeight_ < scrollY_ + visibleHeight_) scrollY_ = 0;
  PaintToCanvas();
}

void TQzMiniHtml2::RetireItemsAndChildren() {
  // While pointerDepth_ is above zero, the old items and child engines move to the retired lists
  // instead of being destroyed. The objects keep their addresses, so pointers still held by
  // callers up the stack remain valid.
  if (pointerDepth_ > 0) {
    for (auto& item : items_) retiredItems_.push_back(std::move(item));
    for (auto& child : children_) retiredChildren_.push_back(std::move(child));
  }
  items_.clear();
  children_.clear();
}

void TQzMiniHtml2::Parse() {
  // The index refers to the item list about to be replaced.
  hoverIndex_ = -1;
  pictures_.clear();
  resourcePictures_.clear();
  RetireItemsAndChildren();
  // The style stack keeps plain pointers to the old items, so it is emptied before anything can
  // rebuild a style from them.
  styles_.Clear();
  ParseOptions options;
  options.enabledGroups = EnabledGroups();
  if (CurrentEvents().OnDynamicUpdate) {
    // The handler edits a QString copy, which is converted back into text for the parser.
    options.dynamicUpdate = [this](const AnsiString& id, AnsiString& text) {
      QString replacement = AnsiToQ(text);
      CurrentEvents().OnDynamicUpdate(control_, AnsiToQ(id), replacement);
      text = QToAnsi(replacement);
    };
  }
  items_ = ParseMiniHtml(SourceText(), options);
}

const QImage& TQzMiniHtml2::KeyedRows(int top, int height) {
  // The rows kept from last time serve any range inside them, so the returned image may begin
  // above `top`; callers must subtract keyedTop_. The requested range has to lie within the
  // bitmap, which PaintToCanvas ensures.
  if (!keyedDirty_ && top >= keyedTop_ && top + height <= keyedTop_ + keyed_.height()) return keyed_;
  keyedDirty_ = false;
  keyedTop_ = top;
  // Only the rows that are copied: a long text's bitmap is far taller than
  // what shows. One pass turns the opaque bitmap into a premultiplied picture
  // whose TransparentKey pixels are fully transparent.
  keyed_ = QImage(bitmap_.width(), height, QImage::Format_ARGB32_Premultiplied);
  const int width = bitmap_.width();
  for (int y = 0; y < height; ++y)
    KeyRow(reinterpret_cast<const QRgb*>(bitmap_.constScanLine(top + y)),
           reinterpret_cast<QRgb*>(keyed_.scanLine(y)), width);
  return keyed_;
}

void TQzMiniHtml2::PaintToCanvas() {
  if (!canvas_) {
    // In a child engine this callback makes the parent repaint the cell.
    if (canvasRequest_) canvasRequest_();
    return;
  }
  ++copyCount_;
  const int height = std::min({bitmapHeight_, visibleHeight_, bitmap_.height()});
  // The rows of the bitmap that the copy reaches.
  const int first = std::max(0, scrollY_);
  // Added in 64 bits so that a large scroll position cannot overflow before the cut to the
  // bitmap's height.
  const int end = static_cast<int>(std::min<long long>(bitmap_.height(), static_cast<long long>(scrollY_) + height));
  if (!bitmap_.isNull() && height > 0 && first < end) {
    // Must run before the source rectangle is built, as it may change keyedTop_. If rows from 100
    // on are kept and the scroll is 150, copying starts at image row 50.
    const QImage& image = KeyedRows(first, end - first);
    canvas_->drawImage(QPoint(paintOffset_.x() + scrollX_, paintOffset_.y()), image,
                       QRect(scrollX_, scrollY_ - keyedTop_, image.width(), height));
  }
  if (borderWidth_ > 0) {
    const QColor c = ToQColor(borderColor_);
    if (c.isValid()) {
      for (int i = 0; i < borderWidth_; ++i) {
        const int x1 = paintOffset_.x() + i, y1 = paintOffset_.y() + i;
        const int x2 = paintOffset_.x() + availableWidth_ - i;
        const int y2 = paintOffset_.y() + visibleHeight_ - i;
        // Each pass draws a ring one pixel further in; a border thicker than the area stops once
        // no ring is left.
        if (x2 <= x1 || y2 <= y1) break;
        canvas_->fillRect(QRect(x1, y1, x2 - x1, 1), c);
        canvas_->fillRect(QRect(x1, y2 - 1, x2 - x1, 1), c);
        canvas_->fillRect(QRect(x1, y1, 1, y2 - y1), c);
        canvas_->fillRect(QRect(x2 - 1, y1, 1, y2 - y1), c);
      }
    }
  }
}

void TQzMiniHtml2::ClearCanvas() {
  if (!canvas_) {
    if (canvasRequest_) canvasRequest_();
    return;
  }
  const QColor c = ToQColor(background_);
  if (!c.isValid()) return;
  // With clipping set, only the clip's bounding rectangle is filled, rounded outwards to whole
  // pixels.
  const QRect area = canvas_->hasClipping()
                         ? canvas_->clipBoundingRect().toAlignedRect()
                         : QRect(paintOffset_, QSize(availableWidth_, visibleHeight_));
  canvas_->fillRect(area, c);
}

TQzMiniHtml2* TQzMiniHtml2::CreateChildEngine(int cellIndex) {
  auto child = std::make_unique<TQzMiniHtml2>();
  child->parent_ = this;
  child->depth_ = depth_ + 1;
  child->control_ = control_;
  child->events_ = events_;
  child->clock_ = clock_;
  child->background_ = background_;
  for (int i = 0; i < kHandlerSlots; ++i)
    if (handlers_[static_cast<std::size_t>(i)])
      child->handlers_[static_cast<std::size_t>(i)] =
          handlers_[static_cast<std::size_t>(i)]->CloneFor(*child);
  // Capturing `this` relies on the parent outliving the child, which it owns. The cell is
  // remembered by index, and RepaintCell checks that index again when called.
  child->canvasRequest_ = [this, cellIndex] { RepaintCell(cellIndex); };
  children_.push_back(std::move(child));
  // The engine stays owned by children_; growth of that vector moves only the owning pointers, so
  // this address remains good.
  return children_.back().get();
}

void TQzMiniHtml2::RepaintItem(HtmlItem& item) {
  if (bitmap_.isNull()) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Searched by address because PaintItem needs the index; an item no longer in the list is not
    // painted.
    if (items_[i].get() != &item) continue;
    QPainter p(&bitmap_);
    BeginPainting();
    PaintItem(p, static_cast<int>(i));
    // Without this, KeyedRows would go on handing out the pixels from before the repaint.
    keyedDirty_ = true;
    return;
  }
}

void TQzMiniHtml2::RepaintCell(int cellIndex) {
  HtmlItem* item = Item(cellIndex);
  // After a new parse the index may be out of range or belong to an item that is no cell; then
  // nothing is painted.
  if (!item || !item->IsCell() || bitmap_.isNull()) return;
  QPainter p(&bitmap_);
  BeginPainting();
  PaintCell(p, *item, false);
  keyedDirty_ = true;
}

void TQzMiniHtml2::SetHandPointer(bool hand) {
  if (!control_) return;
  if (hand)
    control_->setCursor(Qt::PointingHandCursor);
  else
    control_->unsetCursor();
}

}  // namespace zodi::html
