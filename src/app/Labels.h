#pragma once
// The catalogue's and loading window's own controls: a transparent label with
// an optional shadow and rounded frame, and a progress bar that fills with a
// vertical gradient and shows its percentage as text.
#include <QColor>
#include <QFont>
#include <QWidget>

namespace zodi {

class TFramedLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TFramedLabel(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  void setColor(const QColor& c) { color_ = c; update(); }
  QColor color() const { return color_; }
  void setAlignment(Qt::Alignment a) { alignment_ = a; update(); }
  void setWordWrap(bool on) { wordWrap_ = on; update(); }
  // A shadow drawn `offset` pixels right and down; offset 0 draws none.
  void setShadow(const QColor& c, int offset) { shadowColor_ = c; shadowOffset_ = offset; update(); }
  // A rounded frame; an invalid colour draws none.
  void setFrame(const QColor& c, int radius) { frameColor_ = c; frameRadius_ = radius; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor color_ = Qt::black;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap_ = false;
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
