// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/ScaledStage.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace zodi {

double FitScale(QSize content, QSize screen) {
  if (content.isEmpty() || screen.isEmpty()) return 1.0;
  return std::min(double(screen.width()) / content.width(), double(screen.height()) / content.height());
}

namespace {
// The middle of the screen pixels [ceil(v * s), ceil((v + 1) * s) - 1] that
// show course pixel v.
int Middle(int v, double scale) {
  const int first = int(std::ceil(v * scale));
  const int last = std::max(first, int(std::ceil((v + 1) * scale)) - 1);
  return (first + last) / 2;
}

// The application's style with the texts of buttons, labels and the like in
// a bitmap face drawn in its outline stand-in wherever they are drawn
// scaled (platform/Fonts); unscaled, they are the style's own.
class TScalableFaceStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    if (text.isEmpty() || !NeedsScalableStandIn(*painter, painter->font())) {
      QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
      return;
    }
    painter->save();
    if (textRole != QPalette::NoRole) painter->setPen(QPen(pal.brush(textRole), painter->pen().widthF()));
    if (!enabled && proxy()->styleHint(SH_EtchDisabledText)) {
      const QPen pen = painter->pen();
      painter->setPen(pal.light().color());
      DrawInScalableStandIn(*painter, QRectF(rect.adjusted(1, 1, 1, 1)), flags, text, painter->font());
      painter->setPen(pen);
    }
    DrawInScalableStandIn(*painter, QRectF(rect), flags, text, painter->font());
    painter->restore();
  }
};

}  // namespace

void InstallScalableFaceStyle() {
  if (!qApp || dynamic_cast<TScalableFaceStyle*>(QApplication::style())) return;
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (!base) return;
  QApplication::setStyle(new TScalableFaceStyle(base));
}

QPoint ScaledToScreen(QPoint origin, double scale, QPoint p) {
  return origin + QPoint(Middle(p.x(), scale), Middle(p.y(), scale));
}

QRect ScaledToScreen(QPoint origin, double scale, const QRect& r) {
  // Shown smaller, a rectangle narrower than a screen pixel may own none:
  // it gets the one that shows its first course pixel.
  auto first = [scale](int v, int last) {
    const int p = int(std::ceil(v * scale));
    return p <= int(std::ceil((last + 1) * scale)) - 1 ? p : int(std::floor(v * scale));
  };
  auto last = [scale](int v, int firstPixel) { return std::max(firstPixel, int(std::ceil((v + 1) * scale)) - 1); };
  const QPoint topLeft(first(r.left(), r.right()), first(r.top(), r.bottom()));
  const QPoint bottomRight(last(r.right(), topLeft.x()), last(r.bottom(), topLeft.y()));
  return QRect(origin + topLeft, origin + bottomRight);
}

QPoint ScreenToScaled(QPoint origin, double scale, QPoint global) {
  const QPoint d = global - origin;
  return QPoint(int(std::floor(d.x() / scale)), int(std::floor(d.y() / scale)));
}

TScaledStage::TScaledStage(QWidget* content, double scale, QWidget* parent)
    : QGraphicsView(parent), scale_(scale), content_(content) {
  InstallScalableFaceStyle();
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignCenter);
  setBackgroundBrush(Qt::black);
  // The content's painters take these hints. Without antialiasing each
  // control's fills, pictures and background cover whole screen pixels, the
  // ones whose centres they hold, so controls that meet share their edge
  // pixel by pixel and a control repainted on its own covers the same pixels
  // again; antialiased, an edge inside a screen pixel would let the pixels
  // under it show through as a line. Texts stay smooth and pictures
  // smoothed; a control that wants smooth shapes asks for them itself, as
  // it does when unscaled.
  setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  setMouseTracking(true);
  auto* scene = new QGraphicsScene(this);
  scene->setBackgroundBrush(Qt::black);
  const QSize size = content->size();
  content->setParent(nullptr);
  proxy_ = scene->addWidget(content);
  proxy_->setPos(0, 0);
  scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
  setScene(scene);
  setTransform(QTransform::fromScale(scale, scale));
  setFocusPolicy(Qt::StrongFocus);
}

TScaledStage::~TScaledStage() = default;  // the scene deletes the proxy and the content

QPoint TScaledStage::ContentOrigin() const {
  return viewport()->mapToGlobal(mapFromScene(QPointF(0, 0)));
}

QWidget* TScaledStage::Release() {
  QWidget* w = content_;
  if (proxy_) proxy_->setWidget(nullptr);
  return w;
}

void TScaledStage::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  centerOn(sceneRect().center());
}

TScaledWindow::TScaledWindow(QWidget* content, double scale, const QRect& screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), content_(content) {
  setWindowTitle(content->windowTitle());
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setGeometry(screen);
  stage_ = new TScaledStage(content, scale, this);
  stage_->setGeometry(rect());
  content->installEventFilter(this);
  // Taken into the stage, the content counts as shown.
  if (content->isVisible()) {
    show();
    stage_->setFocus();
  }
}

bool TScaledWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == content_) {
    switch (e->type()) {
      case QEvent::Show:
        contentClosing_ = false;
        show();
        stage_->setFocus();
        break;
      case QEvent::Close:
        contentClosing_ = true;  // hidden next, unless the close is refused
        break;
      case QEvent::Hide:
        // Closed content closes this window (and so ends the program when it
        // was the last one); hidden content hides it.
        if (contentClosing_)
          close();
        else
          hide();
        break;
      case QEvent::WindowTitleChange:
        setWindowTitle(content_->windowTitle());
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace zodi
