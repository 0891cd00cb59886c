// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfClipDrawer.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <memory>
#include <mutex>

#include "swf/script/BitmapData.h"
#include "swf/ui/SwfRenderer.h"

namespace zodi {

namespace {

// Lets scripts paint a clip into a picture of theirs: the hosts install the drawer once, and a
// draw then wraps the caller's pixels in an image and has a renderer paint the clip's state over
// them.
class RendererClipDrawer final : public swf::ClipDrawer {
 public:
  void Draw(const swf::Movie& movie, const swf::TimelineState& clip, const swf::Matrix& m, const swf::ColorTransform&,
            int width, int height, std::vector<std::uint32_t>& picture) override {
    // The image below relies on these sizes, so a picture of another length is left as it was.
    if (width <= 0 || height <= 0 || picture.size() != static_cast<std::size_t>(width) * height) return;
    // No copy is made: the painter writes into `picture` itself, four bytes a pixel.
    QImage img(reinterpret_cast<uchar*>(picture.data()), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    // A renderer of its own for this picture; the movie outlives it.
    SwfRenderer renderer(std::shared_ptr<const swf::Movie>(std::shared_ptr<const swf::Movie>(), &movie));
    QPainter p(&img);
    renderer.Paint(p, clip, QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty));
  }
};

}  // namespace

void UseRendererForClipDrawing() {
  static std::once_flag once;
  std::call_once(once, [] { swf::SetClipDrawer(std::make_shared<RendererClipDrawer>()); });
}

}  // namespace zodi
