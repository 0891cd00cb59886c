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

// The ramp blended between its entries (premultiplied channels), one value
// per fine step at the step's middle: the middle of fine step k past the
// middle of entry i lies (2k + 1) / (2 kFineSteps) of the way to entry
// i + 1. Before the first entry's middle and after the last's the ends hold.
std::vector<QRgb> FineRamp(const PixelRamp& ramp, const std::array<bool, swf::kRampSize>& steps) {
  constexpr int kHalf = swf::kFineSteps / 2, kParts = 2 * swf::kFineSteps;
  std::vector<QRgb> fine(static_cast<std::size_t>(swf::kFineRampSize));
  QRgb* out = fine.data();
  std::fill(out, out + kHalf, ramp.front());
  out += kHalf;
  for (int i = 0; i + 1 < swf::kRampSize; ++i) {
    const QRgb a = ramp[static_cast<std::size_t>(i)], b = ramp[static_cast<std::size_t>(i + 1)];
    if (a == b || steps[static_cast<std::size_t>(i)]) {
      std::fill(out, out + kHalf, a);
      std::fill(out + kHalf, out + swf::kFineSteps, b);
    } else {
      for (int k = 0; k < swf::kFineSteps; ++k) {
        const int m = 2 * k + 1, n = kParts - m;
        auto mix = [m, n](int x, int y) { return (x * n + y * m + kParts / 2) / kParts; };
        out[k] = qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                       mix(qAlpha(a), qAlpha(b)));
      }
    }
    out += swf::kFineSteps;
  }
  std::fill(out, fine.data() + fine.size(), ramp.back());
  return fine;
}

}  // namespace

PixelRamp ToPixelRamp(const swf::Ramp& ramp, const swf::ColorTransform& c) {
  PixelRamp out;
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
  const std::vector<QRgb> fine = FineRamp(ramp, swf::RampSteps(fill.stops));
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
