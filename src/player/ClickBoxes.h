// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transparent layers of the click kinds: the box the learner must click
// (optionally with a red cross through its middle and its own pointer shape)
// and the miss area below it. They report the pointer in the order the
// judging depends on: press, click, release; for the second press of a
// double click: double click, press (double), release.
#include <QWidget>
#include <functional>

namespace zodi {

class TClickLayer : public QWidget {
 public:
  using ButtonEvent = std::function<void(Qt::MouseButton button)>;
  using NotifyEvent = std::function<void()>;

  explicit TClickLayer(QWidget* parent);
  void SetShowCross(bool on);
  bool ShowCross() const { return showCross_; }

  ButtonEvent OnMouseDown;
  NotifyEvent OnClick;     // left button pressed and released inside
  NotifyEvent OnDblClick;  // second left press of a double click
  // `clicked`: the release completed a click.
  std::function<void(Qt::MouseButton button, bool clicked)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool showCross_ = false;
  bool leftPressed_ = false;
};

}  // namespace zodi
