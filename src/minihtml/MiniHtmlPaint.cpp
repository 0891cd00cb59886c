// SPDX-License-Identifier: GPL-3.0-or-later
// TQzMiniHtml2 painting: the offscreen bitmap and the Paint of
// every item class.
#include <QPolygon>
#include <algorithm>
#include <climits>
#include <string>

#include "qtglue/QtAnsi.h"
#include "minihtml/HtmlQt.h"
#include "minihtml/MiniHtml.h"
#include "minihtml/TextAtoms.h"
#include "platform/Fonts.h"

namespace zodi::html {

using C = ItemClass;

namespace {

// PaintItems cuts the bitmap to these limits, and whatever lies beyond is not painted. At 4 bytes
// a pixel the second one caps the memory at 256 MiB.
constexpr int kMaxBitmapSide = 32768;
constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

// Solid fills go straight into the bitmap's rows while its painter is
// active: the pixels of the painter's fillRect with an opaque colour (every
// colour here is opaque, ToQColor), without its cost per call (a text atom
// makes four or five). A copy of an image being painted on is a deep copy,
// so the rows are the painter's own.
void SolidFill(QImage& image, QRect r, const QColor& c) {
  // The clipping keeps the raw writes below inside the image's memory, so callers may pass boxes
  // that stick out or lie outside.
  r &= image.rect();
  if (r.isEmpty()) return;
  const QRgb v = c.rgb();
  // The stride is counted in pixels, so the image must have 32 bits a pixel, as the RGB32 bitmap
  // made in PaintItems has.
  const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  QRgb* row = reinterpret_cast<QRgb*>(image.bits()) + r.top() * stride + r.left();
  const int width = r.width();
  for (int n = r.height(); n > 0; --n, row += stride) {
    if (width == 1)
      *row = v;
    else
      std::fill(row, row + width, v);
  }
}

// The platform's Rectangle(x1, y1, x2, y2): the pen's one-pixel outline on
// the edge pixels [x1, x2) x [y1, y2), the brush inside. Invalid colours
// (clNone) draw nothing.
void GdiRectangle(QImage& image, int x1, int y1, int x2, int y2, const QColor& pen, const QColor& brush) {
  // The corners may come in either order. Equal ones give an empty box, which draws nothing.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return;
  // The brush fills the whole box first and the pen then overwrites the edges, so with an invalid
  // pen the fill reaches the edges as well.
  if (brush.isValid()) SolidFill(image, QRect(x1, y1, w, h), brush);
  if (pen.isValid()) {
    SolidFill(image, QRect(x1, y1, w, 1), pen);
    SolidFill(image, QRect(x1, y2 - 1, w, 1), pen);
    SolidFill(image, QRect(x1, y1, 1, h), pen);
    SolidFill(image, QRect(x2 - 1, y1, 1, h), pen);
  }
}

// An invalid colour leaves the pixels as they are, which lets callers pass the colour of an unset
// background without testing it.
void FillBox(QImage& image, const QRect& r, const QColor& c) {
  if (c.isValid() && r.width() > 0 && r.height() > 0) SolidFill(image, r, c);
}

// The colour a text or space is drawn in: the link colours for links.
TColor TextColorOf(const HtmlItem& item) {
  const CapturedStyle& st = item.style;
  if (st.linkTarget.empty()) return st.textColor;
  return item.hover ? st.hoverLinkColor : st.linkColor;
}

// Pixels of this colour become transparent when the bitmap is copied to the canvas.
QColor KeyColor() { return QColor(TransparentKeyRgb()); }

}  // namespace

void TQzMiniHtml2::SetPainterFont(QPainter& p, const FontInfo& font) {
  // BeginPainting sets the remembered id to 0, so a font with id 0 would be skipped here and never
  // reach the painter.
  if (painterFont_ == font.id) return;
  p.setFont(font.font);
  painterFont_ = font.id;
}

void TQzMiniHtml2::SetPainterPen(QPainter& p, const QColor& color) {
  // The flag is needed because a new painter's pen is not the remembered one. Code that sets a pen
  // directly does so between save and restore, which keeps this memory true.
  if (painterPenKnown_ && painterPen_ == color) return;
  p.setPen(color);
  painterPen_ = color;
  painterPenKnown_ = true;
}

// Builds the bitmap anew from the sizes and positions that Layout left, so Layout must have run on
// the same items.
void TQzMiniHtml2::PaintItems() {
  long long w = std::clamp(bitmapWidth_, 0, kMaxBitmapSide);
  long long h = std::clamp(bitmapHeight_, 0, kMaxBitmapSide);
  // A width of 32768 leaves at most 2048 rows.
  if (w > 0 && w * h > kMaxBitmapPixels) h = kMaxBitmapPixels / w;
  // Set before the early return, so that the keyed copy of an old bitmap isn't used after the
  // bitmap has become empty.
  keyedDirty_ = true;
  if (w <= 0 || h <= 0) {
    bitmap_ = QImage();
    return;
  }
  bitmap_ = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
  // Whatever no item paints over stays transparent.
  bitmap_.fill(TransparentKeyRgb());
  QPainter p(&bitmap_);
  BeginPainting();
  // List order is painting order: the backgrounds of body and paragraph are painted at their start
  // tags and so lie beneath the content that follows.
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) PaintItem(p, i);
}

void TQzMiniHtml2::PaintItem(QPainter& p, int index) {
  HtmlItem& item = *items_[static_cast<std::size_t>(index)];
  // Tags and cells skip these tests. A paragraph or body tag paints an area that its own position
  // doesn't describe.
  if (item.IsVisible() && !item.IsCell()) {
    if (!item.style.visible) return;
    // Items wholly outside the bitmap paint nothing.
    if (static_cast<long long>(item.top) - item.lineHeight > bitmap_.height() || item.Bottom() < 0 ||
        item.left > bitmap_.width())
      return;
  }
  switch (item.Class()) {
    case C::aText: PaintText(p, item); break;
    case C::aSpace: PaintSpace(p, item); break;
    case C::aLISTag: PaintListItem(p, item); break;
    case C::aHorizontalRule: PaintRule(p, item); break;
    case C::aFormElement: PaintFormElement(p, item); break;
    case C::aPicture: {
      auto found = pictures_.find(&item);
      // A picture that failed to load has no entry and draws nothing, though its attributes may
      // still reserve room.
      if (found == pictures_.end()) break;
      const auto& pic = static_cast<const PictureItem&>(item);
      if (resourcePictures_[&item])
        p.drawImage(QPoint(item.left, item.top), found->second);
      else if (pic.widthAttr || pic.heightAttr)
        p.drawImage(QRect(item.left, item.top, item.width, item.height), found->second);
      else
        p.drawImage(QPoint(item.left, item.top), found->second);
      break;
    }
    case C::aUserDefined: {
      if (!CurrentEvents().OnUserDefinedDraw) break;
      const auto& u = static_cast<const UserItem&>(item);
      // The handler gets the engine's own painter, so its changes to pen, brush or clipping are
      // undone afterwards.
      p.save();
      CurrentEvents().OnUserDefinedDraw(&item, AnsiToQ(u.id), AnsiToQ(u.type), p,
                                QRect(item.left, item.top, item.width, item.height),
                                AnsiToQ(u.var1), AnsiToQ(u.var2), AnsiToQ(u.var3));
      p.restore();
      BeginPainting();  // whatever the handler did to the painter's font
      break;
    }
    case C::aTDSTag:
    case C::aTHSTag: PaintCell(p, item, true); break;
    case C::aPSTag: {
      const auto& para = static_cast<const ParagraphTag&>(item);
      if (!para.bgcolor) break;
      // Finds the rows from the highest to the lowest visible item before the matching end tag,
      // nested paragraphs included. Items over rows 26 to 42 and 47 to 63 give one box from 26 to
      // 63. With no visible item, top stays above bottom and nothing is filled.
      int depth = 0, top = INT_MAX, bottom = INT_MIN;
      for (std::size_t j = static_cast<std::size_t>(index) + 1; j < items_.size(); ++j) {
        const HtmlItem& it = *items_[j];
        if (it.Class() == C::aPSTag) {
          ++depth;
        } else if (it.Class() == C::aPETag) {
          if (depth == 0) break;
          --depth;
        } else if (it.IsVisible()) {
          top = std::min(top, it.top);
          bottom = std::max(bottom, it.Bottom());
        }
      }
      if (top < bottom) FillBox(bitmap_, QRect(5, top, availableWidth_ - 10, bottom - top), ToQColor(*para.bgcolor));
      break;
    }
    case C::aBodySTag: {
      const auto& body = static_cast<const BodyTag&>(item);
      if (body.bgcolor) FillBox(bitmap_, bitmap_.rect(), ToQColor(*body.bgcolor));
      break;
    }
    default:
      break;
  }
}

void TQzMiniHtml2::PaintText(QPainter& p, HtmlItem& item) {
  const CapturedStyle& st = item.style;
  const TColor color = TextColorOf(item);
  const int bottom = item.Bottom();
  // The box reaches up over the whole line height and not just the item's own, so a background has
  // no gap above small text beside a taller item.
  GdiRectangle(bitmap_, item.left, bottom - item.lineHeight, item.left + item.width, bottom, KeyColor(),
               ToQColor(st.background));
  int y = item.top;
  int pixelSize = 0;
  if (st.vertical != VerticalPosition::Normal) {
    // Subscript and superscript use half the font size and move by the same number as pixels: size
    // 12 is drawn at 6 points, 6 pixels lower or higher. The minimum of 1 matters for size 1,
    // where half is 0, because a pixelSize of 0 is what normal text passes. Layout measured the
    // full-size font, so the line height doesn't change.
    const int half = st.font.size / 2;
    pixelSize = std::max(1, std::abs(PointsToPixels(half)));
    y += st.vertical == VerticalPosition::Subscript ? half : -half;
  }
  const FontInfo& f = GetFont(st.font).Variant(color != st.textColor, pixelSize);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  SetPainterPen(p, ToQColor(color));
  DrawTextAtom(p, f, QPoint(item.left, y + f.ascent), item.TagText());
  if (st.selected) {
    // The highlight covers the text just drawn, so it is drawn again on top in the background
    // colour.
    const QRect box(item.left, y, TextAtomWidth(f, item.TagText()), f.height);
    p.fillRect(box, ToQColor(clHighlight));
    SetPainterPen(p, ToQColor(background_));
    DrawTextAtom(p, f, QPoint(item.left, y + f.ascent), item.TagText());
  }
}

void TQzMiniHtml2::PaintSpace(QPainter& p, HtmlItem& item) {
  const CapturedStyle& st = item.style;
  const TColor color = TextColorOf(item);
  // The same colour test as in PaintText: a link whose colour equals the text colour gets no
  // underline from it.
  const bool underline = st.font.underline || color != st.textColor;
  if (!underline) return;
  // The underline of a space, so that underlines run across spaces.
  const QFontMetrics& fm = GetFont(st.font).metrics;
  const int y = item.top + fm.ascent() + fm.underlinePos();
  p.fillRect(QRect(item.left, y, item.width, std::max(1, fm.lineWidth())), ToQColor(color));
}

void TQzMiniHtml2::PaintListItem(QPainter& p, HtmlItem& item) {
  const CapturedStyle& st = item.style;
  const int bottom = item.Bottom();
  // An item without its own background takes the engine's, as FillBox would draw nothing for
  // clNone.
  const TColor bg = st.background == clNone ? background_ : st.background;
  FillBox(bitmap_, QRect(item.left, bottom - item.lineHeight, item.width + 20, item.lineHeight), ToQColor(bg));
  // The marker starts in the middle of the 50 pixels that MeasureVisible gives a list item.
  const int x = item.left + 25;
  if (st.listType == "number") {
    const FontInfo& f = GetFont(st.font);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    SetPainterPen(p, ToQColor(st.textColor));
    DrawTextAtom(p, f, QPoint(x, item.top + f.ascent),
               std::to_string(static_cast<const ListItemTag&>(item).number) + '.');
    return;
  }
  // Bullets are as large as the font size in pixels, and a size of 0 or less draws none.
  const int side = std::clamp(st.font.size, 0, 1000);
  if (side <= 0) return;
  const QRect box(x, item.top + 4, side, side);
  if (st.listType.empty() || st.listType == "round") {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(box);
    p.restore();
  } else if (st.listType == "square" || st.listType == "disk") {
    p.fillRect(box, Qt::black);
  }
}

void TQzMiniHtml2::PaintRule(QPainter& p, HtmlItem& item) {
  const auto& rule = static_cast<const RuleItem&>(item);
  const CapturedStyle& st = item.style;
  const int bottom = item.Bottom();
  FillBox(bitmap_, QRect(item.left, bottom - item.lineHeight, item.width, item.lineHeight), ToQColor(st.background));
  const long long avail = availableWidth_;
  const long long ruleWidth = rule.widthText ? ParseLength(availableWidth_, *rule.widthText, availableWidth_) : 1;
  // Centres the rule: for a ruleWidth of 200 in 400 available, margin is 100, and with the item at
  // left 5 the rule runs from 100 to 300.
  const long long margin = (avail - ruleWidth) / 2;
  const int x1 = ClampCoordinate(margin);
  const int x2 = ClampCoordinate(avail + item.left - margin - 5);
  const int y1 = ClampCoordinate(static_cast<long long>(item.top) + 5);
  const int y2 = ClampCoordinate(static_cast<long long>(y1) + rule.size);
  // The black outline fills a rule of up to two rows completely, so the inner colour, and with it
  // noshade, shows from size 3 on.
  GdiRectangle(bitmap_, x1, y1, x2, y2, Qt::black, rule.noshade ? ToQColor(clGray) : ToQColor(st.background));
}

void TQzMiniHtml2::PaintFormElement(QPainter& p, HtmlItem& item) {
  const auto& fe = static_cast<const FormElementItem&>(item);
  const QRect r(item.left, item.top, item.width, item.height);
  // Hidden elements and types that MeasureVisible doesn't size end here.
  if (r.width() <= 0 || r.height() <= 0) return;
  if (fe.type == "submit" || fe.type == "button") {
    // A raised button face.
    p.fillRect(r, ToQColor(clBtnFace));
    const int x1 = r.left(), y1 = r.top(), x2 = r.left() + r.width() - 1, y2 = r.top() + r.height() - 1;
    p.fillRect(QRect(x1, y1, r.width(), 1), Qt::white);
    p.fillRect(QRect(x1, y1, 1, r.height()), Qt::white);
    // Black comes after white, so it wins at the two corners that the light and dark edges share.
    p.fillRect(QRect(x1, y2, r.width(), 1), Qt::black);
    p.fillRect(QRect(x2, y1, 1, r.height()), Qt::black);
    if (r.width() > 2 && r.height() > 2) {
      p.fillRect(QRect(x1 + 1, y2 - 1, r.width() - 2, 1), QColor(0x80, 0x80, 0x80));
      p.fillRect(QRect(x2 - 1, y1 + 1, 1, r.height() - 2), QColor(0x80, 0x80, 0x80));
    }
    QString caption = AnsiToQ(fe.value);
    // Changes the drawn caption alone; fe.value keeps its case. The test guards the index, since
    // an empty caption has no first character.
    if (!caption.isEmpty()) caption[0] = caption[0].toUpper();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    SetPainterFont(p, ButtonFont());
    SetPainterPen(p, Qt::black);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption);
  } else if (fe.type == "checkbox") {
    FillBox(bitmap_, r, ToQColor(item.style.background));
    // Centres a square in the element: its 16 x 12 box gives side 12, 2 pixels in from the left.
    const int side = std::min(r.width(), r.height());
    const QRect box(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    GdiRectangle(bitmap_, box.left(), box.top(), box.left() + side, box.top() + side,
                 QColor(0x80, 0x80, 0x80), Qt::white);
    if (fe.checked && side >= 6) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing, false);
      QPen pen(Qt::black);
      pen.setWidth(2);
      p.setPen(pen);
      const int l = box.left(), t = box.top();
      // For side 12 the tick runs through (3, 6), (5, 8) and (9, 3) from the box's corner. Below
      // side 6 there is no room for it.
      const QPolygon mark({QPoint(l + 3, t + side / 2), QPoint(l + side / 2 - 1, t + side - 4),
                           QPoint(l + side - 3, t + 3)});
      p.drawPolyline(mark);
      p.restore();
    }
  }
}

// With render set, the child engine parses, lays out and paints its text at the cell's size;
// otherwise its existing bitmap is just copied again. Either way it draws through this engine's
// painter, so the result lands in this bitmap at the cell's corner.
void TQzMiniHtml2::PaintCell(QPainter& p, HtmlItem& item, bool render) {
  auto& cell = static_cast<CellItem&>(item);
  if (cell.width <= 0 || cell.height <= 0) return;
  const QRect r(cell.left, cell.top, cell.width, cell.height);
  FillBox(bitmap_, r, ToQColor(cell.bgcolor));
  if (TQzMiniHtml2* child = ChildEngine(cell.child)) {
    // Must come before Render, which ends in PaintToCanvas; without a painter that would call the
    // canvas request instead.
    child->SetCanvas(&p, r.topLeft());
    if (render) {
      child->SetAvailableWidth(cell.width);
      child->SetVisibleHeight(cell.height);
      child->SetBackground(background_);
      child->Render();
    } else {
      child->PaintToCanvas();
    }
    // The painter is gone once painting ends, so the child must not keep it. The offset stays.
    child->SetCanvas(nullptr, r.topLeft());
  }
  // Drawn last so that the child's content doesn't cover the border. The invalid brush leaves the
  // inside as it is.
  GdiRectangle(bitmap_, r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), Qt::black, QColor());
}

}  // namespace zodi::html
