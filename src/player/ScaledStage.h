// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixed-size window content (the lesson area, the catalogue) shown scaled:
// the largest size that fits the screen with its aspect kept, larger or
// smaller than its own, centred on black. The content keeps its own pixels: it is drawn through the scale
// (texts and shapes sharp at the shown size, pictures smoothed) and pointer
// input reaches it mapped back into its pixels.
#include <QGraphicsView>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QGraphicsProxyWidget;

namespace zodi {

// The largest scale at which `content` fits into `screen` with its aspect
// kept: above 1 on a larger screen, below 1 on a smaller one (in either
// direction); 1 when either is empty.
double FitScale(QSize content, QSize screen);

// Course-area pixels to screen pixels at `scale` with the content's top-left
// corner at `origin` on the screen. A point goes to the middle of the screen
// pixels that show it; a rectangle (right and bottom included) to every
// screen pixel that maps back into it.
QPoint ScaledToScreen(QPoint origin, double scale, QPoint p);
QRect ScaledToScreen(QPoint origin, double scale, const QRect& r);
// A screen pixel back to the content pixel it shows.
QPoint ScreenToScaled(QPoint origin, double scale, QPoint global);

// Makes the application's style draw texts in a bitmap face through a
// painter that scales (a stage's, or a device pixel ratio other than 1) in
// their outline stand-in (platform/Fonts); unscaled texts are the style's
// own. Idempotent; every stage calls it.
void InstallScalableFaceStyle();

class TScaledStage : public QGraphicsView {
 public:
  // Takes `content` (made a window of its own inside the stage; deleted with
  // the stage) and shows it at `scale`.
  TScaledStage(QWidget* content, double scale, QWidget* parent);
  ~TScaledStage() override;

  double Scale() const { return scale_; }
  QWidget* Content() const { return content_; }
  // Screen position of the content's top-left corner.
  QPoint ContentOrigin() const;
  // Takes the content out again (unscaled, without a parent).
  QWidget* Release();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  double scale_;
  QPointer<QWidget> content_;
  QGraphicsProxyWidget* proxy_ = nullptr;
};

// A window of its own that covers the screen in black and shows a fixed-size
// window (the catalogue) scaled through a stage: it is shown, hidden and
// closed with that window.
class TScaledWindow : public QWidget {
 public:
  TScaledWindow(QWidget* content, double scale, const QRect& screen);
  TScaledStage* Stage() const { return stage_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TScaledStage* stage_ = nullptr;
  QPointer<QWidget> content_;
  bool contentClosing_ = false;
};

}  // namespace zodi
