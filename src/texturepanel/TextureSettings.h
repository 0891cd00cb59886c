// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of a texture panel: background kind, gradient, texture, blend,
// shadows and shape. Every setter stores the value and then fires OnChange
// (also when a range check refused the value); the panel renders on it.
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "base/Bitmap.h"
#include "texturepanel/ShadeStream.h"
#include "texturepanel/TexturePixels.h"

namespace zodi {

enum class TTextureType { ttNone, ttCenter, ttTile, ttStrech, ttGradient, ttBlend };

class TEZTextureSettings {
 public:
  using NotifyEvent = std::function<void(TEZTextureSettings* sender)>;

  // The gradient centre starts at (gradientX0, gradientY0): the panel's
  // centre when it is created.
  TEZTextureSettings(int gradientX0, int gradientY0);
  TEZTextureSettings(const TEZTextureSettings&) = delete;
  TEZTextureSettings& operator=(const TEZTextureSettings&) = delete;
  ~TEZTextureSettings();

  TColor AlphaBlendColor() const { return alphaBlendColor_; }
  void SetAlphaBlendColor(TColor v);
  std::uint8_t AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(std::uint8_t v);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v);
  // A plain field: no change notification.
  bool Moveable() const { return moveable_; }
  void SetMoveable(bool v) { moveable_ = v; }
  bool Sizeable() const { return sizeable_; }
  void SetSizeable(bool v);
  TColor GradientColor1() const { return gradientColor1_; }
  void SetGradientColor1(TColor v);
  TColor GradientColor2() const { return gradientColor2_; }
  void SetGradientColor2(TColor v);
  TGradType GradientType() const { return gradientType_; }
  void SetGradientType(TGradType v);
  int GradientX0() const { return gradientX0_; }
  void SetGradientX0(int v);
  int GradientY0() const { return gradientY0_; }
  void SetGradientY0(int v);
  const Bitmap& Texture() const { return texture_; }
  void SetTexture(const Bitmap& v);
  TTextureType TextureType() const { return textureType_; }
  // Setting ttBlend also turns ShadeShow off.
  void SetTextureType(TTextureType v);
  double TextureScale() const { return textureScale_; }
  // Clamped to 0.2 .. 5.0.
  void SetTextureScale(double v);
  bool TextureSmooth() const { return textureSmooth_; }
  void SetTextureSmooth(bool v);
  // 0..359; other values leave the old one.
  int ShadeAngle() const { return shadeAngle_; }
  void SetShadeAngle(int v);
  TColor ShadeColor() const { return shadeColor_; }
  void SetShadeColor(TColor v);
  // 0..9; other values leave the old one.
  int ShadeDiffusion() const { return shadeDiffusion_; }
  void SetShadeDiffusion(int v);
  // 0..99; other values leave the old one.
  int ShadeHeight() const { return shadeHeight_; }
  void SetShadeHeight(int v);
  // Always false while the texture type is ttBlend.
  bool ShadeShow() const { return shadeShow_; }
  void SetShadeShow(bool v);
  const Bitmap& Shape() const { return shape_; }
  // Copies the picture and applies it as the window's outline.
  void SetShape(const Bitmap& v);

  NotifyEvent OnChange;

  // Makes the panel window's outline from Shape: the picture's rectangle
  // without the runs of its top-left pixel's colour; an empty Shape gives the
  // plain rectangle back.
  void ApplyShape();
  // Stores a texture type without notification (the panel turns texture
  // kinds without a texture into ttNone).
  void StoreTextureType(TTextureType v) { textureType_ = v; }

  TShadeObjects ShadeObjectList;
  TTextureType PreviousTextureType = TTextureType::ttNone;
  // While set, setting changes do not render the panel.
  bool HoldChanges = false;
  QRegion WindowRegion;
  QPointer<QWidget> WindowHandle;

 private:
  void Changed();

  TColor alphaBlendColor_ = 0;
  std::uint8_t alphaBlend_ = 128;
  TColor borderColor_ = clWindowFrame;
  bool moveable_ = false;
  bool sizeable_ = false;
  TColor gradientColor1_ = 8421504;
  TColor gradientColor2_ = clBtnFace;
  TGradType gradientType_ = TGradType::gtTopBottom;
  int gradientX0_;
  int gradientY0_;
  Bitmap texture_;
  TTextureType textureType_ = TTextureType::ttGradient;
  double textureScale_ = 1.0;
  bool textureSmooth_ = false;
  int shadeAngle_ = 315;
  TColor shadeColor_ = 0;
  int shadeDiffusion_ = 3;
  int shadeHeight_ = 5;
  bool shadeShow_ = true;
  Bitmap shape_;
};

}  // namespace zodi
