// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/ui/InteractiveScreen.h"

#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "platform/Cursors.h"
#include "platform/ErrorMessage.h"

namespace zodi {

TInteractiveForm::TInteractiveForm(QWidget* parent) : QWidget(parent), background_(new TPictureControl(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  background_->setAttribute(Qt::WA_OpaquePaintEvent);
  background_->SetStretch(true);
  background_->setGeometry(rect());
  background_->OnClick = [this] { ClosePopup(); };
  background_->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { BackgroundMouseUp(b, x, y); };
}

TInteractiveForm::~TInteractiveForm() { ClearControls(); }

void TInteractiveForm::resizeEvent(QResizeEvent*) { background_->setGeometry(rect()); }

TPictureControl* TInteractiveForm::ZoneImage(int index) const {
  if (index < 0 || index >= static_cast<int>(zoneImages_.size())) return nullptr;
  return zoneImages_[static_cast<std::size_t>(index)];
}

TLumDrawingPopup* TInteractiveForm::ZonePopup(int index) const {
  if (index < 0 || index >= static_cast<int>(popups_.size())) return nullptr;
  return popups_[static_cast<std::size_t>(index)].data();
}

void TInteractiveForm::ClearControls() {
  openPopup_ = nullptr;
  hoverZone_ = -1;
  for (TPictureControl* image : zoneImages_) delete image;
  zoneImages_.clear();
  for (QPointer<TLumDrawingPopup>& popup : popups_) delete popup.data();
  popups_.clear();
  zoneHandlers_.clear();
}

void TInteractiveForm::Clear() {
  screen_.Clear();
  ClearControls();
  background_->SetPicture({});
}

void TInteractiveForm::LoadFromStream(MemoryStream& s) {
  const std::string message = screen_.LoadFromStream(s);
  if (screen_.SizeRead) {
    resize(ClampedRect(0, 0, screen_.Width, screen_.Height).size());
    background_->setGeometry(rect());  // a hidden screen gets its resize event only when shown
  }
  // Additional cursors read now become application cursors 1, 2, 3 ... of the scene.
  for (TAditionalCursor& cursor : screen_.AditionalCursors)
    if (cursor.CursorSlot == 0) cursor.CursorSlot = RegisterApplicationCursor(CursorFromFileImage(cursor.Data));
  Rebuild();
  if (!message.empty()) ShowErrorMessage(QString::fromUtf8(message.c_str()));
}

void TInteractiveForm::Rebuild() {
  ClearControls();
  background_->SetPicture(BitmapToImage(screen_.Background));
  QWidget* container = parentWidget() ? parentWidget() : this;
  const QPoint shift = container == this ? QPoint() : pos();
  for (int i = 0; i < screen_.ZoneCount(); ++i) AddZoneControls(i, container, shift);
  if (active_) SetActive(true);
}

QCursor TInteractiveForm::ZoneCursor(int index) const {
  const TEPZona* zone = GetZone(index);
  if (!zone) return QCursor();
  const TCursorRef ref = screen_.ResolveCursor(zone->CursorIndex);
  switch (ref.kind) {
    case TCursorRef::Standard: return CursorFor(ref.value);
    case TCursorRef::Stored:
      // A stored shape that is one of the standard ones keeps it; any other
      // becomes its stored picture.
      if (IsStandardCursor(ref.value) || ref.index >= static_cast<int>(screen_.CursorPictures.size()))
        return CursorFor(ref.value);
      return CursorFromPicture(BitmapToImage(screen_.CursorPictures[static_cast<std::size_t>(ref.index)]));
    case TCursorRef::Additional:
      return CursorFor(screen_.AditionalCursors[static_cast<std::size_t>(ref.index)].CursorSlot);
    case TCursorRef::None: break;
  }
  return QCursor();
}

void TInteractiveForm::AddZoneControls(int index, QWidget* container, QPoint shift) {
  const TEPZona& zone = *GetZone(index);
  auto* image = new TPictureControl(this);
  image->SetStretch(true);
  image->setGeometry(ClampedRect(zone.Left, zone.Top, zone.Width(), zone.Height()));
  image->SetPicture(BitmapToImage(zone.NormalPicture));
  image->setToolTip(AnsiToQ(zone.Hint));
  image->setCursor(ZoneCursor(index));
  image->hide();
  image->raise();
  zoneImages_.push_back(image);
  zoneHandlers_.emplace_back();
  image->OnClick = [this, index] { ZoneClick(index); };
  if (zone.PressEffect) {
    image->OnMouseDown = [this, index](Qt::MouseButton b, int, int) {
      if (b == Qt::LeftButton) ZoneImage(index)->SetPicture(BitmapToImage(GetZone(index)->PressedPicture));
    };
    if (!zone.IsMenu())
      image->OnMouseUp = [this, index](Qt::MouseButton, int, int) {
        ZoneImage(index)->SetPicture(BitmapToImage(GetZone(index)->NormalPicture));
      };
  }
  TLumDrawingPopup* popup = nullptr;
  if (zone.IsMenu()) {
    popup = new TLumDrawingPopup(container);
    popup->Assign(*static_cast<const TEPZonaMenu&>(zone).Popup, shift, container);
  }
  popups_.emplace_back(popup);
}

void TInteractiveForm::ZoneClick(int index) {
  const TEPZona* zone = GetZone(index);
  if (!zone) return;
  if (!zone->IsMenu()) {
    if (!zone->OptionName.empty() && OnItemClick) {
      const TInteractiveFormItemClick handler = OnItemClick;
      handler(this, zone->OptionName);
    }
    return;
  }
  ClosePopup();
  TLumDrawingPopup* popup = ZonePopup(index);
  if (popup) {
    popup->ShowPopup();
    openPopup_ = popup;
  }
  if (zoneHandlers_[static_cast<std::size_t>(index)]) {
    const TControlClickEvent handler = zoneHandlers_[static_cast<std::size_t>(index)];
    handler(ZoneImage(index));
  }
}

void TInteractiveForm::SetActive(bool active) {
  active_ = active;
  if (active) {
    background_->OnMouseMove = [this](int x, int y) { Hover(x, y); };
    for (QPointer<TLumDrawingPopup>& top : popups_) {
      if (!top) continue;
      top->ForEachPopup([this](TLumDrawingPopup& popup) {
        for (int i = 0; i < popup.ItemCount(); ++i) {
          TLumDrawingPopupItem* item = popup.GetItem(i);
          if (item->OptionName.empty()) continue;
          item->OnClick = [this](TLumDrawingPopupItem* sender) {
            if (OnItemClick) {
              const TInteractiveFormItemClick handler = OnItemClick;
              const AnsiString name = sender->OptionName;
              handler(this, name);
            }
          };
        }
      });
    }
  } else {
    background_->OnMouseMove = nullptr;
  }
}

bool TInteractiveForm::MenuOpen(int zoneIndex) const {
  const TEPZona* zone = GetZone(zoneIndex);
  const TLumDrawingPopup* popup = ZonePopup(zoneIndex);
  return zone && zone->IsMenu() && popup && !popup->isHidden();
}

void TInteractiveForm::Hover(int x, int y) {
  const int i = screen_.ZoneAt(x, y);
  if (i >= 0) {
    const TEPZona* zone = GetZone(i);
    if (zone->IsMenu() && static_cast<const TEPZonaMenu*>(zone)->ContextMenu) return;
    HighlightZone(i);
    return;
  }
  if (!MenuOpen(hoverZone_)) HighlightZone(-1);
}

void TInteractiveForm::HighlightZone(int index) {
  for (int j = 0; j < static_cast<int>(zoneImages_.size()); ++j) {
    TPictureControl* image = zoneImages_[static_cast<std::size_t>(j)];
    if (j != index) {
      image->hide();
      continue;
    }
    bool closed = false;
    if (MenuOpen(hoverZone_)) {
      ZonePopup(hoverZone_)->HidePopup();
      openPopup_ = nullptr;
      closed = true;
    }
    hoverZone_ = j;
    const TEPZona* zone = GetZone(j);
    if (closed && zone->IsMenu()) {
      image->SetPicture(BitmapToImage(zone->PressedPicture));
      if (TLumDrawingPopup* popup = ZonePopup(j)) {
        popup->ShowPopup();
        openPopup_ = popup;
      }
    } else {
      image->SetPicture(BitmapToImage(zone->NormalPicture));
    }
    image->show();
  }
}

void TInteractiveForm::BackgroundMouseUp(Qt::MouseButton button, int x, int y) {
  if (button != Qt::RightButton) return;
  const int i = screen_.ZoneAt(x, y);
  const TEPZona* zone = GetZone(i);
  if (!zone || !zone->IsMenu() || !static_cast<const TEPZonaMenu*>(zone)->ContextMenu) return;
  ClosePopup();
  TLumDrawingPopup* popup = ZonePopup(i);
  if (!popup) return;
  popup->ShowPopup();
  openPopup_ = popup;
  if (AfterContectualPopup && popup->ContainsOption(CorrectOption)) {
    const TInteractiveFormNotify handler = AfterContectualPopup;
    handler(this);
  }
}

void TInteractiveForm::ClosePopup() {
  if (openPopup_) openPopup_->HidePopup();
  openPopup_ = nullptr;
}

void TInteractiveForm::LocateOption(const AnsiString& name, int step, TRectI& rect, bool& found,
                                    TControlClickEvent handler) {
  found = false;
  const TLocateResult r = screen_.LocateOption(name, step);
  if (!r.HasTarget) return;
  if (r.ItemPath.empty()) {
    rect = screen_.TargetRect(r);
    found = r.Found;
    if (r.Hook) zoneHandlers_[static_cast<std::size_t>(r.ZoneIndex)] = std::move(handler);
    return;
  }
  TLumDrawingPopup* popup = ZonePopup(r.ZoneIndex);
  TLumDrawingPopupItem* item = nullptr;
  for (std::size_t k = 0; k < r.ItemPath.size(); ++k) {
    if (k > 0) popup = item->SubPopup.data();
    if (!popup) return;
    item = popup->GetItem(r.ItemPath[k]);
    if (!item) return;
  }
  const QRect g = item->geometry().translated(popup->pos());  // both clamped when built
  rect = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  found = r.Found;
  if (r.Hook && handler) item->OnClick = [handler](TLumDrawingPopupItem* sender) { handler(sender); };
}

bool TInteractiveForm::PathLeadsTo(const AnsiString& itemName, const AnsiString& target) const {
  return openPopup_ && zodi::PathLeadsTo(&openPopup_->Record(), itemName, target);
}

}  // namespace zodi
