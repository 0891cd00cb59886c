// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfGradientPainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zodi {

namespace {

QTransform ToQt(const swf::Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// The device rectangle worth painting: the path's bounds within the device
// and the clip.
QRect PaintArea(QPainter& p, const QPainterPath& devicePath) {
  QRect area = devicePath.boundingRect().toAlignedRect();
  if (const QPaintDevice* d = p.device()) area &= QRect(0, 0, d->width(), d->height());
  if (p.hasClipping()) area &= p.clipBoundingRect().toAlignedRect();
  return area;
}

}  // namespace

PixelRamp ToPixelRamp(const swf::FineRamp& ramp, const swf::ColorTransform& c) {
  PixelRamp out(ramp.size());
  const bool identity = c.IsIdentity();
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    const swf::Rgba v = identity ? ramp[i] : c.Apply(ramp[i]);
    out[i] = qPremultiply(qRgba(v.r, v.g, v.b, v.a));
  }
  return out;
}

bool RampOpaque(const swf::Ramp& ramp, const swf::ColorTransform& c) {
  for (const auto& v : ramp)
    if ((c.IsIdentity() ? v : c.Apply(v)).a != 255) return false;
  return true;
}

void FillGradient(QPainter& p, const QPainterPath& path, const swf::FillStyle& fill, const PixelRamp& ramp) {
  const QTransform toDevice = ToQt(fill.matrix) * p.transform();
  bool invertible = false;
  const QTransform back = toDevice.inverted(&invertible);
  if (!invertible) return;
  const QTransform logical = p.transform();
  p.setTransform(QTransform());
  const QPainterPath devicePath = logical.map(path);
  const QRect area = PaintArea(p, devicePath);
  if (area.isEmpty()) {
    p.setTransform(logical);
    return;
  }
  QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (ramp.size() != static_cast<std::size_t>(swf::kFineRampSize)) return;
  const PixelRamp& fine = ramp;
  const int spread = fill.spread;
  const bool radial = fill.kind == swf::FillKind::Radial || (fill.kind == swf::FillKind::Focal && fill.focal == 0);
  for (int y = 0; y < area.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double py = area.y() + y + 0.5;
    // The gradient point of the row's first pixel centre and its step per pixel.
    double gx = back.m11() * (area.x() + 0.5) + back.m21() * py + back.dx();
    double gy = back.m12() * (area.x() + 0.5) + back.m22() * py + back.dy();
    const double sx = back.m11(), sy = back.m12();
    const int n = area.width();
    if (fill.kind == swf::FillKind::Linear) {
      const double from = (gx + 16384.0) / 32768.0, step = sx / 32768.0;
      for (int x = 0; x < n; ++x) row[x] = fine[static_cast<std::size_t>(swf::FineRampIndex(from + x * step, spread))];
    } else if (radial) {
      for (int x = 0; x < n; ++x, gx += sx, gy += sy)
        row[x] = fine[static_cast<std::size_t>(swf::FineRampIndex(std::sqrt(gx * gx + gy * gy) / 16384.0, spread))];
    } else {
      for (int x = 0; x < n; ++x, gx += sx, gy += sy)
        row[x] = fine[static_cast<std::size_t>(
            swf::FineRampIndex(swf::GradientPosition(fill.kind, fill.focal, gx, gy), spread))];
    }
  }
  QBrush brush(img);
  brush.setTransform(QTransform::fromTranslate(area.x(), area.y()));
  p.fillPath(devicePath, brush);
  p.setTransform(logical);
}

}  // namespace zodi
