// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LoadingWindow.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include "app/Labels.h"
#include "platform/Fonts.h"

namespace zodi {

namespace {
// The window's picture: an hourglass on a transparent ground.
class HourglassPicture : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(14, 6, -14, -6);
    p.setPen(QPen(QColor(128, 0, 0), 3));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    QPainterPath glass;
    const qreal cx = r.center().x(), cy = r.center().y(), w = r.width() / 2 - 4;
    glass.moveTo(cx - w, r.top() + 3);
    glass.lineTo(cx + w, r.top() + 3);
    glass.lineTo(cx + 3, cy);
    glass.lineTo(cx + w, r.bottom() - 3);
    glass.lineTo(cx - w, r.bottom() - 3);
    glass.lineTo(cx - 3, cy);
    glass.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(230, 240, 255));
    p.drawPath(glass);
    QPainterPath sand;
    sand.moveTo(cx - w + 8, r.bottom() - 4);
    sand.lineTo(cx + w - 8, r.bottom() - 4);
    sand.lineTo(cx, cy + 8);
    sand.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(218, 165, 32));
    p.drawPath(sand);
  }
};
}  // namespace

TfrmLoading::TfrmLoading(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Cargando..."));
  setFixedSize(318, 289);
  setFont(MakeFont(QStringLiteral("Tahoma"), 11));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 251, 240));  // cream
  setPalette(pal);
  setAutoFillBackground(true);

  auto* picture = new HourglassPicture(this);
  picture->setGeometry(121, 43, 75, 75);

  lblMensaje = new TFramedLabel(this);
  lblMensaje->setGeometry(50, 140, 217, 105);
  lblMensaje->setText(QStringLiteral("Cargando... \r\n\r\nEspere por favor..."));
  lblMensaje->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblMensaje->setWordWrap(true);
  lblMensaje->setFont(MakeFont(QStringLiteral("Tahoma"), 21));
  lblMensaje->setColor(QColor(0, 0, 128));
  lblMensaje->setFrame(QColor(128, 0, 0), 3);

  prgAvance = new TGradientProgress(this);
  prgAvance->setGeometry(50, 253, 217, 21);
  prgAvance->hide();
}

void TfrmLoading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 3));
  p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void TfrmLoading::ShowNow() {
  show();
  RepaintNow();
}

void TfrmLoading::RepaintNow() {
  repaint();
  QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void SetLoadingProgress(TfrmLoading* window, std::uint8_t percent) {
  if (!window) return;
  if (percent == 0) window->prgAvance->setVisible(true);
  if (window->prgAvance->percent() != percent) window->prgAvance->setPercent(percent);
}

}  // namespace zodi
