// SPDX-License-Identifier: GPL-3.0-or-later
#include "texturepanel/TexturePanel.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <exception>

#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "texturepanel/Shape.h"

namespace zodi {

namespace {

// The class name that the form gives a control.
QString FormClassName(const QWidget* w) {
  const QMetaObject* m = w->metaObject();
  if (m == &TEZTexturePanel::staticMetaObject) return QStringLiteral("TEZTexturePanel");
  if (m == &TShape::staticMetaObject) return QStringLiteral("TShape");
  if (m == &QLabel::staticMetaObject) return QStringLiteral("TLabel");
  if (qobject_cast<const QMenuBar*>(w)) return QStringLiteral("TMainMenu");
  if (qobject_cast<const QMenu*>(w)) return QStringLiteral("TMenu");
  if (qobject_cast<const QSplitter*>(w) || qobject_cast<const QSplitterHandle*>(w))
    return QStringLiteral("TSplitter");
  return QString::fromLatin1(m->className());
}

AnsiString ClassKindOf(const QWidget* w, const QString& className) {
  if (className == QLatin1String("TEZTexturePanel")) return "VOVoz";
  static const char* const kNone[] = {"TMenuItem", "TMenu", "TMainMenu", "TSplitter", "TBevel"};
  for (const char* n : kNone)
    if (className == QLatin1String(n)) return "None";
  if (qobject_cast<const TShape*>(w)) return "Shape";
  if (qobject_cast<const QLabel*>(w)) return "Label";
  return "Window";
}

// The stored shade kind that a control of this class may take.
std::uint8_t LimitShadeKind(std::uint8_t kind, const QString& className) {
  if (className == QLatin1String("TEZTexturePanel") || className == QLatin1String("TShape"))
    return kind == 2 ? 0 : kind;
  if (className == QLatin1String("TLabel")) return kind == 3 ? 0 : kind;
  return kind <= 1 ? kind : 0;
}

// Renders what the widget w shows inside area (w's coordinates) at the place
// where w's origin lands (offset, image coordinates), leaving out the widget
// excluded and everything on it. Children are drawn in stacking order, as the
// screen shows them.
void RenderWithout(QPainter& painter, QWidget* w, QPoint offset, QRect area,
                   const QWidget* excluded) {
  area &= w->rect();
  if (area.isEmpty()) return;
  // Only a window fills its background by itself; other widgets show their
  // background only when they fill it.
  w->render(&painter, offset + area.topLeft(), QRegion(area),
            w->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || c == excluded || c->isWindow() || c->isHidden()) continue;
    const QRect childArea = area.translated(-c->pos()) & c->rect();
    if (childArea.isEmpty()) continue;
    if (c->isAncestorOf(excluded)) {
      RenderWithout(painter, c, offset + c->pos(), childArea, excluded);
      continue;
    }
    c->render(&painter, offset + c->pos() + childArea.topLeft(), QRegion(childArea),
              QWidget::DrawChildren);
  }
}

// Set while a blend panel renders what lies under it. Other panels painted
// into that snapshot show the picture they already have (or nothing yet) and
// start no render of their own: each renders at its own paint, after the
// panels below it, so stacked blend panels tint each other in order.
int captureDepth = 0;

}  // namespace

TEZTexturePanel::TEZTexturePanel(QWidget* parent) : QWidget(parent) {
  // The panel paints every pixel itself: no background erasing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  resize(228, 100);
  settings_ = std::make_unique<TEZTextureSettings>(width() / 2, height() / 2);
  settings_->OnChange = [this](TEZTextureSettings*) { SettingsChanged(); };
  // An empty list in the older form.
  shades_.WriteInt32(0);
  // The caption follows the component's name while it equals it.
  connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
    if (caption_ == lastName_) SetCaption(name);
    lastName_ = name;
  });
}

TEZTexturePanel::~TEZTexturePanel() = default;

QObject* TEZTexturePanel::Owner() const {
  if (owner_) return owner_.data();
  return window();
}

void TEZTexturePanel::SetOwner(QObject* owner) { owner_ = owner; }

void TEZTexturePanel::SetShadeobjects(const MemoryStream* stream) {
  if (!designing_) return;
  shades_ = stream ? MemoryStream(stream->Data()) : MemoryStream();
}

void TEZTexturePanel::LoadShadeData(MemoryStream& form) {
  MemoryStream loaded(ReadShadeData(form));
  ReadShadeObjects(loaded);  // throws on a damaged stream
  shades_ = std::move(loaded);
}

void TEZTexturePanel::SaveShadeData(MemoryStream& form) const {
  WriteShadeData(form, shades_.Data());
}

void TEZTexturePanel::RenderAndUpdate() {
  Render();
  update();
}

void TEZTexturePanel::SetBevelInner(TBevelCut v) {
  bevelInner_ = v;
  RenderAndUpdate();
}

void TEZTexturePanel::SetBevelOuter(TBevelCut v) {
  bevelOuter_ = v;
  RenderAndUpdate();
}

void TEZTexturePanel::SetBevelWidth(int v) {
  bevelWidth_ = std::max(1, v);
  RenderAndUpdate();
}

void TEZTexturePanel::SetCaption(const QString& v) {
  caption_ = v;
  RenderAndUpdate();
}

void TEZTexturePanel::SetColor(TColor v) {
  color_ = v;
  RenderAndUpdate();
}

void TEZTexturePanel::SetCtl3D(bool v) {
  ctl3D_ = v;
  RenderAndUpdate();
}

void TEZTexturePanel::SetFontColor(TColor v) {
  fontColor_ = v;
  RenderAndUpdate();
}

std::vector<QWidget*> TEZTexturePanel::Components() const {
  std::vector<QWidget*> out;
  QObject* owner = Owner();
  if (!owner) return out;
  const QList<QWidget*> all = owner->findChildren<QWidget*>();
  out.assign(all.begin(), all.end());
  return out;
}

QWidget* TEZTexturePanel::FindComponent(const AnsiString& name) const {
  if (name.empty()) return nullptr;
  const QString wanted = AnsiToQ(name);
  for (QWidget* w : Components())
    if (w->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return w;
  return nullptr;
}

void TEZTexturePanel::SettingsChanged() {
  const TTextureType type = settings_->TextureType();
  capturePending_ =
      type == TTextureType::ttBlend && settings_->PreviousTextureType != TTextureType::ttBlend;
  settings_->PreviousTextureType = type;
  if (firstPaint_ || settings_->HoldChanges) return;
  RenderAndUpdate();
}

bool TEZTexturePanel::CollectShadeObjects() {
  TShadeObjects stored;
  try {
    stored = ReadShadeObjects(shades_);
  } catch (const EStreamError&) {
    // A damaged stream counts as an empty list; it is rewritten below.
  }
  settings_->ShadeObjectList = stored;

  struct Fresh {
    QWidget* control;
    QString className;
  };
  TShadeObjects fresh;
  std::vector<Fresh> controls;
  for (QWidget* w : Components()) {
    if (w->parentWidget() != this) continue;
    TShadeObject o;
    o.Name = QToAnsi(w->objectName());
    o.ShadeKind = 0;
    o.Visible = w->isHidden() ? 0 : 1;
    o.Left = w->x();
    o.Top = w->y();
    o.Width = w->width();
    o.Height = w->height();
    const QString className = FormClassName(w);
    o.ClassKind = ClassKindOf(w, className);
    fresh.push_back(std::move(o));
    controls.push_back({w, className});
  }

  bool changed = stored.size() != fresh.size();
  for (const TShadeObject& s : stored) {
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      TShadeObject& f = fresh[i];
      if (f.Name != s.Name) continue;
      f.ShadeKind = LimitShadeKind(s.ShadeKind, controls[i].className);
      if (s.ShadeKind != 0 && (s.Visible != f.Visible || s.Left != f.Left || s.Top != f.Top ||
                               s.Width != f.Width || s.Height != f.Height))
        changed = true;
    }
  }
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    auto* panel = qobject_cast<TEZTexturePanel*>(controls[i].control);
    if (panel && panel->Settings().TextureType() == TTextureType::ttBlend) fresh[i].ShadeKind = 0;
  }
  WriteShadeObjects(shades_, fresh);
  settings_->ShadeObjectList = ReadShadeObjects(shades_);
  return changed;
}

void TEZTexturePanel::Render() {
  // Nothing before the first paint; no second render while one runs (a blend
  // panel's capture may paint other panels, which may capture this one).
  if (paintCount_ < 1 || rendering_) return;
  rendering_ = true;
  try {
    RenderNow();
  } catch (const std::exception&) {
    // A picture too large to hold: the panel keeps what it has.
  }
  rendering_ = false;
}

void TEZTexturePanel::RenderNow() {
  TEZTextureSettings& s = *settings_;
  const int w = width(), h = height();
  if (panelPicture_.Width() != w || panelPicture_.Height() != h) panelPicture_.SetSize(w, h);
  s.ApplyShape();

  if (s.Texture().Empty() && s.TextureType() != TTextureType::ttGradient &&
      s.TextureType() != TTextureType::ttBlend)
    s.StoreTextureType(TTextureType::ttNone);
  const TTextureType type = s.TextureType();

  if (type != TTextureType::ttNone && type != TTextureType::ttGradient) {
    const Bitmap& texture = s.Texture();
    if (s.TextureScale() == 1.0) {
      textureCache_ = texture;
    } else {
      try {
        textureCache_.SetSize(static_cast<int>(texture.Width() * s.TextureScale()),
                              static_cast<int>(texture.Height() * s.TextureScale()));
      } catch (const EImageError&) {
        textureCache_.Clear();
      }
      if (s.TextureSmooth())
        ResampleBilinear(texture, textureCache_);
      else
        StretchBitmap(texture, textureCache_);
    }
  }

  switch (type) {
    case TTextureType::ttNone:
      FillRect(panelPicture_, 0, 0, w, h, SysColorToRGB(color_));
      break;
    case TTextureType::ttCenter:
      FillRect(panelPicture_, 0, 0, w, h, SysColorToRGB(color_));
      DrawBitmap(panelPicture_, textureCache_, (w - textureCache_.Width()) / 2,
                 (h - textureCache_.Height()) / 2);
      break;
    case TTextureType::ttTile:
      TileBitmap(panelPicture_, textureCache_);
      break;
    case TTextureType::ttStrech:
      if (s.TextureSmooth())
        ResampleBilinear(s.Texture(), panelPicture_);
      else
        StretchBitmap(s.Texture(), panelPicture_);
      break;
    case TTextureType::ttGradient:
      FillGradient(panelPicture_, s.GradientType(), SysColorToRGB(s.GradientColor1()),
                   SysColorToRGB(s.GradientColor2()), s.GradientX0(), s.GradientY0());
      break;
    case TTextureType::ttBlend:
      if (designing_) {
        FillRect(panelPicture_, 0, 0, w, h, SysColorToRGB(clBtnFace));
        if (!panelPicture_.Empty()) {
          QImage view = BitmapPaintView(panelPicture_);
          QPainter p(&view);
          p.fillRect(QRect(0, 0, w, h),
                     QBrush(ToQColor(s.AlphaBlendColor() & 0xFFFFFFu), Qt::DiagCrossPattern));
        }
      } else {
        CaptureAndBlend();
      }
      break;
  }

  DrawCaption();
  if (ctl3D_)
    DrawBevels();
  else
    FrameRect(panelPicture_, 0, 0, w, h, SysColorToRGB(s.BorderColor()));
  if (s.Sizeable()) DrawSizeGrip();
  if (s.ShadeShow()) DrawShadows();
}

void TEZTexturePanel::CaptureAndBlend() {
  capturePending_ = false;
  const Bitmap captured = CaptureBelow();
  AlphaBlendBitmap(captured, panelPicture_, settings_->AlphaBlendColor() & 0xFFFFFFu,
                   settings_->AlphaBlend());
}

Bitmap TEZTexturePanel::CaptureBelow() const {
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QWidget* top = window();
  if (top != this && !image.isNull()) {
    ++captureDepth;
    struct Leave {
      ~Leave() { --captureDepth; }
    } leave;
    QPainter painter(&image);
    const QPoint origin = mapTo(top, QPoint(0, 0));
    RenderWithout(painter, top, -origin, QRect(origin, size()), this);
  }
  return ImageToBitmap(image);
}

void TEZTexturePanel::DrawCaption() {
  if (caption_.isEmpty() || panelPicture_.Empty()) return;
  QImage view = BitmapPaintView(panelPicture_);
  QPainter p(&view);
  p.setFont(font());
  p.setPen(ToQColor(SysColorToRGB(fontColor_) & 0xFFFFFFu));
  const QFontMetrics fm(font());
  const int x = (width() - fm.horizontalAdvance(caption_)) / 2;
  const int y = (height() - fm.height()) / 2;
  p.drawText(QPoint(x, y + fm.ascent()), caption_);
}

void TEZTexturePanel::DrawBevels() {
  if (bevelOuter_ == TBevelCut::bvNone) return;
  const TColor highlight = SysColorToRGB(clBtnHighlight);
  const TColor shadow = SysColorToRGB(clBtnShadow);
  const auto frame = [&](TBevelCut cut, int inset) {
    const bool lowered = cut == TBevelCut::bvLowered;
    Frame3D(panelPicture_, inset, inset, width() - inset, height() - inset,
            lowered ? shadow : highlight, lowered ? highlight : shadow, bevelWidth_);
  };
  if (bevelInner_ == TBevelCut::bvNone)
    frame(bevelOuter_, 0);
  else
    frame(bevelInner_, bevelWidth_);
}

void TEZTexturePanel::DrawSizeGrip() {
  const int w = width(), h = height();
  FillRect(panelPicture_, w - kGripSize, h - kGripSize, w, h, SysColorToRGB(clBtnFace));
  if (ctl3D_)
    Frame3D(panelPicture_, w - kGripSize, h - kGripSize, w, h, SysColorToRGB(clBtnHighlight),
            SysColorToRGB(clBtnShadow), 1);
  else
    FrameRect(panelPicture_, w - kGripSize, h - kGripSize, w, h,
              SysColorToRGB(settings_->BorderColor()));
}

void TEZTexturePanel::DrawShadows() {
  const TEZTextureSettings& s = *settings_;
  const int d = s.ShadeDiffusion();
  const ShadePoint offset = ShadeOffset(s.ShadeAngle(), s.ShadeHeight());
  const TColor shade = SysColorToRGB(s.ShadeColor());
  for (const TShadeObject& o : s.ShadeObjectList) {
    if (o.Visible != 1) continue;
    QWidget* control = FindComponent(o.Name);
    if (!control) continue;
    const QRect b = control->geometry();
    switch (o.ShadeKind) {
      case 1:
        DrawBoxShadow(panelPicture_, b.x(), b.y(), b.width(), b.height(), offset, d, shade);
        break;
      case 2:
        DrawTextShadow(control, b, d, offset, shade);
        break;
      case 3:
        DrawShapeShadow(control, b, d, offset, shade);
        break;
      default:
        break;
    }
  }
}

void TEZTexturePanel::BlendMask(Bitmap& mask, const QRect& bounds, int d, ShadePoint offset,
                                TColor shade) {
  GBlur(mask, settings_->ShadeDiffusion());
  BlendShadowMask(panelPicture_, bounds.x(), bounds.y(), mask, offset, d, shade);
}

void TEZTexturePanel::DrawTextShadow(QWidget* control, const QRect& b, int d, ShadePoint offset,
                                     TColor shade) {
  auto* label = qobject_cast<QLabel*>(control);
  if (!label || label->autoFillBackground()) {
    DrawBoxShadow(panelPicture_, b.x(), b.y(), b.width(), b.height(), offset, d, shade);
    return;
  }
  QImage image(b.width() + 4 * d, b.height() + 4 * d, QImage::Format_RGB32);
  if (image.isNull()) return;
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setFont(label->font());
    p.setPen(Qt::black);
    if (label->wordWrap())
      p.drawText(QRect(2 * d, 2 * d, b.width(), b.height() + 2 * d),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
    else
      p.drawText(QPoint(2 * d, 2 * d + QFontMetrics(label->font()).ascent()), label->text());
  }
  Bitmap mask = ImageToBitmap(image);
  BlendMask(mask, b, d, offset, shade);
}

void TEZTexturePanel::DrawShapeShadow(QWidget* control, const QRect& b, int d, ShadePoint offset,
                                      TColor shade) {
  if (auto* panel = qobject_cast<TEZTexturePanel*>(control)) {
    if (panel->Settings().TextureType() == TTextureType::ttBlend) return;
    if (panel->Settings().Shape().Empty()) {
      DrawBoxShadow(panelPicture_, b.x(), b.y(), b.width(), b.height(), offset, d, shade);
      return;
    }
    Bitmap mask = ShapeShadowMask(panel->Settings().Shape(), b.width(), b.height(), d);
    BlendMask(mask, b, d, offset, shade);
    return;
  }
  auto* shape = qobject_cast<TShape*>(control);
  if (!shape) return;
  if (shape->Shape() == TShapeType::stRectangle && shape->Brush().style() == Qt::SolidPattern) {
    DrawBoxShadow(panelPicture_, b.x(), b.y(), b.width(), b.height(), offset, d, shade);
    return;
  }
  QImage image(b.width() + 4 * d, b.height() + 4 * d, QImage::Format_RGB32);
  if (image.isNull()) return;
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QPen pen = shape->Pen();
    pen.setColor(Qt::black);
    p.setPen(pen);
    p.setBrush(QBrush(Qt::black, shape->Brush().style()));
    TShape::PaintShape(p, shape->Shape(), QRect(2 * d, 2 * d, b.width(), b.height()));
  }
  Bitmap mask = ImageToBitmap(image);
  BlendMask(mask, b, d, offset, shade);
}

void TEZTexturePanel::paintEvent(QPaintEvent*) {
  if (captureDepth > 0) {
    if (!firstPaint_ && !panelPicture_.Empty()) {
      QPainter p(this);
      p.drawImage(0, 0, BitmapView(panelPicture_));
    }
    return;
  }
  ++paintCount_;
  if (settings_->WindowHandle != this) {
    settings_->WindowHandle = this;
    settings_->ApplyShape();
  }
  if (!rendering_ && (firstPaint_ || CollectShadeObjects())) {
    update();  // one more paint follows
    CollectShadeObjects();
    Render();
  }
  firstPaint_ = false;
  // The picture is shown at once (the follow-up paint shows it again).
  if (panelPicture_.Empty()) return;
  QPainter p(this);
  p.drawImage(0, 0, BitmapView(panelPicture_));
}

void TEZTexturePanel::resizeEvent(QResizeEvent*) {
  if (sizing_) return;
  RenderAndUpdate();
}

void TEZTexturePanel::FireMouse(const MouseEvent& event, Qt::MouseButton button,
                                Qt::KeyboardModifiers shift, int x, int y) {
  if (event) event(this, button, shift, x, y);
}

void TEZTexturePanel::mousePressEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  const TEZTextureSettings& s = *settings_;
  const bool onGrip = pt.x() >= width() - kGripSize && pt.y() >= height() - kGripSize;
  pressButton_ = e->button();
  pressModifiers_ = e->modifiers();
  pressPoint_ = pt;
  if (!s.Moveable() || (s.Sizeable() && onGrip)) {
    if (s.Sizeable() && onGrip) {
      sizing_ = true;
      sizeStart_ = pt;
    }
    clickPending_ = e->button() == Qt::LeftButton;
    FireMouse(OnMouseDown, e->button(), e->modifiers(), pt.x(), pt.y());
    return;
  }
  // Dragging: the panel follows the pointer until the button is released.
  clickPending_ = false;
  dragging_ = true;
  dragStartGlobal_ = e->globalPosition().toPoint();
  dragStartPos_ = pos();
}

void TEZTexturePanel::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  move(dragStartPos_ + (e->globalPosition().toPoint() - dragStartGlobal_));
}

void TEZTexturePanel::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (dragging_) {
    if (e->button() != pressButton_) return;
    dragging_ = false;
    FireMouse(OnMouseDown, pressButton_, pressModifiers_, pressPoint_.x(), pressPoint_.y());
    SettingsChanged();
    // A moved blend panel changes what lies under the other blend panels.
    if (settings_->TextureType() == TTextureType::ttBlend) {
      for (QWidget* w : Components()) {
        auto* panel = qobject_cast<TEZTexturePanel*>(w);
        if (panel && panel->Settings().TextureType() == TTextureType::ttBlend) panel->Render();
      }
    }
    // The drag consumed the release.
    FireMouse(OnMouseUp, pressButton_, pressModifiers_, pressPoint_.x(), pressPoint_.y());
    return;
  }
  if (settings_->Sizeable() && sizing_) {
    const int newWidth = pt.x() + width() - sizeStart_.x();
    const int newHeight = pt.y() + height() - sizeStart_.y();
    if (newWidth > 0) resize(newWidth, height());
    if (newHeight > 0) resize(width(), newHeight);
    sizing_ = false;
    if (parentWidget()) parentWidget()->repaint();
    SettingsChanged();
  }
  if (clickPending_ && e->button() == Qt::LeftButton) {
    clickPending_ = false;
    if (rect().contains(pt) && OnClick) OnClick(this);
  }
  FireMouse(OnMouseUp, e->button(), e->modifiers(), pt.x(), pt.y());
}

}  // namespace zodi
