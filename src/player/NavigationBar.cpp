// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/NavigationBar.h"

#include <QPainter>

namespace zodi {

TNavButton::TNavButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

void TNavButton::SetPictures(const QPixmap& normal, const QPixmap& alternate) {
  normal_ = normal;
  alternate_pic_ = alternate;
  update();
}

void TNavButton::SetAlternate(bool on) {
  alternate_ = on;
  update();
}

const QPixmap& TNavButton::ShownPicture() const {
  if (!isEnabled() && disabledPicture_) return alternate_pic_;
  return alternate_ ? alternate_pic_ : normal_;
}

void TNavButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap& pic = ShownPicture();
  if (pic.isNull()) return;
  // Centred, and pressed down by a pixel while held.
  QPoint at((width() - pic.width()) / 2, (height() - pic.height()) / 2);
  if (isDown()) at += QPoint(1, 1);
  p.drawPixmap(at, pic);
}

QSize TNavButton::sizeHint() const { return normal_.isNull() ? QSize(57, 46) : normal_.size(); }

TTypingLabel::TTypingLabel(QWidget* parent) : QLabel(parent) {}

void TTypingLabel::Type(const QString& caption) {
  caption_ = caption;
  setAccessibleName(caption);  // a screen reader reads it whole at once
  shown_ = 0;
  setText(QString());
  timer_.reset();
  Step();
}

void TTypingLabel::Step() {
  if (shown_ >= caption_.size()) {
    timer_.reset();
    return;
  }
  ++shown_;
  setText(caption_.left(shown_));
  timer_ = Clock().StartOneShot(50, [this] { Step(); });
}

}  // namespace zodi
