// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfEffectLayer.h"

#include <algorithm>
#include <cmath>

namespace zodi {

namespace {

using swf::BlendMode;

QPainter::CompositionMode QtMode(BlendMode mode) {
  switch (mode) {
    case BlendMode::Multiply: return QPainter::CompositionMode_Multiply;
    case BlendMode::Screen: return QPainter::CompositionMode_Screen;
    case BlendMode::Lighten: return QPainter::CompositionMode_Lighten;
    case BlendMode::Darken: return QPainter::CompositionMode_Darken;
    case BlendMode::Difference: return QPainter::CompositionMode_Difference;
    case BlendMode::Add: return QPainter::CompositionMode_Plus;
    case BlendMode::Overlay: return QPainter::CompositionMode_Overlay;
    case BlendMode::HardLight: return QPainter::CompositionMode_HardLight;
    case BlendMode::Alpha: return QPainter::CompositionMode_DestinationIn;
    case BlendMode::Erase: return QPainter::CompositionMode_DestinationOut;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

swf::PixelView View(QImage& img, QPoint at, QSize size) {
  const int stride = static_cast<int>(img.bytesPerLine() / 4);
  return {reinterpret_cast<std::uint32_t*>(img.bits()) + static_cast<std::ptrdiff_t>(at.y()) * stride + at.x(),
          size.width(), size.height(), stride};
}

}  // namespace

void SwfEffectLayer::Begin(double filterScale) {
  filterScale_ = std::isfinite(filterScale) && filterScale > 0 ? std::min(filterScale, 16.0) : 1;
  work_ = 0;
  pixels_ = 0;
  layers_ = 0;
  depth_ = 0;
}

bool SwfEffectLayer::Paint(QPainter& p, const Request& r,
                           const std::function<void(QPainter&, const QTransform&)>& paint) {
  QPaintDevice* device = p.device();
  if (!device || layers_ >= kMaxLayers) return false;
  const bool alphaLike = r.blend == BlendMode::Alpha || r.blend == BlendMode::Erase;
  // Alpha and erase cut into a layer; on the stage itself they draw nothing.
  if (alphaLike && depth_ == 0) return true;
  const QRect deviceRect(0, 0, device->width(), device->height());
  // The layer: the object grown by what its filters add, within reach of
  // the device.
  auto areaFor = [&](const swf::FilterMargins& m) {
    if (!r.bounds.isValid() || !std::isfinite(r.bounds.width()) || !std::isfinite(r.bounds.height())) return QRect();
    const QRectF clamped = r.bounds.intersected(QRectF(deviceRect).adjusted(-1e6, -1e6, 1e6, 1e6));
    QRect a = clamped.toAlignedRect().adjusted(-m.left - 1, -m.top - 1, m.right + 1, m.bottom + 1);
    const int gx = m.left + m.right, gy = m.top + m.bottom;
    return a & deviceRect.adjusted(-gx, -gy, gx, gy);
  };
  bool filtered = r.filters && !r.filters->empty();
  QRect area = areaFor(filtered ? swf::MarginsOf(*r.filters, filterScale_) : swf::FilterMargins{});
  if (filtered) {
    // Filters past the paint's budget are left out, and their margins too.
    const std::size_t pixels = static_cast<std::size_t>(std::max(area.width(), 0)) * static_cast<std::size_t>(std::max(area.height(), 0));
    std::size_t cost = 0;
    for (const auto& f : *r.filters) cost += swf::FilterCost(f, pixels);
    if (work_ + cost > kMaxFilterWork) {
      filtered = false;
      area = areaFor({});
    }
  }
  if (area.isEmpty()) return true;
  const std::size_t pixels = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height());
  if (pixels > kMaxLayerPixels || pixels_ + pixels > kMaxAllLayerPixels) return false;
  pixels_ += pixels;
  ++layers_;

  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHints(p.renderHints());
    double fx = 0, fy = 0;
    if (r.cacheAsBitmap || filtered) {
      // A cached picture (and a filtered one, which Flash caches too)
      // starts at the object's bounds and sits on whole pixels: the
      // bounds' corner moves to the nearest pixel corner.
      const QPointF from = r.bounds.isValid() ? r.bounds.topLeft() : QPointF(r.transform.dx(), r.transform.dy());
      fx = std::round(from.x()) - from.x();
      fy = std::round(from.y()) - from.y();
    }
    ++depth_;
    paint(lp, QTransform::fromTranslate(fx - area.left(), fy - area.top()));
    --depth_;
  }
  if (filtered) {
    const swf::PixelView view = View(layer, {0, 0}, layer.size());
    for (const auto& f : *r.filters) work_ += swf::ApplyFilter(f, view, filterScale_);
  }

  p.save();
  p.resetTransform();
  const bool plain = r.blend == BlendMode::Normal || r.blend == BlendMode::Layer;
  QImage* target = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  if (!plain && target && target->format() == QImage::Format_ARGB32_Premultiplied) {
    const QRect inside = area & target->rect();
    if (!inside.isEmpty()) {
      QImage under = target->copy(inside);
      swf::Blend(View(under, {0, 0}, inside.size()), View(layer, inside.topLeft() - area.topLeft(), inside.size()),
                 r.blend);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(inside.topLeft(), under);
    }
  } else {
    p.setCompositionMode(plain ? QPainter::CompositionMode_SourceOver : QtMode(r.blend));
    p.drawImage(area.topLeft(), layer);
  }
  p.restore();
  return true;
}

}  // namespace zodi
