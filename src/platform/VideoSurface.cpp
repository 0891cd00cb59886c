// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VideoSurface.h"

#include <QEvent>
#include <QPainter>
#include <QVideoFrame>

namespace zodi {

VideoSurface::VideoSurface(QWidget* host) : QWidget(host) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(host->rect());
  host->installEventFilter(this);
  show();
}

void VideoSurface::Clear() {
  image_ = QImage();
  update();
}

void VideoSurface::StartFirstFrameClock() {
  clock_.start();
  firstFrameMs_ = -1;
}

void VideoSurface::ShowFrame(const QVideoFrame& frame) {
  image_ = frame.isValid() ? frame.toImage() : QImage();
  if (!image_.isNull()) ++received_;
  update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), image_);
  ++painted_;
  if (firstFrameMs_ < 0 && clock_.isValid()) firstFrameMs_ = clock_.elapsed();
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* event) {
  // The picture fills its host whatever the host's size becomes.
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

}  // namespace zodi
