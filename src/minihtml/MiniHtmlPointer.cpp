// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer handling of the mini-HTML engine.
#include "minihtml/MiniHtmlPointer.h"

#include <cstdlib>

#include "qtglue/QtAnsi.h"
#include "platform/Shell.h"

namespace zodi::html {

namespace {
enum PassKind { kMove, kDown, kUp };
}

// Marks an engine as inside a pointer call: items and child engines that an
// event handler's render replaces stay alive until the outermost call ends.
struct PointerCall {
  explicit PointerCall(TQzMiniHtml2& e) : engine(e) { ++engine.pointerDepth_; }
  ~PointerCall() {
    if (--engine.pointerDepth_ == 0) {
      engine.retiredItems_.clear();
      engine.retiredChildren_.clear();
    }
  }
  PointerCall(const PointerCall&) = delete;
  PointerCall& operator=(const PointerCall&) = delete;
  TQzMiniHtml2& engine;
};

void TQzMiniHtml2::HandleMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  PointerCall call(*this);
  x += scrollX_;
  y += scrollY_;
  const long long now = Now();
  if (moveSeen_) {
    // Throttled: 150 ms since the last processed move (a clock that went
    // back counts as too soon) and a move of more than 5 pixels.
    if (now - lastTime_ < kThrottleMs) return;
    if (std::abs(x - lastPos_.x()) <= 5 && std::abs(y - lastPos_.y()) < 6) return;
  }
  moveSeen_ = true;
  lastPos_ = QPoint(x, y);
  lastTime_ = now;
  const int renders = renderCount_;
  for (auto& h : handlers_) {
    if (h) h->Move(shift, x, y);
    if (renderCount_ != renders) return;  // an event handler rendered anew
  }
  PassToCell(kMove, MouseButton::Left, shift, x, y);
}

void TQzMiniHtml2::HandleMouseDown(MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  PointerCall call(*this);
  x += scrollX_;
  y += scrollY_;
  pressPos_ = QPoint(x, y);
  lastPos_ = pressPos_;
  buttonDown_ = true;
  if (button == MouseButton::Left) {
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      const HtmlItem& it = *items_[static_cast<std::size_t>(i)];
      if (it.IsVisible() && it.Contains(x, y)) hoverIndex_ = i;
    }
  }
  if (control_ && control_->cursor().shape() == Qt::PointingHandCursor) SetHandPointer(false);
  const int renders = renderCount_;
  for (auto& h : handlers_) {
    if (h) h->Down(button, shift, x, y);
    if (renderCount_ != renders) return;
  }
  PassToCell(kDown, button, shift, x, y);
}

void TQzMiniHtml2::HandleMouseUp(MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  PointerCall call(*this);
  x += scrollX_;
  y += scrollY_;
  releasePos_ = QPoint(x, y);
  buttonDown_ = false;
  const int renders = renderCount_;
  for (auto& h : handlers_) {
    if (h) h->Up(button, shift, x, y);
    if (renderCount_ != renders) return;
  }
  PassToCell(kUp, button, shift, x, y);
}

void TQzMiniHtml2::PassToCell(int kind, MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  HtmlItem* hover = HoverItem();
  if (!hover || !hover->IsCell()) return;
  const int cellIndex = hoverIndex_;
  auto* cell = static_cast<CellItem*>(hover);
  TQzMiniHtml2* child = ChildEngine(cell->child);
  if (!child) return;
  const int cx = x - cell->left + 5;
  const int cy = y - cell->top + 5;
  const int renders = renderCount_;
  switch (kind) {
    case kMove: child->HandleMouseMove(shift, cx, cy); break;
    case kDown: child->HandleMouseDown(button, shift, cx, cy); break;
    default: child->HandleMouseUp(button, shift, cx, cy); break;
  }
  if (renderCount_ != renders) return;
  RepaintCell(cellIndex);
  PaintToCanvas();
}

void TQzMiniHtml2::OpenWithShell(const QString& target) {
  QString open = target;
  const qsizetype mailto = target.indexOf(QLatin1String("mailto://"));
  if (mailto >= 0) open = QStringLiteral("mailto:") + target.mid(9);
  Shell().Open(open, ShowMode::Normal);
}

void TNormalHandler::Move(Qt::KeyboardModifiers, int x, int y) {
  TQzMiniHtml2& e = engine_;
  e.SetHoverIndex(-1);
  const ItemList& items = e.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    HtmlItem& item = *items[static_cast<std::size_t>(i)];
    if (!item.IsVisible()) continue;
    bool changed = false;
    if (item.Contains(x, y)) {
      e.SetHoverIndex(i);
      if (!item.hover) {
        item.hover = true;
        changed = true;
      }
    } else if (item.hover) {
      item.hover = false;
      changed = true;
    }
    if (changed && !item.style.linkTarget.empty()) e.RepaintItem(item);
  }
  e.PaintToCanvas();
  const HtmlItem* hover = e.HoverItem();
  e.SetHandPointer(hover && !hover->style.linkTarget.empty());
}

void TNormalHandler::Down(MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button != MouseButton::Left) return;
  TQzMiniHtml2& e = engine_;
  const HtmlItem* hover = e.HoverItem();
  if (!hover || !hover->Contains(x, y) || hover->style.linkTarget.empty()) return;
  const QString target = AnsiToQ(hover->style.linkTarget);
  bool handled = false;
  // A copy: the handler may replace itself while it runs.
  const TLinkClickedEvent onClick = e.CurrentEvents().OnLinkClicked;
  if (onClick) onClick(e.Control(), target, handled);
  if (!handled) TQzMiniHtml2::OpenWithShell(target);
}

void TFormElementHandler::Down(MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button != MouseButton::Left) return;
  TQzMiniHtml2& e = engine_;
  HtmlItem* item = e.Item(e.HoverIndex());
  if (!item || !item->Contains(x, y)) return;
  const TFormElementClickedEvent onClick = e.CurrentEvents().OnFormElementClicked;  // a copy
  if (item->Class() == ItemClass::aFormElement) {
    auto* fe = static_cast<FormElementItem*>(item);
    const bool checkbox = fe->type == "checkbox";
    const int renders = e.RenderCount();
    if (onClick)
      onClick(e.Control(), AnsiToQ(fe->formName), AnsiToQ(fe->formMethod), AnsiToQ(fe->formAction),
              AnsiToQ(fe->name), AnsiToQ(fe->type), AnsiToQ(fe->value));
    if (checkbox && e.RenderCount() == renders) {
      fe->checked = !fe->checked;
      e.RepaintItem(*fe);
      e.PaintToCanvas();
    }
  } else if (item->Class() == ItemClass::aUserDefined && onClick) {
    const auto* u = static_cast<const UserItem*>(item);
    onClick(e.Control(), QString(), QString(), QString(), AnsiToQ(u->id), AnsiToQ(u->type),
            AnsiToQ(u->var1));
  }
}

}  // namespace zodi::html
