// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a video player: a plain widget that paints the frames its
// player hands it (from the player's video sink) stretched over the whole widget, black before the first frame and
// after a stop. Unlike QVideoWidget (a native window inside the widget, which
// would cover every control placed above it in the scene and stays black
// under Xvfb), it keeps the scene's stacking order and draws anywhere the
// widgets draw. No controls, no context menu, input goes to the widgets below.
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QVideoFrame;

namespace zodi {

class VideoSurface : public QWidget {
  Q_OBJECT

 public:
  explicit VideoSurface(QWidget* host);

  // Shows `frame` at the next paint; an invalid frame (what a sink gets when
  // playing stops) turns the area black.
  void ShowFrame(const QVideoFrame& frame);
  // Drops the picture: the area turns black.
  void Clear();
  // Frames received and frames painted since creation.
  int FramesReceived() const { return received_; }
  int FramesPainted() const { return painted_; }
  // Starts the clock that FirstFrameMs() reads (at Play).
  void StartFirstFrameClock();
  // Milliseconds from StartFirstFrameClock() to the first frame painted
  // after it; -1 while none has been painted.
  qint64 FirstFrameMs() const { return firstFrameMs_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage image_;
  int received_ = 0;
  int painted_ = 0;
  QElapsedTimer clock_;
  qint64 firstFrameMs_ = -1;
};

}  // namespace zodi
