// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TQzHtmlLabel2: the label through which the system shows
// mini-HTML. It owns one engine, passes its size, colour and markup to it,
// routes its mouse events to it and renders again only when something
// changed (otherwise a paint only copies the engine's bitmap).
#include <QLabel>
#include <QString>
#include <functional>
#include <memory>

#include "minihtml/MiniHtml.h"

namespace zodi::html {

class TQzHtmlLabel2;

// Holder of the markup for property editors: a text, the label that owns it
// and the callback by which an editor hands a new markup back to the label.
class TQzHtmlRec {
 public:
  QString text;
  TQzHtmlLabel2* owner = nullptr;
  std::function<void(const QString&)> onChange;
  // Hands the holder's text back to the label (through onChange).
  void Apply() const {
    if (onChange) onChange(text);
  }
};

class TQzHtmlLabel2 : public QLabel {
  Q_OBJECT

 public:
  explicit TQzHtmlLabel2(QWidget* parent = nullptr);
  ~TQzHtmlLabel2() override;

  // The markup shown. Setting it (even to the same text) requests a render.
  QString Html() const { return html_; }
  void SetHtml(const QString& html);
  // The text of mark-up as a screen reader gets it: no tags, entities
  // decoded, white space folded.
  static QString AccessibleText(const QString& html);
  // The holder: reading copies Html into it; writing sets Html from its text.
  const TQzHtmlRec& HtmlEditor();
  void SetHtmlEditor(const TQzHtmlRec& holder);
  // The markup with every tag removed and CR LF pairs replaced by " - ".
  QString Text() const;
  static QString StripTags(const QString& html);

  // Events, forwarded to the engine. Setting OnDynamicUpdate replaces the
  // label's own handler (which only marks the content as dynamic).
  const TDynamicUpdateEvent& OnDynamicUpdate() const { return engine_->Events().OnDynamicUpdate; }
  void SetOnDynamicUpdate(TDynamicUpdateEvent e) { engine_->Events().OnDynamicUpdate = std::move(e); }
  const TLinkClickedEvent& OnLinkClicked() const { return engine_->Events().OnLinkClicked; }
  void SetOnLinkClicked(TLinkClickedEvent e) { engine_->Events().OnLinkClicked = std::move(e); }
  const TFormElementClickedEvent& OnFormElementClicked() const {
    return engine_->Events().OnFormElementClicked;
  }
  void SetOnFormElementClicked(TFormElementClickedEvent e) {
    engine_->Events().OnFormElementClicked = std::move(e);
  }
  const TUserDefinedUpdateEvent& OnUserDefinedUpdate() const {
    return engine_->Events().OnUserDefinedUpdate;
  }
  void SetOnUserDefinedUpdate(TUserDefinedUpdateEvent e) {
    engine_->Events().OnUserDefinedUpdate = std::move(e);
  }
  const TUserDefinedDrawEvent& OnUserDefinedDraw() const { return engine_->Events().OnUserDefinedDraw; }
  void SetOnUserDefinedDraw(TUserDefinedDrawEvent e) { engine_->Events().OnUserDefinedDraw = std::move(e); }

  bool AutoHeight() const { return autoHeight_; }
  void SetAutoHeight(bool on) { autoHeight_ = on; }
  std::uint8_t BorderWidth() const { return engine_->BorderWidth(); }
  void SetBorderWidth(std::uint8_t w);
  TColor BorderColor() const { return engine_->BorderColor(); }
  void SetBorderColor(TColor c);

  // The label's colour (the palette's window colour, the parent's unless
  // set): the engine's background. A transparent label does not fill it.
  QColor Color() const;
  void SetColor(const QColor& c);
  bool Transparent() const { return !autoFillBackground(); }
  void SetTransparent(bool transparent) { setAutoFillBackground(!transparent); }

  TQzMiniHtml2& Engine() { return *engine_; }
  const TQzMiniHtml2& Engine() const { return *engine_; }
  bool RenderNeeded() const { return renderNeeded_; }
  bool DynamicContent() const { return dynamicContent_; }

  // Paints the label once into an offscreen picture, at once: works also
  // while the label is hidden; AutoHeight applies.
  void PaintNow();

 signals:
  // A left click (press and release on the label).
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Synchronise();
  void PaintHtml(QPainter& painter);

  std::unique_ptr<TQzMiniHtml2> engine_;
  QString html_;
  TQzHtmlRec holder_;
  bool autoHeight_ = false;
  bool renderNeeded_ = true;
  bool dynamicContent_ = false;
  bool leftPressed_ = false;
};

}  // namespace zodi::html

namespace zodi {
using html::TQzHtmlLabel2;
using html::TQzHtmlRec;
}  // namespace zodi
