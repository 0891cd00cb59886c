// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own controls: a transparent label with
// an optional shadow and rounded frame, and a progress bar that fills with a
// vertical gradient and shows its percentage as text.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace zodi {

// A QLabel painted by hand: the text in the palette's window-text colour,
// optionally with a shadow and a rounded frame. With a buddy, "&" marks the
// mnemonic as in any label.
class TFramedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TFramedLabel(QWidget* parent = nullptr) : TFramedLabel(QString(), parent) {}
  TFramedLabel(const QString& text, QWidget* parent);

  void setColor(const QColor& c);
  QColor color() const { return palette().color(QPalette::WindowText); }
  // A shadow drawn `offset` pixels right and down; offset 0 draws none.
  void setShadow(const QColor& c, int offset) { shadowColor_ = c; shadowOffset_ = offset; update(); }
  int shadowOffset() const { return shadowOffset_; }
  QColor shadowColor() const { return shadowColor_; }
  // A rounded frame; an invalid colour draws none.
  void setFrame(const QColor& c, int radius) { frameColor_ = c; frameRadius_ = radius; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor shadowColor_;
  int shadowOffset_ = 0;
  QColor frameColor_;
  int frameRadius_ = 0;
};

class TGradientProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TGradientProgress(QWidget* parent = nullptr);
  void setPercent(int percent);
  int percent() const { return percent_; }
  // The text shown, the percentage put in: "Progreso...[50%]".
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int percent_ = 0;
};

}  // namespace zodi
