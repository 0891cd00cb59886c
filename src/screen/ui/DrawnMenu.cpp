// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/ui/DrawnMenu.h"

#include <QMouseEvent>

#include "qtglue/QtBitmap.h"

namespace zodi {

// ------------------------------------------------------ TLumDrawingPopupItem

TLumDrawingPopupItem::TLumDrawingPopupItem(TLumDrawingPopup* popup)
    : QWidget(popup), ItemImage(new TPictureControl(this)), popup_(popup) {
  setMouseTracking(true);
  ItemImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  ItemImage->SetStretch(true);
}

TLumDrawingPopupItem::~TLumDrawingPopupItem() { delete SubPopup.data(); }

void TLumDrawingPopupItem::resizeEvent(QResizeEvent*) { ItemImage->setGeometry(rect()); }

void TLumDrawingPopupItem::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) leftPressed_ = true;
}

void TLumDrawingPopupItem::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool click = leftPressed_ && rect().contains(e->position().toPoint());
  leftPressed_ = false;
  if (click && OnClick) {
    const ClickEvent handler = OnClick;  // it may replace itself or free the menus
    handler(this);
  }
}

void TLumDrawingPopupItem::mouseMoveEvent(QMouseEvent* e) {
  // The lit item covers its band of the menu picture: the pointer still moves
  // over the menu.
  popup_->Highlight(y() + static_cast<int>(e->position().y()));
}

// ---------------------------------------------------------- TLumDrawingPopup

TLumDrawingPopup::TLumDrawingPopup(QWidget* parent) : QWidget(parent), MenuImage(new TPictureControl(this)) {
  MenuImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  setMouseTracking(true);
  hide();
}

TLumDrawingPopup::~TLumDrawingPopup() = default;

void TLumDrawingPopup::mouseMoveEvent(QMouseEvent* e) { Highlight(static_cast<int>(e->position().y())); }

void TLumDrawingPopup::resizeEvent(QResizeEvent*) { MenuImage->setGeometry(rect()); }

void TLumDrawingPopup::Assign(const TLumDrawingPopupRecord& record, QPoint shift, QWidget* container) {
  if (!container) container = parentWidget();
  HighlightedItem = nullptr;
  record_.Assign(record);
  ItemHeight = record.ItemHeight;
  SeparatorHeight = record.SeparatorHeight;
  TopMargin = record.TopMargin;
  setGeometry(ClampedRect(static_cast<long long>(record.Left) + shift.x(), static_cast<long long>(record.Top) + shift.y(),
                          record.Width, record.Height));
  MenuImage->setGeometry(rect());
  MenuImage->SetPicture(BitmapToImage(record.MenuPicture));
  for (TLumDrawingPopupItem* item : items_) delete item;
  items_.clear();
  for (const auto& source : record.Items) {
    auto* item = new TLumDrawingPopupItem(this);
    item->IsSeparator = source->IsSeparator;
    item->OptionName = source->OptionName;
    item->ItemImage->SetPicture(BitmapToImage(source->Picture));
    item->setGeometry(ClampedRect(0, source->Top, source->Picture.Width(), source->Height));
    item->hide();
    if (source->SubPopup) {
      auto* sub = new TLumDrawingPopup(container);
      sub->Assign(*source->SubPopup, shift, container);
      item->SubPopup = sub;
      item->OnClick = [](TLumDrawingPopupItem* sender) {
        if (sender->SubPopup) sender->SubPopup->ShowPopup();
      };
    }
    items_.push_back(item);
  }
  hide();
}

TLumDrawingPopupItem* TLumDrawingPopup::GetItem(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

TLumDrawingPopupItem* TLumDrawingPopup::FindItem(const AnsiString& name) const {
  return GetItem(record_.FindItemIndex(name));
}

TLumDrawingPopupItem* TLumDrawingPopup::ItemAt(int y) const { return GetItem(record_.ItemAt(y)); }

void TLumDrawingPopup::HideItem(TLumDrawingPopupItem* item) {
  if (item->SubPopup && !item->SubPopup->isHidden()) item->SubPopup->HidePopup();
  item->hide();
}

void TLumDrawingPopup::ShowPopup() {
  if (HighlightedItem) HideItem(HighlightedItem);
  raise();
  show();
}

void TLumDrawingPopup::HidePopup() {
  if (HighlightedItem) HideItem(HighlightedItem);
  hide();
}

void TLumDrawingPopup::Highlight(int y) {
  TLumDrawingPopupItem* item = ItemAt(y);
  if (!item || item->IsSeparator) return;
  item->show();
  item->raise();
  if (item->SubPopup) {
    item->SubPopup->show();
    item->SubPopup->raise();
  }
  if (item != HighlightedItem) {
    if (HighlightedItem) HideItem(HighlightedItem);
    HighlightedItem = item;
  }
}

void TLumDrawingPopup::ForEachPopup(const std::function<void(TLumDrawingPopup&)>& f) {
  f(*this);
  for (TLumDrawingPopupItem* item : items_)
    if (item->SubPopup) item->SubPopup->ForEachPopup(f);
}

}  // namespace zodi
