// SPDX-License-Identifier: GPL-3.0-or-later
#include "texturepanel/TextureSettings.h"

#include <algorithm>

namespace zodi {

TEZTextureSettings::TEZTextureSettings(int gradientX0, int gradientY0)
    : gradientX0_(gradientX0), gradientY0_(gradientY0) {}

TEZTextureSettings::~TEZTextureSettings() = default;

void TEZTextureSettings::Changed() {
  if (OnChange) OnChange(this);
}

void TEZTextureSettings::SetAlphaBlendColor(TColor v) {
  alphaBlendColor_ = v;
  Changed();
}

void TEZTextureSettings::SetAlphaBlend(std::uint8_t v) {
  alphaBlend_ = v;
  Changed();
}

void TEZTextureSettings::SetBorderColor(TColor v) {
  borderColor_ = v;
  Changed();
}

void TEZTextureSettings::SetSizeable(bool v) {
  sizeable_ = v;
  Changed();
}

void TEZTextureSettings::SetGradientColor1(TColor v) {
  gradientColor1_ = v;
  Changed();
}

void TEZTextureSettings::SetGradientColor2(TColor v) {
  gradientColor2_ = v;
  Changed();
}

void TEZTextureSettings::SetGradientType(TGradType v) {
  gradientType_ = v;
  Changed();
}

void TEZTextureSettings::SetGradientX0(int v) {
  gradientX0_ = v;
  Changed();
}

void TEZTextureSettings::SetGradientY0(int v) {
  gradientY0_ = v;
  Changed();
}

void TEZTextureSettings::SetTexture(const Bitmap& v) {
  texture_ = v;
  Changed();
}

void TEZTextureSettings::SetTextureType(TTextureType v) {
  textureType_ = v;
  if (v == TTextureType::ttBlend) shadeShow_ = false;
  Changed();
}

void TEZTextureSettings::SetTextureScale(double v) {
  textureScale_ = std::clamp(v, 0.2, 5.0);
  Changed();
}

void TEZTextureSettings::SetTextureSmooth(bool v) {
  textureSmooth_ = v;
  Changed();
}

void TEZTextureSettings::SetShadeAngle(int v) {
  if (v >= 0 && v <= 359) shadeAngle_ = v;
  Changed();
}

void TEZTextureSettings::SetShadeColor(TColor v) {
  shadeColor_ = v;
  Changed();
}

void TEZTextureSettings::SetShadeDiffusion(int v) {
  if (v >= 0 && v <= 9) shadeDiffusion_ = v;
  Changed();
}

void TEZTextureSettings::SetShadeHeight(int v) {
  if (v >= 0 && v <= 99) shadeHeight_ = v;
  Changed();
}

void TEZTextureSettings::SetShadeShow(bool v) {
  shadeShow_ = v && textureType_ != TTextureType::ttBlend;
  Changed();
}

void TEZTextureSettings::SetShape(const Bitmap& v) {
  shape_ = v;
  ApplyShape();
  Changed();
}

void TEZTextureSettings::ApplyShape() {
  QWidget* window = WindowHandle.data();
  if (shape_.Empty()) {
    WindowRegion = QRegion();
    if (window && !window->mask().isEmpty()) window->clearMask();
    return;
  }
  const std::vector<PixelRun> runs = ShapeOpaqueRuns(shape_);
  QList<QRect> rects;
  rects.reserve(static_cast<qsizetype>(runs.size()));
  for (const PixelRun& r : runs) rects.append(QRect(r.x0, r.y, r.x1 - r.x0, 1));
  QRegion region;
  // Runs come row by row, left to right, without overlap: the banded order
  // that setRects wants.
  if (!rects.isEmpty()) region.setRects(rects.constData(), static_cast<int>(rects.size()));
  WindowRegion = region;
  if (!window) return;
  // A picture made only of its key colour leaves no part of the panel; an
  // empty mask would mean no mask at all, so a pixel outside the panel stands
  // for it.
  const QRegion mask = region.isEmpty() ? QRegion(-1, -1, 1, 1) : region;
  if (window->mask() != mask) {
    window->setMask(mask);
    window->update();
  }
}

}  // namespace zodi
