// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/LumImageTextEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "base/Errors.h"
#include "interactivity/PromptForm.h"
#include "interactivity/ui/ThreadTimer.h"
#include "platform/Clock.h"
#include "platform/ErrorMessage.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtRect.h"

namespace zodi {

namespace {

// The control's own size from a saved form is kept small enough to be drawn
// whole; the lesson areas are at most 1024 x 768.
constexpr int kMaxExtent = 16384;
int Extent(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, kMaxExtent); }

char UpperChar(char c) {
  const AnsiString up = AnsiUpperCase(std::string_view(&c, 1));
  return up.empty() ? c : up[0];
}

}  // namespace

// ---- TPromptPicture

TPromptPicture::TPromptPicture(QWidget* parent) : QWidget(parent) {}

void TPromptPicture::SetPicture(const Bitmap& picture) {
  image_ = BitmapToImage(picture);
  update();
}

void TPromptPicture::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void TPromptPicture::mousePressEvent(QMouseEvent* e) {
  if (OnClick) OnClick();
  QWidget::mousePressEvent(e);
}

// ---- TLumImageTextEditItem

TLumImageTextEditItem::TLumImageTextEditItem(QWidget* parent) : QWidget(parent), image_(new TPromptPicture(this)) {}

void TLumImageTextEditItem::resizeEvent(QResizeEvent*) { image_->setGeometry(rect()); }

// ---- TLumImageTextEdit

TLumImageTextEdit::TLumImageTextEdit(QWidget* parent)
    : QWidget(parent), backgroundImage_(new TPromptPicture(this)), caret_(new QWidget(this)) {
  setAutoFillBackground(true);  // painted opaque
  setFocusPolicy(Qt::StrongFocus);
  backgroundImage_->OnClick = [this] { setFocus(Qt::MouseFocusReason); };
  caret_->setAutoFillBackground(true);
  QPalette black = caret_->palette();
  black.setColor(QPalette::Window, Qt::black);
  caret_->setPalette(black);
  caret_->setGeometry(0, 0, 2, promptHeight_);
  caret_->hide();
  caret_->raise();
  blinkTimer_ = std::make_unique<TThreadTimer>([this] {
    // The timer's thread: only post, and never more than one blink at a time.
    if (!blinkPending_.exchange(true)) QCoreApplication::postEvent(this, new QEvent(PromptBlinkEventType()));
  });
  blinkTimer_->SetInterval(promptSpeed_);
}

TLumImageTextEdit::~TLumImageTextEdit() {
  // No tick may post to this object once its destruction has begun.
  blinkTimer_.reset();
}

bool TLumImageTextEdit::BlinkTimerEnabled() const { return blinkTimer_->Enabled(); }

void TLumImageTextEdit::StartBlink(bool start) { blinkTimer_->SetEnabled(start); }

TLumImageTextEditItem* TLumImageTextEdit::Item(int index) const {
  return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

bool TLumImageTextEdit::LoadFromStream(MemoryStream& s) {
  TPromptForm form;
  try {
    form.LoadFromStream(s);
  } catch (const Exception& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return false;
  }
  LoadFromForm(form);
  return true;
}

void TLumImageTextEdit::LoadFromForm(const TPromptForm& form) {
  resize(Extent(form.Width), Extent(form.Height));
  backgroundImage_->setGeometry(rect());  // also while the control is not shown yet
  text_ = form.Text;  // no items are made for it here: the form brings its own
  background_ = form.Background;
  backgroundImage_->SetPicture(background_);
  textImage_ = form.TextImage;
  promptHeight_ = form.PromptHeight;  // the caret takes it at its next blink
  SetPromptSpeed(form.PromptSpeed);
  ClearItems();
  for (const TPromptFormItem& f : form.Items) {
    TLumImageTextEditItem* item = AddItem();
    item->setGeometry(ClampedRect(f.Left, f.Top, f.Width, height()));
    item->SetPicture(f.Picture);
  }
  if (form.Version == 14) CaseSensitive = form.CaseSensitive;
}

void TLumImageTextEdit::SetText(const AnsiString& text) {
  if (text == text_) return;
  text_ = text;
  while (items_.size() < text_.size()) AddItem();
  while (items_.size() > text_.size()) {
    delete items_.back();
    items_.pop_back();
  }
}

void TLumImageTextEdit::SetPromptHeight(std::int32_t height) {
  promptHeight_ = height;
  caret_->setGeometry(caret_->x(), this->height() / 2 - height / 2, caret_->width(), Extent(height));
}

void TLumImageTextEdit::SetPromptSpeed(std::int32_t ms) {
  promptSpeed_ = ms;
  blinkTimer_->SetInterval(ms);
}

TLumImageTextEditItem* TLumImageTextEdit::AddItem() {
  auto* item = new TLumImageTextEditItem(this);
  item->hide();
  if (items_.empty()) {
    item->setGeometry(0, 0, 10, height());
    StartBlink(true);
  } else {
    const QWidget* last = items_.back();
    item->setGeometry(last->x() + last->width() + 1, 0, last->width(), height());
  }
  items_.push_back(item);
  caret_->raise();
  return item;
}

void TLumImageTextEdit::ClearItems() {
  for (TLumImageTextEditItem* item : items_) delete item;
  items_.clear();
}

void TLumImageTextEdit::PlaceCaretAfterAccept(int shownIndex) {
  StartBlink(false);
  const int typed = static_cast<int>(inputText_.size());
  if (typed < static_cast<int>(text_.size())) {
    if (const QWidget* next = Item(typed)) caret_->move(next->x(), caret_->y());
  } else if (const QWidget* shown = Item(shownIndex)) {
    caret_->move(caret_->x() + shown->width(), caret_->y());
  }
  caret_->show();
  caret_->raise();
  StartBlink(true);
}

void TLumImageTextEdit::KeyPress(char& key) {
  if (inputText_.size() >= text_.size()) return;
  const char wanted = text_[inputText_.size()];
  const char typed = CaseSensitive ? key : UpperChar(key);
  const bool accepted = CaseSensitive ? typed == wanted : typed == UpperChar(wanted);
  if (accepted) {
    inputText_ += typed;
    const int shown = static_cast<int>(inputText_.size()) - 1;
    // A form with fewer items than characters is typed without pictures
    // for the characters that have none.
    if (TLumImageTextEditItem* item = Item(shown)) item->show();
    errorCount_ = 0;
    if (!CaseSensitive) PlaceCaretAfterAccept(shown);
    update();
    if (inputText_.size() == text_.size() && OnDone) OnDone(*this);
    return;  // the handler may have freed this control
  }
  ++errorCount_;
  update();
  if (errorCount_ == ErrorLimit) {
    errorCount_ = 0;
    if (OnErrorLimit) OnErrorLimit(*this);
  } else if (OnKeyError) {
    OnKeyError(*this);
  }
}

void TLumImageTextEdit::RevealRemaining() {
  QPointer<TLumImageTextEdit> self(this);
  const int last = std::min(ItemCount(), static_cast<int>(text_.size()));
  int i = 0;
  while (i < last && !items_[static_cast<std::size_t>(i)]->isHidden()) ++i;
  for (; i < last; ++i) {
    items_[static_cast<std::size_t>(i)]->show();
    Clock().Pause(100);
    if (!self) return;  // the scene went away meanwhile
  }
}

void TLumImageTextEdit::Blink() {
  if (items_.empty()) return;
  StartBlink(false);
  const int typed = static_cast<int>(inputText_.size());
  if (caret_->isHidden() && typed < ItemCount())
    caret_->setGeometry(Item(typed)->x(), height() / 2 - promptHeight_ / 2, 2, Extent(promptHeight_));
  caret_->setVisible(caret_->isHidden());
  caret_->raise();
  StartBlink(true);
}

bool TLumImageTextEdit::event(QEvent* e) {
  if (e->type() == PromptBlinkEventType()) {
    blinkPending_ = false;
    Blink();
    return true;
  }
  return QWidget::event(e);
}

void TLumImageTextEdit::keyPressEvent(QKeyEvent* e) {
  // Reached only when the control has the focus and nobody handled the key
  // before (the lesson player hands it the characters itself).
  const AnsiString typed = QToAnsi(e->text());
  if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) < 32) {
    QWidget::keyPressEvent(e);
    return;
  }
  char c = typed[0];
  KeyPress(c);
}

void TLumImageTextEdit::resizeEvent(QResizeEvent*) { backgroundImage_->setGeometry(rect()); }

}  // namespace zodi
