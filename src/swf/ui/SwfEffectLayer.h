// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws one object of a movie through a layer of its own: the object is
// painted into a transparent picture around its bounds (grown by what its
// filters add), the filters run over that picture, and the picture meets
// what lies under it in the object's blend mode. Bitmap caching draws the
// layer at whole pixels. The filter and blend maths are those of
// swf/SwfFilters and swf/SwfBlend.
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <cstddef>
#include <functional>
#include <vector>

#include "swf/file/SwfBlend.h"
#include "swf/file/SwfFilters.h"

namespace zodi {

class SwfEffectLayer {
 public:
  // The limits of one paint of a display list: the pixels of one layer and
  // of all layers, the filter work (pixel passes) and the layers.
  static constexpr std::size_t kMaxLayerPixels = 4096u * 2048u;
  static constexpr std::size_t kMaxAllLayerPixels = 16u * 1024u * 1024u;
  static constexpr std::size_t kMaxFilterWork = 24u * 1024u * 1024u;
  static constexpr int kMaxLayers = 4000;

  // Starts the budget of one paint; `filterScale` is device pixels per
  // pixel of the stage (filters grow with the view, not with objects).
  void Begin(double filterScale);
  double FilterScale() const { return filterScale_; }

  struct Request {
    QRectF bounds;  // the object in device pixels (without its filters)
    const std::vector<swf::Filter>* filters = nullptr;
    swf::BlendMode blend = swf::BlendMode::Normal;
    bool cacheAsBitmap = false;
    QTransform transform;  // the object's matrix through the view
  };
  // Paints `paint(painter, transform)` through a layer onto `p` (whose
  // transform is the identity afterwards). Returns false when the object
  // is to be drawn directly instead (over the limits, or nothing to do).
  bool Paint(QPainter& p, const Request& r, const std::function<void(QPainter&, const QTransform&)>& paint);

 private:
  double filterScale_ = 1;
  std::size_t work_ = 0;
  std::size_t pixels_ = 0;
  int layers_ = 0;
  int depth_ = 0;  // layers open around the one painted
};

}  // namespace zodi
