// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TQzMiniHtml2: the mini-HTML engine. It parses its source into items
// (HtmlParser), lays them out on lines of the available width, paints them
// into an offscreen bitmap, copies the bitmap onto the canvas of the control
// that shows the text, leaving TransparentKey transparent, and handles the
// pointer over its items. Table cells are laid out and painted by child engines.
// User-interface thread only.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "minihtml/HtmlParser.h"

namespace zodi::html {

class FontInfo;
class THandler;

// The events and their parameters. Sender is the control
// that shows the text (link and form events) or the item (user-defined events).
using TLinkClickedEvent = std::function<void(QObject* sender, const QString& href, bool& handled)>;
using TFormElementClickedEvent = std::function<void(
    QObject* sender, const QString& fmName, const QString& fmMethod, const QString& fmAction,
    const QString& inputName, const QString& inputType, const QString& inputValue)>;
using TDynamicUpdateEvent =
    std::function<void(QObject* sender, const QString& dynamicID, QString& text)>;
using TUserDefinedUpdateEvent = std::function<void(
    const HtmlItem* sender, const QString& itemID, const QString& itemType, int& width,
    int& height, QString& variable1, QString& variable2, QString& variable3)>;
using TUserDefinedDrawEvent = std::function<void(
    const HtmlItem* sender, const QString& itemID, const QString& itemType, QPainter& canvas,
    const QRect& rect, const QString& variable1, const QString& variable2,
    const QString& variable3)>;

struct TMiniHtmlEvents {
  TDynamicUpdateEvent OnDynamicUpdate;
  TLinkClickedEvent OnLinkClicked;
  TFormElementClickedEvent OnFormElementClicked;
  TUserDefinedUpdateEvent OnUserDefinedUpdate;
  TUserDefinedDrawEvent OnUserDefinedDraw;
};

// Only the left button clicks links and form elements; `Other` stands for the
// side buttons (Back, Forward) and any further button.
enum class MouseButton { Left, Right, Middle, Other };

class TQzMiniHtml2 {
 public:
  static constexpr int kHandlerSlots = 3;
  static constexpr int kMaxTableRows = 99;
  static constexpr int kMaxTableColumns = 99;
  // Tables nested deeper than this inside cells are not laid out (each level
  // lays its cells out twice; a guard against hostile texts).
  static constexpr int kMaxNesting = 8;
  static constexpr int kThrottleMs = 150;

  TQzMiniHtml2();
  ~TQzMiniHtml2();
  TQzMiniHtml2(const TQzMiniHtml2&) = delete;
  TQzMiniHtml2& operator=(const TQzMiniHtml2&) = delete;

  // The source: a list of lines, joined with CR LF when parsed.
  void SetLines(std::vector<AnsiString> lines) { lines_ = std::move(lines); }
  const std::vector<AnsiString>& Lines() const { return lines_; }
  // Splits a text into lines (CR LF, CR or LF) and sets them.
  void SetSourceText(std::string_view text) { lines_ = SplitLines(text); }
  AnsiString SourceText() const { return JoinLines(lines_); }

  int AvailableWidth() const { return availableWidth_; }
  void SetAvailableWidth(int w) { availableWidth_ = w; }
  int VisibleHeight() const { return visibleHeight_; }
  void SetVisibleHeight(int h) { visibleHeight_ = h; }
  TColor Background() const { return background_; }
  void SetBackground(TColor c) { background_ = c; }
  std::uint8_t BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(std::uint8_t w) { borderWidth_ = w; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor c) { borderColor_ = c; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  void SetScroll(int x, int y) { scrollX_ = x; scrollY_ = y; }
  std::uint8_t EnabledGroups() const { return kDefaultEnabledGroups; }

  // The target canvas: a painter while the control paints (with the paint
  // offset at which the bitmap is placed), none otherwise. Without a painter,
  // PaintToCanvas and ClearCanvas call the canvas request instead (the label
  // schedules a repaint; a cell's engine has its parent repaint the cell).
  void SetCanvas(QPainter* painter, QPoint offset = {});
  QPainter* Canvas() const { return canvas_; }
  QPoint PaintOffset() const { return paintOffset_; }
  void SetCanvasRequest(std::function<void()> request) { canvasRequest_ = std::move(request); }

  // The control that shows the text: the Sender of link and form events and
  // the owner of the pointer shape.
  QWidget* Control() const { return control_; }
  void SetControl(QWidget* control) { control_ = control; }

  // The engine's own events. Child engines (table cells) raise the events of
  // their top engine as they are when raised (CurrentEvents), so handlers set
  // after a render also reach the cells.
  TMiniHtmlEvents& Events() { return events_; }
  const TMiniHtmlEvents& Events() const { return events_; }
  const TMiniHtmlEvents& CurrentEvents() const { return parent_ ? parent_->CurrentEvents() : events_; }

  // Render: Parse, Layout, PaintItems and PaintToCanvas.
  void Render();
  // Clears the items (and child engines), resets both style states, builds
  // the item list from the source.
  void Parse();
  void Layout();
  void PaintItems();
  void PaintToCanvas();
  void ClearCanvas();
  // Paints one item onto the offscreen bitmap again (hover, check boxes).
  void RepaintItem(HtmlItem& item);

  const ItemList& Items() const { return items_; }
  HtmlItem* Item(int index) const;
  // The offscreen bitmap: width = available width, height = content bottom + 5
  // (sizes known after Layout, pixels after PaintItems).
  const QImage& Bitmap() const { return bitmap_; }
  int BitmapWidth() const { return bitmapWidth_; }
  int BitmapHeight() const { return bitmapHeight_; }
  int ContentBottom() const { return contentBottom_; }
  int WidestLineEnd() const { return widestLineEnd_; }
  const TCurrentState& SelectionState() const { return styles_.SelectionState(); }

  int ChildEngineCount() const { return static_cast<int>(children_.size()); }
  TQzMiniHtml2* ChildEngine(int index) const;
  TQzMiniHtml2* ParentEngine() const { return parent_; }
  int NestingDepth() const { return depth_; }

  // Pointer handling, control coordinates.
  void HandleMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void HandleMouseDown(MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void HandleMouseUp(MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  HtmlItem* HoverItem() const { return hoverIndex_ >= 0 ? Item(hoverIndex_) : nullptr; }
  int HoverIndex() const { return hoverIndex_; }
  void SetHoverIndex(int index) { hoverIndex_ = index; }
  QPoint LastPosition() const { return lastPos_; }
  QPoint PressPosition() const { return pressPos_; }
  QPoint ReleasePosition() const { return releasePos_; }
  bool ButtonDown() const { return buttonDown_; }
  THandler* Handler(int slot) const;
  void SetHandler(int slot, std::unique_ptr<THandler> handler);
  // The tick counter in milliseconds (a monotonic clock unless replaced).
  void SetClock(std::function<long long()> clock) { clock_ = std::move(clock); }
  long long Now() const;
  // Sets the control's pointer shape (hand point or default).
  void SetHandPointer(bool hand);
  // Opens a link target with the shell (the "mailto://" rule included).
  static void OpenWithShell(const QString& target);

  // Statistics for tests and benchmarks.
  int RenderCount() const { return renderCount_; }
  int CopyCount() const { return copyCount_; }

 private:
  struct LayoutContext;
  // Layout (MiniHtmlLayout.cpp).
  void ProcessItem(int index, LayoutContext& ctx);
  void CaptureStyle(HtmlItem& item) const;
  void MeasureVisible(HtmlItem& item);
  void LayoutTable(int index);
  void NumberListItems(int index);
  void NewLine(LayoutContext& ctx, int endExclusive);
  void AlignLine(LayoutContext& ctx, int endExclusive);
  void PushState(const HtmlItem& item);
  TQzMiniHtml2* CreateChildEngine(int cellIndex);
  // Painting (MiniHtmlPaint.cpp).
  void PaintItem(QPainter& p, int index);
  void PaintText(QPainter& p, HtmlItem& item);
  void PaintSpace(QPainter& p, HtmlItem& item);
  void PaintListItem(QPainter& p, HtmlItem& item);
  void PaintRule(QPainter& p, HtmlItem& item);
  void PaintFormElement(QPainter& p, HtmlItem& item);
  void PaintCell(QPainter& p, HtmlItem& item, bool render);
  void RepaintCell(int cellIndex);
  // The bitmap's rows [top, top + height) with TransparentKey made
  // transparent, kept until the bitmap changes.
  const QImage& KeyedRows(int top, int height);
  // Give the painter a font or a pen colour unless it has it already: each
  // new font makes the painter look its glyphs up anew. BeginPainting forgets
  // what the painter has.
  void BeginPainting() {
    painterFont_ = 0;
    painterPenKnown_ = false;
  }
  void SetPainterFont(QPainter& p, const FontInfo& font);
  void SetPainterPen(QPainter& p, const QColor& color);
  // Pointer (MiniHtmlPointer.cpp).
  void PassToCell(int kind, MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Frees the items and child engines, or keeps them until the outermost
  // pointer call returns when an event handler renders during one.
  void RetireItemsAndChildren();
  friend struct PointerCall;

  friend class THandler;

  std::vector<AnsiString> lines_;
  ItemList items_;
  StyleStack styles_;
  TMiniHtmlEvents events_;
  int availableWidth_ = 0;
  int visibleHeight_ = 0;
  TColor background_ = kTransparentKey;
  std::uint8_t borderWidth_ = 0;
  TColor borderColor_ = clRed;
  int scrollX_ = 0, scrollY_ = 0;

  QPainter* canvas_ = nullptr;
  QPoint paintOffset_;
  std::function<void()> canvasRequest_;
  QWidget* control_ = nullptr;

  QImage bitmap_;
  QImage keyed_;
  int keyedTop_ = 0;
  bool keyedDirty_ = true;
  int bitmapWidth_ = 0, bitmapHeight_ = 0;
  int contentBottom_ = 0, widestLineEnd_ = 0;

  std::vector<std::unique_ptr<TQzMiniHtml2>> children_;
  int pointerDepth_ = 0;
  ItemList retiredItems_;
  std::vector<std::unique_ptr<TQzMiniHtml2>> retiredChildren_;
  TQzMiniHtml2* parent_ = nullptr;
  int depth_ = 0;

  std::uint64_t painterFont_ = 0;
  QColor painterPen_;
  bool painterPenKnown_ = false;

  std::map<const HtmlItem*, QImage> pictures_;
  std::map<const HtmlItem*, bool> resourcePictures_;
  std::map<AnsiString, QImage> pictureCache_;

  std::array<std::unique_ptr<THandler>, kHandlerSlots> handlers_;
  std::function<long long()> clock_;
  int hoverIndex_ = -1;
  QPoint lastPos_, pressPos_, releasePos_;
  long long lastTime_ = 0;
  bool moveSeen_ = false;
  bool buttonDown_ = false;

  int renderCount_ = 0;
  int copyCount_ = 0;
};

}  // namespace zodi::html

namespace zodi {
using html::TQzMiniHtml2;
}
