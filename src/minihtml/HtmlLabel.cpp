// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlLabel.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include "qtglue/QtAnsi.h"
#include "minihtml/HtmlQt.h"
#include "minihtml/MiniHtmlPointer.h"

namespace zodi::html {

namespace {
MouseButton ToButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Other;
  }
}
}  // namespace

TQzHtmlLabel2::TQzHtmlLabel2(QWidget* parent) : QLabel(parent), engine_(std::make_unique<TQzMiniHtml2>()) {
  // No automatic sizing; the parent's colour; not transparent (a label fills
  // its background unless made transparent).
  setAutoFillBackground(true);
  setMouseTracking(true);
  holder_.owner = this;
  holder_.onChange = [this](const QString& text) { SetHtml(text); };
  engine_->SetControl(this);
  engine_->SetHandler(0, std::make_unique<TNormalHandler>(*engine_));
  engine_->SetHandler(1, std::make_unique<TFormElementHandler>(*engine_));
  engine_->SetCanvasRequest([this] { update(); });
  engine_->Events().OnDynamicUpdate = [this](QObject*, const QString&, QString&) {
    dynamicContent_ = true;
  };
}

TQzHtmlLabel2::~TQzHtmlLabel2() = default;

void TQzHtmlLabel2::SetHtml(const QString& html) {
  html_ = html;
  holder_.text = html;
  // Assistive technology reads the text without its mark-up.
  setAccessibleName(AccessibleText(html));
  engine_->ClearCanvas();
  renderNeeded_ = true;
  update();
}

const TQzHtmlRec& TQzHtmlLabel2::HtmlEditor() {
  holder_.text = html_;
  return holder_;
}

void TQzHtmlLabel2::SetHtmlEditor(const TQzHtmlRec& holder) { SetHtml(holder.text); }

QString TQzHtmlLabel2::StripTags(const QString& html) {
  QString s = html;
  while (true) {
    const qsizetype lt = s.indexOf('<');
    if (lt < 0) break;
    const qsizetype gt = s.indexOf('>', lt + 1);
    if (gt < 0) break;
    s.remove(lt, gt - lt + 1);
  }
  s.replace(QLatin1String("\r\n"), QLatin1String(" - "));
  return s;
}

QString TQzHtmlLabel2::Text() const { return StripTags(html_); }

QString TQzHtmlLabel2::AccessibleText(const QString& html) {
  QString s = html;
  s.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\n"));
  s = StripTags(s);
  s.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
  s.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
  s.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return s.simplified();
}

void TQzHtmlLabel2::SetBorderWidth(std::uint8_t w) {
  engine_->SetBorderWidth(w);
  update();
}

void TQzHtmlLabel2::SetBorderColor(TColor c) {
  engine_->SetBorderColor(c);
  update();
}

QColor TQzHtmlLabel2::Color() const { return palette().color(backgroundRole()); }

void TQzHtmlLabel2::SetColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(backgroundRole(), c);
  setPalette(pal);
}

void TQzHtmlLabel2::Synchronise() {
  if (engine_->AvailableWidth() != width() || engine_->VisibleHeight() != height()) renderNeeded_ = true;
  engine_->SetAvailableWidth(width());
  engine_->SetVisibleHeight(height());
  engine_->SetBackground(FromQColor(Color()));
}

void TQzHtmlLabel2::PaintHtml(QPainter& painter) {
  if (html_.isEmpty()) return;
  engine_->SetCanvas(&painter, QPoint(0, 0));
  if (engine_->BitmapWidth() == 0 || renderNeeded_ || dynamicContent_) {
    dynamicContent_ = false;
    holder_.text = html_;
    engine_->SetSourceText(QToAnsi(html_));
    engine_->Render();
    if (renderNeeded_ && autoHeight_ && engine_->BitmapHeight() != height())
      resize(width(), engine_->BitmapHeight());
    renderNeeded_ = false;
  } else {
    engine_->PaintToCanvas();
  }
  engine_->SetCanvas(nullptr, QPoint(0, 0));
}

void TQzHtmlLabel2::paintEvent(QPaintEvent* event) {
  Synchronise();
  if (!html_.isEmpty() && !text().isEmpty()) setText(QString());
  QLabel::paintEvent(event);
  QPainter painter(this);
  PaintHtml(painter);
}

void TQzHtmlLabel2::PaintNow() {
  const QSize size = this->size();
  if (size.isEmpty()) {
    // Nothing to show, but the engine still renders (AutoHeight may grow it).
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    Synchronise();
    QPainter painter(&scratch);
    PaintHtml(painter);
    return;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  render(&image);
}

void TQzHtmlLabel2::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  engine_->HandleMouseMove(event->modifiers(), p.x(), p.y());
  event->accept();  // as a label's, mouse events do not reach the parent
}

void TQzHtmlLabel2::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  engine_->HandleMouseDown(ToButton(event->button()), event->modifiers(), p.x(), p.y());
  event->accept();
}

void TQzHtmlLabel2::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool click = event->button() == Qt::LeftButton && leftPressed_ && rect().contains(p);
  if (event->button() == Qt::LeftButton) leftPressed_ = false;
  if (click) emit clicked();
  engine_->HandleMouseUp(ToButton(event->button()), event->modifiers(), p.x(), p.y());
  event->accept();
}

}  // namespace zodi::html
