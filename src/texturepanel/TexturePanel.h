// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TEZTexturePanel: a panel that paints its whole surface off screen, into
// PanelPicture, and shows that picture on every paint. The background is a
// colour, a texture (centred, tiled or stretched), a gradient or a blend of
// what lies under the panel with a colour; caption, bevels or a border, a size
// grip and the soft shadows of the controls placed on it come on top. The
// panel can take the outline of a picture and be dragged and resized with the
// mouse.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/Bitmap.h"
#include "base/MemoryStream.h"
#include "texturepanel/TextureSettings.h"
#include "texturepanel/ShadeStream.h"
#include "texturepanel/TexturePixels.h"

namespace zodi {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TEZTexturePanel : public QWidget {
  Q_OBJECT

 public:
  using MouseEvent = std::function<void(TEZTexturePanel* sender, Qt::MouseButton button,
                                        Qt::KeyboardModifiers shift, int x, int y)>;
  using NotifyEvent = std::function<void(TEZTexturePanel* sender)>;

  // 228 x 100, raised outer bevel, 3D frame, button-face colour, the
  // component's name as caption, a default gradient.
  explicit TEZTexturePanel(QWidget* parent = nullptr);
  ~TEZTexturePanel() override;

  // The component that the panel's controls and shade names are looked up in.
  // Unless set, the panel's window (the form).
  QObject* Owner() const;
  void SetOwner(QObject* owner);
  // The form is being designed: the shade stream can be assigned and a blend
  // panel shows a hatch instead of a snapshot.
  bool Designing() const { return designing_; }
  void SetDesigning(bool v) { designing_ = v; }

  TEZTextureSettings& Settings() { return *settings_; }
  const TEZTextureSettings& Settings() const { return *settings_; }

  // The shade stream. Assigning is accepted only while designing: the given
  // stream is copied, or the stream emptied when none is given.
  const MemoryStream& Shadeobjects() const { return shades_; }
  void SetShadeobjects(const MemoryStream* stream);
  // The stream as the form's byte-data property: a signed 32-bit count, then
  // the bytes. Loading checks the stream and throws EStreamError when it is
  // damaged; the panel then keeps its previous stream.
  void LoadShadeData(MemoryStream& form);
  void SaveShadeData(MemoryStream& form) const;

  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& v);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool v);
  // Colour of the caption text.
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor v);

  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  // A left click: press and release inside the panel (between OnMouseDown and
  // OnMouseUp, on the release). Not fired when the press dragged the panel.
  NotifyEvent OnClick;

  // Paints PanelPicture; does nothing before the first paint.
  void Render();
  // Refreshes the shade list from the controls on the panel; true when the
  // shadows must be drawn again.
  bool CollectShadeObjects();
  // The settings' change notification.
  void SettingsChanged();

  const Bitmap& PanelPicture() const { return panelPicture_; }
  const Bitmap& TextureCache() const { return textureCache_; }
  int PaintCount() const { return paintCount_; }
  bool FirstPaint() const { return firstPaint_; }
  bool Sizing() const { return sizing_; }

  // The size grip: x >= width - 8 and y >= height - 8.
  static constexpr int kGripSize = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::vector<QWidget*> Components() const;
  QWidget* FindComponent(const AnsiString& name) const;
  void RenderNow();
  void CaptureAndBlend();
  Bitmap CaptureBelow() const;
  void DrawCaption();
  void DrawBevels();
  void DrawSizeGrip();
  void DrawShadows();
  void DrawTextShadow(QWidget* control, const QRect& bounds, int d, ShadePoint offset, TColor shade);
  void DrawShapeShadow(QWidget* control, const QRect& bounds, int d, ShadePoint offset,
                       TColor shade);
  void BlendMask(Bitmap& mask, const QRect& bounds, int d, ShadePoint offset, TColor shade);
  void RenderAndUpdate();
  void FireMouse(const MouseEvent& event, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                 int x, int y);

  QPointer<QObject> owner_;
  bool designing_ = false;
  MemoryStream shades_;
  Bitmap textureCache_;
  Bitmap panelPicture_;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  int bevelWidth_ = 1;
  bool sizing_ = false;
  QPoint sizeStart_;
  bool ctl3D_ = true;
  QString caption_;
  QString lastName_;
  bool firstPaint_ = true;
  int paintCount_ = 0;
  TColor color_ = clBtnFace;
  TColor fontColor_ = clWindowText;
  std::unique_ptr<TEZTextureSettings> settings_;
  bool capturePending_ = true;

  bool rendering_ = false;
  // A press on a moveable panel drags it until the release.
  bool dragging_ = false;
  QPoint dragStartGlobal_;
  QPoint dragStartPos_;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  Qt::KeyboardModifiers pressModifiers_;
  QPoint pressPoint_;
  bool clickPending_ = false;
};

}  // namespace zodi
