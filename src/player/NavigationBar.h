// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the player's navigation bar: the flat picture buttons
// (picture 0 normally, picture 1 for the switched-off or disabled look) and
// the title label that writes its caption out one character at a time.
#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <memory>

#include "platform/Clock.h"

namespace zodi {

class TNavButton : public QAbstractButton {
 public:
  explicit TNavButton(QWidget* parent = nullptr);
  void SetPictures(const QPixmap& normal, const QPixmap& alternate);
  // Picture 1 while enabled (a toggle switched off).
  void SetAlternate(bool on);
  bool Alternate() const { return alternate_; }
  // Whether a disabled button shows picture 1 (all but the voice button).
  void SetDisabledPicture(bool on) { disabledPicture_ = on; }
  // The picture shown now.
  const QPixmap& ShownPicture() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  QSize sizeHint() const override;

 private:
  QPixmap normal_, alternate_pic_;
  bool alternate_ = false;
  bool disabledPicture_ = true;
};

class TTypingLabel : public QLabel {
 public:
  explicit TTypingLabel(QWidget* parent = nullptr);
  // Starts writing `caption` out, one more character every 50 ms.
  void Type(const QString& caption);
  const QString& Caption() const { return caption_; }

 private:
  void Step();
  QString caption_;
  int shown_ = 0;
  std::unique_ptr<IOneShot> timer_;
};

}  // namespace zodi
