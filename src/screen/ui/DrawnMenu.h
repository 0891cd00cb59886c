// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawn menu: a panel showing the picture of a whole menu; the pointer
// moving over it lights the item whose band lies under it by showing that
// item's lit picture on top, and opens the item's sub-menu. Pop-ups live in
// the player's course area as siblings of their screen.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/AnsiString.h"
#include "screen/Zones.h"
#include "screen/ui/ImageControl.h"

namespace zodi {

class TLumDrawingPopup;

class TLumDrawingPopupItem : public QWidget {
 public:
  using ClickEvent = std::function<void(TLumDrawingPopupItem* sender)>;

  TLumDrawingPopupItem(TLumDrawingPopup* popup);
  ~TLumDrawingPopupItem() override;

  TPictureControl* ItemImage;  // the lit item, filling the item
  QPointer<TLumDrawingPopup> SubPopup;  // owned; lives beside its menu in the container
  bool IsSeparator = false;
  AnsiString OptionName;
  ClickEvent OnClick;

  TLumDrawingPopup* Popup() const { return popup_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  TLumDrawingPopup* popup_;
  bool leftPressed_ = false;
};

class TLumDrawingPopup : public QWidget {
 public:
  explicit TLumDrawingPopup(QWidget* parent = nullptr);
  ~TLumDrawingPopup() override;

  TPictureControl* MenuImage;  // the whole menu as drawn, filling the pop-up
  int SeparatorHeight = 5;
  int TopMargin = 0;
  int ItemHeight = 20;
  TLumDrawingPopupItem* HighlightedItem = nullptr;  // not owned

  // Builds the pop-up from its record: bounds (shifted by `shift`), heights,
  // margin, the menu picture and the items, each hidden, as wide as its own
  // lit picture; items with a sub-menu open it on a click. Sub-menus are
  // built the same way as children of `container` (the pop-up's parent when
  // none is given). The pop-up ends hidden.
  void Assign(const TLumDrawingPopupRecord& record, QPoint shift = {}, QWidget* container = nullptr);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  TLumDrawingPopupItem* GetItem(int index) const;
  TLumDrawingPopupItem* FindItem(const AnsiString& name) const;
  bool ContainsOption(const AnsiString& name) const { return record_.ContainsOption(name); }
  TLumDrawingPopupItem* ItemAt(int y) const;
  const TLumDrawingPopupRecord& Record() const { return record_; }

  // Hides the lit item (and its open sub-menus), brings the pop-up to the top
  // of its container and shows it.
  void ShowPopup();
  // Hides the lit item (and its open sub-menus) and the pop-up.
  void HidePopup();
  // The pointer over the menu picture at vertical position y.
  void Highlight(int y);
  // Calls `f` for this pop-up and every sub-menu below it.
  void ForEachPopup(const std::function<void(TLumDrawingPopup&)>& f);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static void HideItem(TLumDrawingPopupItem* item);

  TLumDrawingPopupRecord record_;  // this menu and its sub-menus, as built
  std::vector<TLumDrawingPopupItem*> items_;  // children, top to bottom
};

}  // namespace zodi
