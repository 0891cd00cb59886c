// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Labels.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/Fonts.h"

namespace zodi {

TFramedLabel::TFramedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

void TFramedLabel::setColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, c);
  setPalette(pal);
}

void TFramedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font());
  int flags = static_cast<int>(alignment());
  if (wordWrap()) flags |= Qt::TextWordWrap;
  if (buddy()) flags |= Qt::TextShowMnemonic;
  QString shown = text();
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QRect r = rect();
  if (shadowColor_.isValid() && shadowOffset_ > 0) {
    p.setPen(shadowColor_);
    p.drawText(r.translated(shadowOffset_, shadowOffset_), flags, shown);
  }
  p.setPen(color());
  p.drawText(r, flags, shown);
  if (frameColor_.isValid()) {
    p.setPen(QPen(frameColor_, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), frameRadius_, frameRadius_);
  }
}

TGradientProgress::TGradientProgress(QWidget* parent) : QWidget(parent) {}

void TGradientProgress::setPercent(int percent) {
  percent_ = qBound(0, percent, 100);
  update();
}

QString TGradientProgress::shownText() const {
  return QStringLiteral("Progreso...[%1%]").arg(percent_);
}

void TGradientProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const int filled = width() * percent_ / 100;
  if (filled > 0) {
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(255, 96, 96));
    g.setColorAt(0.5, QColor(220, 0, 0));
    g.setColorAt(1, QColor(96, 0, 0));
    p.fillRect(QRect(0, 0, filled, height()), g);
  }
  p.setPen(Qt::white);
  p.setFont(MakeFont(QStringLiteral("Tahoma"), 11));
  p.drawText(rect(), Qt::AlignCenter, shownText());
}

}  // namespace zodi
