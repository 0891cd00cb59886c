// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture controls of the screens: TPictureControl shows one picture and
// reports the pointer in the control library's order (down, click, up);
// TImageControl is the opaque control the player uses for image resources,
// an owned picture control filling it, stretched.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

#include "qtglue/QtRect.h"

namespace zodi {

class TPictureControl : public QWidget {
 public:
  using MouseEvent = std::function<void(Qt::MouseButton button, int x, int y)>;
  using MoveEvent = std::function<void(int x, int y)>;
  using NotifyEvent = std::function<void()>;

  explicit TPictureControl(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  // Stretched to the control's size; otherwise drawn at its own size at the
  // top-left corner.
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);

  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  MoveEvent OnMouseMove;  // also without a button held
  NotifyEvent OnClick;    // left button pressed and released inside

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
  bool leftPressed_ = false;
};

class TImageControl : public QWidget {
 public:
  explicit TImageControl(QWidget* parent = nullptr);
  TPictureControl& Image() { return *image_; }
  const QImage& Picture() const { return image_->Picture(); }
  void SetPicture(const QImage& picture) { image_->SetPicture(picture); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TPictureControl* image_;
};

}  // namespace zodi
