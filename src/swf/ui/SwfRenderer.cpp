#include "swf/ui/SwfRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "swf/ShapeGeometry.h"

namespace zodi {

namespace {

using swf::ColorTransform;
using swf::FillKind;

constexpr double kGradientHalf = 16384.0;  // the gradient square runs from -16384 to 16384 twips
constexpr std::size_t kMaxMorphOutlines = 256;
constexpr std::size_t kMaxTinted = 8;

QTransform ToQt(const swf::Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

QColor ToQt(swf::Rgba c) { return QColor(c.r, c.g, c.b, c.a); }

QPainterPath ToPath(const std::vector<swf::Contour>& contours, bool close) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& c : contours) {
    path.moveTo(c.x0, c.y0);
    for (const auto& s : c.segments) {
      if (s.curve)
        path.quadTo(s.cx, s.cy, s.x, s.y);
      else
        path.lineTo(s.x, s.y);
    }
    if (close) path.closeSubpath();
  }
  return path;
}

// The scale a transform gives lengths (the geometric mean of its axes).
double LengthScale(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

}  // namespace

SwfRenderer::SwfRenderer(std::shared_ptr<const swf::Movie> movie) : movie_(std::move(movie)) {}

QColor SwfRenderer::Background() const {
  return movie_->background ? ToQt(*movie_->background) : QColor(Qt::white);
}

QTransform SwfRenderer::ViewTransform(const QSizeF& size, bool exactFit) const {
  const swf::Rect& f = movie_->header.frame;
  if (f.Width() <= 0 || f.Height() <= 0) return QTransform::fromScale(0, 0);
  double sx = size.width() / f.Width();
  double sy = size.height() / f.Height();
  double dx = 0, dy = 0;
  if (!exactFit) {
    sx = sy = std::min(sx, sy);
    dx = (size.width() - f.Width() * sx) / 2;
    dy = (size.height() - f.Height() * sy) / 2;
  }
  return QTransform(sx, 0, 0, sy, dx - f.xmin * sx, dy - f.ymin * sy);
}

void SwfRenderer::Paint(QPainter& p, const swf::TimelineState& state, const QTransform& view) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  PaintList(p, state, view, ColorTransform{}, 0);
  p.restore();
}

QImage SwfRenderer::Render(const swf::TimelineState& state, const QSize& size, bool exactFit) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Background());
  QPainter p(&image);
  Paint(p, state, ViewTransform(QSizeF(size), exactFit));
  return image;
}

const SwfRenderer::Outline* SwfRenderer::ShapeOutline(const swf::DisplayObject& o) {
  auto build = [](const swf::ShapeDef& def) {
    Outline out;
    const auto geometry = swf::BuildGeometry(def);
    for (std::size_t g = 0; g < geometry.size(); ++g) {
      Layer layer;
      for (const auto& f : geometry[g].fills)
        layer.fills.push_back({ToPath(f.contours, true), def.groups[g].fills[f.style]});
      for (const auto& l : geometry[g].lines)
        layer.lines.push_back({ToPath(l.contours, false), def.groups[g].lines[l.style]});
      out.layers.push_back(std::move(layer));
    }
    return out;
  };
  if (o.kind == swf::CharacterKind::Shape) {
    if (auto it = shapes_.find(o.character); it != shapes_.end()) return &it->second;
    const auto def = movie_->shapes.find(o.character);
    if (def == movie_->shapes.end()) return nullptr;
    return &shapes_.emplace(o.character, build(def->second)).first->second;
  }
  const std::uint32_t key = static_cast<std::uint32_t>(o.character) << 16 | o.ratio;
  if (auto it = morphs_.find(key); it != morphs_.end()) return &it->second;
  const auto def = movie_->morphs.find(o.character);
  if (def == movie_->morphs.end()) return nullptr;
  if (morphs_.size() >= kMaxMorphOutlines) morphs_.clear();
  return &morphs_.emplace(key, build(swf::MorphAt(def->second, o.ratio))).first->second;
}

const QPainterPath* SwfRenderer::Glyph(std::uint16_t font, std::uint32_t index) {
  const std::uint64_t key = static_cast<std::uint64_t>(font) << 32 | index;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const auto f = movie_->fonts.find(font);
  if (f == movie_->fonts.end() || index >= f->second.glyphs.size()) return nullptr;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& g : swf::BuildGeometry(f->second.glyphs[index]))
    for (const auto& fill : g.fills) path.addPath(ToPath(fill.contours, true));
  path.setFillRule(Qt::OddEvenFill);
  return &glyphs_.emplace(key, path).first->second;
}

QImage SwfRenderer::Picture(std::uint16_t id, const ColorTransform& color) {
  auto it = pictures_.find(id);
  if (it == pictures_.end()) {
    QImage img;
    const auto b = movie_->bitmaps.find(id);
    if (b != movie_->bitmaps.end() && !b->second.Empty()) {
      // A view of the decoded pixels, which live as long as the movie.
      img = QImage(reinterpret_cast<const uchar*>(b->second.pixels.data()), b->second.width, b->second.height,
                   b->second.width * 4, QImage::Format_ARGB32_Premultiplied);
    }
    it = pictures_.emplace(id, img).first;
  }
  if (color.IsIdentity() || it->second.isNull()) return it->second;
  for (const auto& [key, img] : tinted_)
    if (key.first == id && key.second == color) return img;
  QImage tinted = it->second.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < tinted.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(tinted.scanLine(y));
    for (int x = 0; x < tinted.width(); ++x) {
      const swf::Rgba c = color.Apply({static_cast<std::uint8_t>(qRed(row[x])), static_cast<std::uint8_t>(qGreen(row[x])),
                                       static_cast<std::uint8_t>(qBlue(row[x])), static_cast<std::uint8_t>(qAlpha(row[x]))});
      row[x] = qRgba(c.r, c.g, c.b, c.a);
    }
  }
  tinted = tinted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (tinted_.size() >= kMaxTinted) tinted_.erase(tinted_.begin());
  tinted_.push_back({{id, color}, tinted});
  return tinted;
}

void SwfRenderer::PaintList(QPainter& p, const swf::TimelineState& s, const QTransform& t, const ColorTransform& c,
                            int nesting) {
  std::vector<std::uint16_t> clips;  // clip depths of the masks in force
  for (const auto& o : s.objects) {
    if (!o.visible) continue;  // hidden by script (_visible)
    while (!clips.empty() && o.depth > clips.back()) {
      p.restore();
      clips.pop_back();
    }
    const QTransform ot = ToQt(o.matrix) * t;
    if (o.clipDepth > 0) {
      QPainterPath area;
      area.setFillRule(Qt::WindingFill);
      AddClipArea(area, o, ot, nesting);
      p.save();
      p.setTransform(QTransform());
      p.setClipPath(area, Qt::IntersectClip);
      clips.push_back(o.clipDepth);
      continue;
    }
    PaintObject(p, o, ot, o.color.IsIdentity() ? c : c.After(o.color), nesting);
  }
  while (!clips.empty()) {
    p.restore();
    clips.pop_back();
  }
}

void SwfRenderer::PaintObject(QPainter& p, const swf::DisplayObject& o, const QTransform& t,
                              const ColorTransform& c, int nesting) {
  switch (o.kind) {
    case swf::CharacterKind::Shape:
    case swf::CharacterKind::Morph:
      if (const Outline* outline = ShapeOutline(o)) PaintOutline(p, *outline, t, c);
      return;
    case swf::CharacterKind::Text:
      if (const auto it = movie_->texts.find(o.character); it != movie_->texts.end()) PaintText(p, it->second, t, c);
      return;
    case swf::CharacterKind::Sprite:
      if (o.sprite && nesting + 1 < swf::kMaxSpriteNesting) PaintList(p, *o.sprite, t, c, nesting + 1);
      return;
    case swf::CharacterKind::Bitmap: {
      // A bitmap placed directly: its pixels at twenty twips each.
      const QImage img = Picture(o.character, c);
      if (img.isNull()) return;
      p.setTransform(QTransform::fromScale(swf::kTwipsPerPixel, swf::kTwipsPerPixel) * t);
      p.drawImage(0, 0, img);
      return;
    }
    case swf::CharacterKind::Button:
      // The records of the state shown, each a character of its own.
      if (const auto it = movie_->buttons.find(o.character); it != movie_->buttons.end() && nesting + 1 < swf::kMaxSpriteNesting)
        for (const auto& rec : it->second.records) {
          if (!(rec.states & o.buttonState)) continue;
          const auto kind = movie_->characters.find(rec.character);
          if (kind == movie_->characters.end() || kind->second == swf::CharacterKind::Button ||
              kind->second == swf::CharacterKind::Sprite)
            continue;
          swf::DisplayObject part;
          part.character = rec.character;
          part.kind = kind->second;
          PaintObject(p, part, ToQt(rec.matrix) * t, rec.color.IsIdentity() ? c : c.After(rec.color), nesting + 1);
        }
      return;
    case swf::CharacterKind::Font:
      return;
  }
}

QBrush SwfRenderer::MakeBrush(const swf::FillStyle& f, const ColorTransform& c) const {
  if (f.kind == FillKind::Solid) return QBrush(ToQt(c.Apply(f.color)));
  QGradient g;
  if (f.kind == FillKind::Linear) {
    g = QLinearGradient(-kGradientHalf, 0, kGradientHalf, 0);
  } else {
    g = QRadialGradient(QPointF(0, 0), kGradientHalf, QPointF(f.focal * kGradientHalf, 0));
  }
  g.setSpread(f.spread == 1 ? QGradient::ReflectSpread : f.spread == 2 ? QGradient::RepeatSpread : QGradient::PadSpread);
  QGradientStops stops;
  for (const auto& s : f.stops) {
    const double at = s.ratio / 255.0;
    // Equal positions keep their order by a hair's difference.
    const double pos = stops.isEmpty() ? at : std::max(at, std::min(1.0, stops.back().first + 1e-6));
    stops.push_back({std::min(pos, 1.0), ToQt(c.Apply(s.color))});
  }
  if (stops.isEmpty()) return QBrush(Qt::NoBrush);
  g.setStops(stops);
  QBrush brush(g);
  brush.setTransform(ToQt(f.matrix));
  return brush;
}

void SwfRenderer::FillBitmap(QPainter& p, const QPainterPath& path, const swf::FillStyle& f, const QTransform& t,
                             const ColorTransform& c) {
  const QImage img = Picture(f.bitmapId, c);
  if (img.isNull()) return;
  const QTransform bitmapToShape = ToQt(f.matrix);
  p.setRenderHint(QPainter::SmoothPixmapTransform, f.smooth);
  bool inside = f.repeat;
  if (!inside) {
    // A clipped fill that stays within the picture looks the same repeated,
    // which is the faster way to paint it.
    bool invertible = false;
    const QTransform shapeToBitmap = bitmapToShape.inverted(&invertible);
    const QRectF area = invertible ? shapeToBitmap.mapRect(path.boundingRect()) : QRectF();
    inside = invertible && QRectF(img.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(area);
  }
  p.setTransform(t);
  if (inside) {
    QBrush brush(img);
    brush.setTransform(bitmapToShape);
    p.fillPath(path, brush);
    return;
  }
  p.save();
  p.setClipPath(path, Qt::IntersectClip);
  p.setTransform(bitmapToShape * t);
  p.drawImage(0, 0, img);
  p.restore();
}

void SwfRenderer::PaintOutline(QPainter& p, const Outline& outline, const QTransform& t, const ColorTransform& c) {
  const double scale = LengthScale(t);
  for (const auto& layer : outline.layers) {
    for (const auto& f : layer.fills) {
      if (f.style.kind == FillKind::Bitmap) {
        FillBitmap(p, f.path, f.style, t, c);
        continue;
      }
      p.setTransform(t);
      p.fillPath(f.path, MakeBrush(f.style, c));
    }
    for (const auto& l : layer.lines) {
      QPen pen(l.style.hasFill && l.style.fill.kind != FillKind::Solid ? MakeBrush(l.style.fill, c)
                                                                       : QBrush(ToQt(c.Apply(l.style.color))),
               l.style.width);
      // Lines are at least one pixel wide, as thin as they are drawn.
      if (scale <= 0 || l.style.width * scale < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
      }
      pen.setCapStyle(l.style.startCap == 1 ? Qt::FlatCap : l.style.startCap == 2 ? Qt::SquareCap : Qt::RoundCap);
      pen.setJoinStyle(l.style.join == 1 ? Qt::BevelJoin : l.style.join == 2 ? Qt::MiterJoin : Qt::RoundJoin);
      pen.setMiterLimit(l.style.miterLimit);
      p.setTransform(t);
      p.strokePath(l.path, pen);
    }
  }
}

void SwfRenderer::PaintText(QPainter& p, const swf::TextDef& text, const QTransform& t, const ColorTransform& c) {
  const QTransform tt = ToQt(text.matrix) * t;
  for (const auto& g : text.glyphs) {
    const QPainterPath* path = Glyph(g.font, g.index);
    const auto font = movie_->fonts.find(g.font);
    if (!path || font == movie_->fonts.end()) continue;
    const double k = g.height * font->second.emScale;
    p.setTransform(QTransform(k, 0, 0, k, g.x, g.y) * tt);
    p.fillPath(*path, QBrush(ToQt(c.Apply(g.color))));
  }
}

void SwfRenderer::AddClipArea(QPainterPath& area, const swf::DisplayObject& o, const QTransform& t, int nesting) {
  auto add = [&area](const QPainterPath& path, const QTransform& m) {
    QPainterPath mapped = m.map(path);
    // Each piece keeps its own even-odd holes, then the pieces unite.
    area = area.isEmpty() ? mapped : area.united(mapped);
  };
  switch (o.kind) {
    case swf::CharacterKind::Shape:
    case swf::CharacterKind::Morph:
      if (const Outline* outline = ShapeOutline(o))
        for (const auto& layer : outline->layers)
          for (const auto& f : layer.fills) add(f.path, t);
      return;
    case swf::CharacterKind::Text:
      if (const auto it = movie_->texts.find(o.character); it != movie_->texts.end()) {
        const QTransform tt = ToQt(it->second.matrix) * t;
        for (const auto& g : it->second.glyphs) {
          const QPainterPath* path = Glyph(g.font, g.index);
          const auto font = movie_->fonts.find(g.font);
          if (!path || font == movie_->fonts.end()) continue;
          const double k = g.height * font->second.emScale;
          add(*path, QTransform(k, 0, 0, k, g.x, g.y) * tt);
        }
      }
      return;
    case swf::CharacterKind::Sprite:
      if (o.sprite && nesting + 1 < swf::kMaxSpriteNesting)
        for (const auto& child : o.sprite->objects) AddClipArea(area, child, ToQt(child.matrix) * t, nesting + 1);
      return;
    case swf::CharacterKind::Bitmap: {
      const auto b = movie_->bitmaps.find(o.character);
      if (b == movie_->bitmaps.end()) return;
      QPainterPath r;
      r.addRect(0, 0, b->second.width * swf::kTwipsPerPixel, b->second.height * swf::kTwipsPerPixel);
      add(r, t);
      return;
    }
    case swf::CharacterKind::Button:
    case swf::CharacterKind::Font:
      return;
  }
}

}  // namespace zodi
