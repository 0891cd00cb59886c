// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfRenderer.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "swf/stage/ShapeGeometry.h"
#include "swf/ui/SwfAliased.h"
#include "swf/ui/SwfGradientPainter.h"

namespace zodi {

namespace {

// Draws `img` through the painter's transform `m`. Qt's raster engine reads
// outside a picture that a pure scale turns upside down (small ones crash
// it), so a picture a scale mirrors is mirrored here and drawn the right way
// round, which shows the same.
void DrawImage(QPainter& p, const QImage& img, const QTransform& m) {
  const bool h = m.m11() < 0, v = m.m22() < 0;
  if (m.type() > QTransform::TxScale || (!h && !v)) {
    p.setTransform(m);
    p.drawImage(0, 0, img);
    return;
  }
  const QTransform mirror(h ? -1 : 1, 0, 0, v ? -1 : 1, h ? img.width() : 0, v ? img.height() : 0);
  p.setTransform(mirror * m);
  p.drawImage(0, 0, img.mirrored(h, v));
}

using swf::ColorTransform;
using swf::FillKind;

constexpr std::size_t kMaxMorphOutlines = 256;
// Beyond this many path elements a fill is not extended under its neighbours.
constexpr int kMaxExtendedElements = 20000;
constexpr std::size_t kMaxTinted = 8;
// The device rows and columns an aliased fill is worked out over at most.
constexpr int kMaxAliasedSide = 1 << 15;

QTransform ToQt(const swf::Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

QColor ToQt(swf::Rgba c) { return QColor(c.r, c.g, c.b, c.a); }

QPainterPath ToPath(const std::vector<swf::Contour>& contours, bool close, bool nonZero = false) {
  QPainterPath path;
  path.setFillRule(nonZero ? Qt::WindingFill : Qt::OddEvenFill);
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

bool IsGradient(const swf::FillStyle& f) { return f.kind != FillKind::Solid && f.kind != FillKind::Bitmap; }

Qt::PenCapStyle CapOf(int cap) { return cap == 1 ? Qt::FlatCap : cap == 2 ? Qt::SquareCap : Qt::RoundCap; }

Qt::PenJoinStyle JoinOf(const swf::LineStyle& l) {
  return l.join == 1 ? Qt::BevelJoin : l.join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
}

// A cap at `at` for a line leaving it in direction `out` (unit length).
void AddCap(QPainterPath& caps, int cap, QPointF at, QPointF out, double half) {
  if (cap == 0) {
    caps.addEllipse(at, half, half);
  } else if (cap == 2) {
    const QPointF n(-out.y() * half, out.x() * half), d = out * half;
    caps.addPolygon(QPolygonF({at + n, at + n + d, at - n + d, at - n, at + n}));
  }
}

double Dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

// The miter of a join at `v` from direction `d1` into direction `d2` (unit
// lengths), for a stroke `half` wide on each side: the area past the bevel,
// added to `pieces`. Flash Player keeps a miter up to `limit` times the half
// width from the vertex; a longer one is cut across its bisector at sqrt(2)
// times `limit` times the bevel's distance from the vertex (a right angle's
// at `limit` half widths, sharper angles' nearer the vertex). Says whether
// it was cut.
bool AddMiter(QPainterPath& pieces, QPointF v, QPointF d1, QPointF d2, double half, double limit) {
  const double cross = d1.x() * d2.y() - d1.y() * d2.x();
  if (std::abs(cross) < 1e-9) return false;  // straight on, or straight back
  // The normals on the outer side, away from the turn.
  QPointF n1(-d1.y(), d1.x()), n2(-d2.y(), d2.x());
  if (cross > 0) n1 = -n1, n2 = -n2;
  const QPointF sum = n1 + n2;
  const double len = std::hypot(sum.x(), sum.y());  // twice the sine of half the angle
  if (len < 1e-9) return false;
  const QPointF u = sum / len;
  const QPointF a = v + n1 * half, b = v + n2 * half;
  const double miter = 2 * half / len;
  if (miter <= limit * half) {
    pieces.addPolygon(QPolygonF({v, a, v + u * miter, b, v}));
    return false;
  }
  const double bevel = half * len / 2, cut = std::min(miter, std::sqrt(2.0) * limit * bevel);
  const double along = Dot(d1, u) > 1e-9 ? (cut - bevel) / Dot(d1, u) : 0;
  pieces.addPolygon(QPolygonF({v, a, a + d1 * along, b - d2 * along, b, v}));
  return true;
}

// The miters of every join of `path` when one of them is cut (empty when
// none is, as a plain miter join then draws them).
QPainterPath CutMiters(const QPainterPath& path, double half, double limit) {
  QPainterPath pieces;
  pieces.setFillRule(Qt::WindingFill);
  bool cut = false;
  auto unit = [](QPointF v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 1e-12 ? v / len : QPointF();
  };
  struct Piece {
    QPointF from, to, out, in;  // ends; unit directions leaving `from` and reaching `to`
  };
  std::vector<Piece> run;
  auto joinRun = [&]() {
    for (std::size_t k = 0; k + 1 < run.size(); ++k)
      cut = AddMiter(pieces, run[k].to, run[k].in, run[k + 1].out, half, limit) || cut;
    if (run.size() > 1 && run.front().from == run.back().to)
      cut = AddMiter(pieces, run.back().to, run.back().in, run.front().out, half, limit) || cut;
    run.clear();
  };
  QPointF at;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isMoveTo()) {
      joinRun();
      at = p;
    } else if (e.isLineTo()) {
      if (p != at) run.push_back({at, p, unit(p - at), unit(p - at)});
      at = p;
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF c1 = p, c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
      const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
      QPointF out = unit(c1 - at), in = unit(end - c2);
      if (out.isNull()) out = unit(c2 - at);
      if (out.isNull()) out = unit(end - at);
      if (in.isNull()) in = unit(end - c1);
      if (in.isNull()) in = unit(end - at);
      if (!out.isNull()) run.push_back({at, end, out, in});
      at = end;
      i += 2;
    }
  }
  joinRun();
  return cut ? pieces : QPainterPath();
}

// A stroker's outline of `path`; miter joins as Flash Player cuts them
// (`limit` in half widths).
QPainterPath StrokeOf(const QPainterPath& path, QPainterPathStroker& stroker, double limit) {
  if (stroker.joinStyle() == Qt::MiterJoin) {
    const QPainterPath miters = CutMiters(path, stroker.width() / 2, limit);
    if (!miters.isEmpty()) {
      stroker.setJoinStyle(Qt::BevelJoin);
      QPainterPath outline = stroker.createStroke(path);
      stroker.setJoinStyle(Qt::MiterJoin);
      outline.setFillRule(Qt::WindingFill);
      return outline.united(miters);
    }
  }
  return stroker.createStroke(path);
}

// Whether some miter join of `path` is cut, so that the stroke is drawn from
// its own outline rather than by Qt's pen.
bool HasCutMiter(const QPainterPath& path, const swf::LineStyle& style, double width) {
  return style.join == 2 && width > 0 && !CutMiters(path, width / 2, style.miterLimit).isEmpty();
}

// The outline of a stroke whose start and end caps differ: the stroke
// without caps, united with a cap at each end of every open run.
QPainterPath CappedOutline(const QPainterPath& path, const swf::LineStyle& style) {
  QPainterPathStroker stroker;
  stroker.setWidth(style.width);
  stroker.setCapStyle(style.startCap == style.endCap ? CapOf(style.startCap) : Qt::FlatCap);
  stroker.setJoinStyle(JoinOf(style));
  stroker.setMiterLimit(style.miterLimit);
  QPainterPath outline = StrokeOf(path, stroker, style.miterLimit);
  outline.setFillRule(Qt::WindingFill);
  if (style.startCap == style.endCap) return outline;
  QPainterPath caps;
  caps.setFillRule(Qt::WindingFill);
  auto unit = [](QPointF v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF();
  };
  for (int i = 0; i < path.elementCount();) {
    // One run: a move and the points after it.
    std::vector<QPointF> points{path.elementAt(i)};
    for (++i; i < path.elementCount() && !path.elementAt(i).isMoveTo(); ++i) points.push_back(path.elementAt(i));
    if (points.size() < 2 || points.front() == points.back()) continue;
    std::size_t a = 1, b = points.size() - 2;
    while (a + 1 < points.size() && points[a] == points.front()) ++a;
    while (b > 0 && points[b] == points.back()) --b;
    const QPointF startOut = unit(points.front() - points[a]);
    const QPointF endOut = unit(points.back() - points[b]);
    if (startOut.isNull() || endOut.isNull()) continue;
    AddCap(caps, style.startCap, points.front(), startOut, style.width / 2);
    AddCap(caps, style.endCap, points.back(), endOut, style.width / 2);
  }
  return caps.isEmpty() ? outline : outline.united(caps);
}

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
  p.setRenderHint(QPainter::Antialiasing, quality_ != swf::Quality::Low);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  viewScale_ = LengthScale(view);
  view_ = view;
  effects_.Begin(LengthScale(view) * swf::kTwipsPerPixel);
  // The root's own transform, colour and visibility as scripts set them.
  if (!state.self) PaintList(p, state, view, ColorTransform{}, 0);
  else if (state.self->visible) PaintList(p, state, ToQt(state.self->matrix) * view, state.self->color, 0);
  p.restore();
  // Drawings not painted this time are gone or changed: their outlines go.
  for (auto it = drawings_.begin(); it != drawings_.end();) {
    if (!it->second.used) {
      it = drawings_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

QImage SwfRenderer::Render(const swf::TimelineState& state, const QSize& size, bool exactFit) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Background());
  QPainter p(&image);
  const QTransform view = ViewTransform(QSizeF(size), exactFit);
  Paint(p, state, view);
  if (focusRect_) {
    // Flash Player's focus rectangle: yellow lines three pixels wide along
    // the inside of the bounds (whole pixels).
    const QRect r = view.mapRect(QRectF(focusRect_->xmin, focusRect_->ymin, focusRect_->xmax - focusRect_->xmin,
                                        focusRect_->ymax - focusRect_->ymin))
                        .toRect();
    constexpr int kWidth = 3;
    const int across = std::min(kWidth, std::max(1, r.width() / 2)), down = std::min(kWidth, std::max(1, r.height() / 2));
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor yellow(255, 255, 0);
    p.fillRect(QRect(r.left(), r.top(), r.width(), down), yellow);
    p.fillRect(QRect(r.left(), r.top() + r.height() - down, r.width(), down), yellow);
    p.fillRect(QRect(r.left(), r.top(), across, r.height()), yellow);
    p.fillRect(QRect(r.left() + r.width() - across, r.top(), across, r.height()), yellow);
  }
  return image;
}

SwfRenderer::Outline SwfRenderer::BuildOutline(const swf::ShapeDef& def) {
  Outline out;
  const auto geometry = swf::BuildGeometry(def);
  for (std::size_t g = 0; g < geometry.size(); ++g) {
    Layer layer;
    std::vector<std::size_t> fillAt(def.groups[g].fills.size(), SIZE_MAX);  // style -> layer index
    for (const auto& f : geometry[g].fills) {
      StyledFill sf{ToPath(f.contours, true, def.nonZero), def.groups[g].fills[f.style], {}, {}, {}, {}};
      if (IsGradient(sf.style)) {
        sf.ramp = swf::BuildRamp(sf.style.stops, sf.style.linearRgb);
        sf.fine = swf::BuildFineRamp(sf.style.stops, sf.style.linearRgb);
      }
      fillAt[f.style] = layer.fills.size();
      layer.fills.push_back(std::move(sf));
    }
    // Each fill also lies under the later fills it meets; the contours
    // keep their fill on the right, so the winding rule unites them.
    for (const auto& [a, b] : geometry[g].neighbours) {
      if (fillAt[a] == SIZE_MAX || fillAt[b] == SIZE_MAX) continue;
      StyledFill& under = layer.fills[fillAt[a]];
      const StyledFill& over = layer.fills[fillAt[b]];
      if (under.extended.elementCount() + over.path.elementCount() > kMaxExtendedElements) continue;
      if (under.extended.isEmpty()) under.extended = under.path;
      under.extended.setFillRule(Qt::WindingFill);
      under.extended.addPath(over.path);
      under.coveredBy.push_back(fillAt[b]);
    }
    for (const auto& l : geometry[g].lines) {
      StyledLine sl{ToPath(l.contours, false), def.groups[g].lines[l.style], {}, {}, {}};
      if (sl.style.width > 0 && (sl.style.startCap != sl.style.endCap || HasCutMiter(sl.path, sl.style, sl.style.width)))
        sl.capped = CappedOutline(sl.path, sl.style);
      if (sl.style.hasFill && IsGradient(sl.style.fill)) {
        sl.ramp = swf::BuildRamp(sl.style.fill.stops, sl.style.fill.linearRgb);
        sl.fine = swf::BuildFineRamp(sl.style.fill.stops, sl.style.fill.linearRgb);
      }
      layer.lines.push_back(std::move(sl));
    }
    out.layers.push_back(std::move(layer));
  }
  return out;
}

const SwfRenderer::Outline* SwfRenderer::DrawingOutline(const swf::Drawing& d) {
  DrawnOutline& kept = drawings_[d.Id()];
  if (kept.revision != d.Revision()) {
    kept.outline = BuildOutline(d.Shape());
    kept.revision = d.Revision();
  }
  kept.used = true;
  return &kept.outline;
}

std::vector<QPainterPath> SwfRenderer::ScriptMaskArea(const swf::TimelineState& mask, int nesting) {
  std::vector<QPainterPath> area;
  const swf::DisplayObject* o = mask.parent ? mask.parent->Find(mask.depth) : nullptr;
  if (!o) return area;
  // The mask's whole transform: up its parents to the stage, then the view.
  swf::Matrix toStage;
  int guard = 0;
  for (const swf::TimelineState* cur = &mask; cur->parent && guard < 64; cur = cur->parent, ++guard) {
    const swf::DisplayObject* step = cur->parent->Find(cur->depth);
    if (!step) break;
    toStage = toStage.Then(step->matrix);
  }
  for (const swf::TimelineState* top = &mask; top; top = top->parent)
    if (!top->parent && top->self) toStage = toStage.Then(top->self->matrix);  // the root's own transform
  AddClipArea(area, *o, ToQt(toStage) * view_, nesting);
  return area;
}

const SwfRenderer::Outline* SwfRenderer::ShapeOutline(const swf::DisplayObject& o) {
  if (o.kind == swf::CharacterKind::Shape) {
    if (auto it = shapes_.find(o.character); it != shapes_.end()) return &it->second;
    const auto def = movie_->shapes.find(o.character);
    if (def == movie_->shapes.end()) return nullptr;
    return &shapes_.emplace(o.character, BuildOutline(def->second)).first->second;
  }
  const std::uint32_t key = static_cast<std::uint32_t>(o.character) << 16 | o.ratio;
  if (auto it = morphs_.find(key); it != morphs_.end()) return &it->second;
  const auto def = movie_->morphs.find(o.character);
  if (def == movie_->morphs.end()) return nullptr;
  if (morphs_.size() >= kMaxMorphOutlines) morphs_.clear();
  return &morphs_.emplace(key, BuildOutline(swf::MorphAt(def->second, o.ratio))).first->second;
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
  // What scripts drew lies beneath the children.
  if (s.drawing && !s.drawing->Empty()) PaintOutline(p, *DrawingOutline(*s.drawing), t, c);
  std::vector<std::uint16_t> clips;  // clip depths of the masks in force
  for (const auto& o : s.objects) {
    if (!o.visible) continue;  // hidden by script (_visible)
    if (o.sprite && swf::IsScriptMask(*o.sprite)) continue;  // a mask set by script is not drawn
    while (!clips.empty() && o.depth > clips.back()) {
      p.restore();
      clips.pop_back();
    }
    const QTransform ot = ToQt(o.matrix) * t;
    if (o.clipDepth > 0) {
      std::vector<QPainterPath> area;
      AddClipArea(area, o, ot, nesting);
      p.save();
      p.setTransform(QTransform());
      ClipTo(p, area);
      clips.push_back(o.clipDepth);
      continue;
    }
    const ColorTransform oc = o.color.IsIdentity() ? c : c.After(o.color);
    const swf::TimelineState* mask = o.sprite ? swf::ScriptMaskOf(*o.sprite) : nullptr;
    if (mask) {
      // Clipped to the mask's area, within whatever masks already apply.
      const std::vector<QPainterPath> area = ScriptMaskArea(*mask, nesting);
      p.save();
      p.setTransform(QTransform());
      ClipTo(p, area);
    }
    QTransform shown = ot;
    if (o.scrollRect || o.opaqueBackground) {
      p.save();
      QPainterPath window;
      if (o.scrollRect) {
        // The window's part of the object's own coordinates, at its origin.
        const auto& r = *o.scrollRect;
        window.addRect(0, 0, std::max(r.width, 0.0) * swf::kTwipsPerPixel, std::max(r.height, 0.0) * swf::kTwipsPerPixel);
        shown = QTransform::fromTranslate(-r.x * swf::kTwipsPerPixel, -r.y * swf::kTwipsPerPixel) * ot;
        p.setTransform(QTransform());
        ClipTo(p, {ot.map(window)});
      } else {
        window.addRect(DeviceBounds(o, QTransform(), nesting));
      }
      if (o.opaqueBackground) {
        const QColor fill = ToQt(*o.opaqueBackground);
        QTransform bt = ot;
        if (o.cacheAsBitmap && !o.scrollRect) {
          // The background is part of the cached picture, whose corner moves
          // to the nearest pixel corner (SwfEffectLayer).
          const QRectF d = ot.mapRect(window.boundingRect());
          bt = ot * QTransform::fromTranslate(std::round(d.left()) - d.left(), std::round(d.top()) - d.top());
        }
        if (quality_ == swf::Quality::Low) {
          PaintAliased(p, window, bt, [&](const QPainterPath& box) { p.fillPath(box, fill); });
        } else {
          p.setTransform(bt);
          p.fillPath(window, fill);
        }
      }
    }
    if ((o.filters && !o.filters->empty()) || o.blend != swf::BlendMode::Normal || o.cacheAsBitmap)
      PaintWithEffects(p, o, shown, oc, nesting);
    else
      PaintObject(p, o, shown, oc, nesting);
    if (o.scrollRect || o.opaqueBackground) p.restore();
    if (mask) p.restore();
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
    case swf::CharacterKind::EditText:
      PaintEditText(p, o, t, c);
      return;
    case swf::CharacterKind::Bitmap: {
      if (o.character == 0) {
        PaintAttachedBitmap(p, o, t, c);
        return;
      }
      // A bitmap placed directly: its pixels at twenty twips each.
      const QImage img = Picture(o.character, c);
      if (img.isNull()) return;
      p.setRenderHint(QPainter::SmoothPixmapTransform, quality_ != swf::Quality::Low);
      DrawImage(p, img, QTransform::fromScale(swf::kTwipsPerPixel, swf::kTwipsPerPixel) * t);
      return;
    }
    case swf::CharacterKind::Video:
      PaintVideo(p, o, t);
      return;
    case swf::CharacterKind::Button:
      // The parts of the state shown, as the player made them (clips with
      // their own frames).
      if (o.sprite) {
        if (nesting + 1 < swf::kMaxSpriteNesting) PaintList(p, *o.sprite, t, c, nesting + 1);
        return;
      }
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

bool SwfRenderer::Opaque(const StyledFill& f, const ColorTransform& c) const {
  if (f.style.kind == FillKind::Solid) return c.Apply(f.style.color).a == 255;
  if (f.style.kind == FillKind::Bitmap) return false;
  return RampOpaque(f.ramp, c);
}

void SwfRenderer::PaintWithEffects(QPainter& p, const swf::DisplayObject& o, const QTransform& t,
                                   const ColorTransform& c, int nesting) {
  SwfEffectLayer::Request r;
  r.bounds = DeviceBounds(o, t, nesting);
  r.filters = o.filters.get();
  r.blend = o.blend;
  r.cacheAsBitmap = o.cacheAsBitmap;
  r.transform = t;
  const bool layered = effects_.Paint(p, r, [&](QPainter& lp, const QTransform& shift) {
    PaintObject(lp, o, t * shift, c, nesting);
  });
  if (!layered) PaintObject(p, o, t, c, nesting);
}

QRectF SwfRenderer::DeviceBounds(const swf::DisplayObject& o, const QTransform& t, int nesting) const {
  auto twips = [&t](const swf::Rect& r) {
    return t.mapRect(QRectF(r.xmin, r.ymin, static_cast<double>(r.Width()), static_cast<double>(r.Height())));
  };
  switch (o.kind) {
    case swf::CharacterKind::Shape:
      if (const auto it = movie_->shapes.find(o.character); it != movie_->shapes.end()) return twips(it->second.bounds);
      return {};
    case swf::CharacterKind::Morph:
      if (const auto it = movie_->morphs.find(o.character); it != movie_->morphs.end())
        return twips(it->second.startBounds).united(twips(it->second.endBounds));
      return {};
    case swf::CharacterKind::Text:
      if (const auto it = movie_->texts.find(o.character); it != movie_->texts.end())
      {
        // The bounds as given and as moved by the text's matrix, whichever the writer meant.
        const swf::Rect& b = it->second.bounds;
        const QRectF r(b.xmin, b.ymin, static_cast<double>(b.Width()), static_cast<double>(b.Height()));
        return t.mapRect(r).united((ToQt(it->second.matrix) * t).mapRect(r));
      }
      return {};
    case swf::CharacterKind::Bitmap:
      if (o.character == 0) {
        const auto pixels = o.bitmap.lock();
        return pixels ? twips({0, pixels->Width() * swf::kTwipsPerPixel, 0, pixels->Height() * swf::kTwipsPerPixel})
                      : QRectF();
      }
      if (const auto it = movie_->bitmaps.find(o.character); it != movie_->bitmaps.end())
        return twips({0, it->second.width * swf::kTwipsPerPixel, 0, it->second.height * swf::kTwipsPerPixel});
      return {};
    case swf::CharacterKind::Video:
      if (const auto it = movie_->videos.find(o.character); it != movie_->videos.end())
        return twips({0, it->second.width * swf::kTwipsPerPixel, 0, it->second.height * swf::kTwipsPerPixel});
      return {};
    case swf::CharacterKind::Sprite: {
      QRectF all;
      if (!o.sprite || nesting + 1 >= swf::kMaxSpriteNesting) return all;
      if (o.sprite->drawing && !o.sprite->drawing->Empty()) all = twips(o.sprite->drawing->Bounds());
      for (const auto& child : o.sprite->objects) {
        if (child.clipDepth > 0) continue;
        QRectF b = DeviceBounds(child, ToQt(child.matrix) * t, nesting + 1);
        if (child.filters && !child.filters->empty()) {
          const auto m = swf::MarginsOf(*child.filters, effects_.FilterScale());
          b.adjust(-m.left, -m.top, m.right, m.bottom);
        }
        if (b.isValid()) all = all.isValid() ? all.united(b) : b;
      }
      return all;
    }
    case swf::CharacterKind::EditText:
      if (o.field) return twips(o.field->def.bounds);
      if (const auto it = movie_->editTexts.find(o.character); it != movie_->editTexts.end()) return twips(it->second.bounds);
      return {};
    case swf::CharacterKind::Button: {
      // The records of the state shown.
      QRectF all;
      if (o.sprite) {
        if (nesting + 1 >= swf::kMaxSpriteNesting) return all;
        for (const auto& child : o.sprite->objects) {
          const QRectF b = DeviceBounds(child, ToQt(child.matrix) * t, nesting + 1);
          if (b.isValid()) all = all.isValid() ? all.united(b) : b;
        }
        return all;
      }
      const auto it = movie_->buttons.find(o.character);
      if (it == movie_->buttons.end() || nesting + 1 >= swf::kMaxSpriteNesting) return all;
      for (const auto& rec : it->second.records) {
        const auto kind = movie_->characters.find(rec.character);
        if (!(rec.states & o.buttonState) || kind == movie_->characters.end() ||
            kind->second == swf::CharacterKind::Button || kind->second == swf::CharacterKind::Sprite)
          continue;
        swf::DisplayObject part;
        part.character = rec.character;
        part.kind = kind->second;
        const QRectF b = DeviceBounds(part, ToQt(rec.matrix) * t, nesting + 1);
        if (b.isValid()) all = all.isValid() ? all.united(b) : b;
      }
      return all;
    }
    case swf::CharacterKind::Font:
      return {};
  }
  return QRectF(-1e6, -1e6, 2e6, 2e6);  // a kind without bounds: everywhere
}

void SwfRenderer::PaintAttachedBitmap(QPainter& p, const swf::DisplayObject& o, const QTransform& t,
                                      const ColorTransform& c) {
  const auto pixels = o.bitmap.lock();
  if (!pixels) return;
  QImage img(reinterpret_cast<const uchar*>(pixels->Premultiplied().data()), pixels->Width(), pixels->Height(),
             pixels->Width() * 4, QImage::Format_ARGB32_Premultiplied);
  if (!c.IsIdentity()) {
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        const swf::Rgba v = c.Apply({static_cast<std::uint8_t>(qRed(row[x])), static_cast<std::uint8_t>(qGreen(row[x])),
                                     static_cast<std::uint8_t>(qBlue(row[x])), static_cast<std::uint8_t>(qAlpha(row[x]))});
        row[x] = qRgba(v.r, v.g, v.b, v.a);
      }
    }
  }
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, o.smoothing && quality_ != swf::Quality::Low);
  DrawImage(p, img, QTransform::fromScale(swf::kTwipsPerPixel, swf::kTwipsPerPixel) * t);
  p.restore();
}

void SwfRenderer::PaintVideo(QPainter& p, const swf::DisplayObject& o, const QTransform& t) {
  const auto stream = movie_->videos.find(o.character);
  if (stream == movie_->videos.end()) return;
  auto& decoder = videos_[o.character];
  if (!decoder) decoder = std::make_unique<swf::VideoDecoder>(stream->second);
  const swf::BitmapImage* frame = decoder->Frame(o.ratio);
  if (!frame || frame->Empty()) return;
  const QImage img(reinterpret_cast<const uchar*>(frame->pixels.data()), frame->width, frame->height,
                   frame->width * 4, QImage::Format_ARGB32_Premultiplied);
  // Drawn at the stream's size whatever size the packets decode to.
  const int w = stream->second.width > 0 ? stream->second.width : frame->width;
  const int h = stream->second.height > 0 ? stream->second.height : frame->height;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, stream->second.smoothing);
  DrawImage(p, img,
            QTransform::fromScale(static_cast<double>(w) * swf::kTwipsPerPixel / frame->width,
                                  static_cast<double>(h) * swf::kTwipsPerPixel / frame->height) * t);
  p.restore();
}

void SwfRenderer::FillBitmap(QPainter& p, const QPainterPath& path, const swf::FillStyle& f, const QTransform& t,
                             const ColorTransform& c) {
  const QImage img = Picture(f.bitmapId, c);
  if (img.isNull()) return;
  const QTransform bitmapToShape = ToQt(f.matrix);
  p.setRenderHint(QPainter::SmoothPixmapTransform, f.smooth && quality_ != swf::Quality::Low);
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
  DrawImage(p, img, bitmapToShape * t);
  p.restore();
}

void SwfRenderer::ClipTo(QPainter& p, const std::vector<QPainterPath>& devicePieces) const {
  if (quality_ == swf::Quality::Low) {
    // The pixels of each piece, as Flash covers them, united.
    const QRect limit = DeviceLimit(p);
    QRegion pixels;
    for (const QPainterPath& piece : devicePieces) pixels += AliasedRegion(piece, limit);
    p.setClipRegion(pixels, Qt::IntersectClip);
    return;
  }
  // Each piece keeps its own even-odd holes, then the pieces unite.
  QPainterPath area;
  area.setFillRule(Qt::WindingFill);
  for (const QPainterPath& piece : devicePieces) area = area.isEmpty() ? piece : area.united(piece);
  p.setClipPath(area, Qt::IntersectClip);
}

QRect SwfRenderer::DeviceLimit(const QPainter& p) {
  QRect limit(-kMaxAliasedSide / 2, -kMaxAliasedSide / 2, kMaxAliasedSide, kMaxAliasedSide);
  if (const QPaintDevice* d = p.device()) limit &= QRect(0, 0, d->width(), d->height());
  if (p.hasClipping()) limit &= p.clipBoundingRect().toAlignedRect();
  return limit;
}

bool SwfRenderer::PaintAliased(QPainter& p, const QPainterPath& path, const QTransform& t,
                               const std::function<void(const QPainterPath&)>& paint, bool twips) {
  bool invertible = false;
  const QTransform back = t.inverted(&invertible);
  if (!invertible) return true;
  const QRegion pixels = AliasedRegion(t.map(path), DeviceLimit(p), twips);
  if (pixels.isEmpty()) return true;
  // The painting covers a box round the pixels, cut to them.
  QPainterPath box;
  box.addRect(QRectF(pixels.boundingRect()).adjusted(-1, -1, 1, 1));
  p.save();
  p.setTransform(QTransform());
  p.setClipRegion(pixels, Qt::IntersectClip);
  p.setTransform(t);
  paint(back.map(box));
  p.restore();
  return true;
}

void SwfRenderer::PaintOutline(QPainter& p, const Outline& outline, const QTransform& t, const ColorTransform& c) {
  const bool antialiased = quality_ != swf::Quality::Low;
  for (const auto& layer : outline.layers) {
    for (const auto& f : layer.fills) {
      bool extend = antialiased && !f.coveredBy.empty();
      for (std::size_t i = 0; extend && i < f.coveredBy.size(); ++i) extend = Opaque(layer.fills[f.coveredBy[i]], c);
      auto fill = [&](const QPainterPath& path) {
        if (f.style.kind == FillKind::Bitmap) {
          FillBitmap(p, path, f.style, t, c);
          return;
        }
        p.setTransform(t);
        if (f.style.kind == FillKind::Solid)
          p.fillPath(path, QBrush(ToQt(c.Apply(f.style.color))));
        else
          FillGradient(p, path, f.style, ToPixelRamp(f.fine, c));
      };
      if (antialiased)
        fill(extend ? f.extended : f.path);
      else
        PaintAliased(p, f.path, t, fill);
    }
    for (const auto& l : layer.lines) StrokeLine(p, l, t, c);
  }
}

void SwfRenderer::StrokeLine(QPainter& p, const StyledLine& l, const QTransform& t, const ColorTransform& c) {
  const swf::LineStyle& style = l.style;
  const double scale = LengthScale(t);
  // A stroke that scales neither way keeps its width on the stage; one that
  // does not scale horizontally takes the vertical scale, and the other way
  // round; every stroke is at least one device pixel wide.
  double deviceWidth = style.width * scale;
  if (style.noHScale && style.noVScale)
    deviceWidth = style.width * viewScale_;
  else if (style.noHScale)
    deviceWidth = style.width * std::hypot(t.m21(), t.m22());
  else if (style.noVScale)
    deviceWidth = style.width * std::hypot(t.m11(), t.m12());
  const bool cosmetic = style.NonScaling() || scale <= 0 || deviceWidth < 1;
  const bool thin = scale <= 0 || deviceWidth <= 1;
  deviceWidth = std::max(deviceWidth, 1.0);
  const bool gradient = style.hasFill && IsGradient(style.fill);
  QPen pen(gradient ? QBrush(Qt::black) : QBrush(ToQt(c.Apply(style.hasFill ? style.fill.color : style.color))),
           cosmetic ? deviceWidth : style.width);
  pen.setCosmetic(cosmetic);
  pen.setCapStyle(CapOf(style.startCap));
  pen.setJoinStyle(JoinOf(style));
  pen.setMiterLimit(style.miterLimit);
  p.setTransform(t);
  const bool solid = !gradient && !(style.hasFill && style.fill.kind == FillKind::Bitmap);
  if (quality_ == swf::Quality::Low && solid && thin) {
    // A line of a pixel or less: one pixel across (SwfAliased).
    std::vector<QRect> pixels;
    AliasedHairline(t.map(l.path), DeviceLimit(p), pixels);
    if (pixels.empty()) return;
    p.save();
    p.setTransform(QTransform());
    p.setPen(Qt::NoPen);
    p.setBrush(pen.brush());
    p.drawRects(pixels.data(), static_cast<int>(pixels.size()));
    p.restore();
    return;
  }
  if (!thin && quality_ == swf::Quality::Low) {
    // Without anti-aliasing: the stroke's outline, covered as fills are; a
    // stroke of a device width outlined on the device.
    QPainterPath outline = cosmetic ? QPainterPath() : l.capped;
    if (outline.isEmpty()) {
      QPainterPathStroker stroker(pen);
      if (cosmetic) stroker.setWidth(deviceWidth);
      outline = StrokeOf(cosmetic ? t.map(l.path) : l.path, stroker, style.miterLimit);
    }
    outline.setFillRule(Qt::WindingFill);
    bool invertible = false;
    const QTransform back = t.inverted(&invertible);
    if (!invertible) return;
    PaintAliased(p, outline, cosmetic ? QTransform() : t, [&](const QPainterPath& area) {
      const QPainterPath box = cosmetic ? back.map(area) : area;
      p.setTransform(t);
      if (gradient)
        FillGradient(p, box, style.fill, ToPixelRamp(l.fine, c));
      else if (style.hasFill && style.fill.kind == FillKind::Bitmap)
        FillBitmap(p, box, style.fill, t, c);
      else
        p.fillPath(box, pen.brush());
    }, false);
    return;
  }
  if (!cosmetic && !l.capped.isEmpty()) {
    // Ends with caps of their own: the outline made for them, filled.
    if (gradient)
      FillGradient(p, l.capped, style.fill, ToPixelRamp(l.fine, c));
    else if (style.hasFill && style.fill.kind == FillKind::Bitmap)
      FillBitmap(p, l.capped, style.fill, t, c);
    else
      p.fillPath(l.capped, pen.brush());
    return;
  }
  if (!gradient) {
    if (style.hasFill && style.fill.kind == FillKind::Bitmap) {
      // A bitmap-filled stroke: the stroke's outline filled with the bitmap.
      QPainterPathStroker stroker(pen);
      if (cosmetic) stroker.setWidth(scale > 0 ? deviceWidth / scale : 0);
      FillBitmap(p, StrokeOf(l.path, stroker, style.miterLimit), style.fill, t, c);
      return;
    }
    if (cosmetic && scale > 0 && HasCutMiter(l.path, style, deviceWidth / scale)) {
      // Cut miters: the stroke's own outline, filled.
      QPainterPathStroker stroker(pen);
      stroker.setWidth(deviceWidth / scale);
      QPainterPath outline = StrokeOf(l.path, stroker, style.miterLimit);
      outline.setFillRule(Qt::WindingFill);
      p.fillPath(outline, pen.brush());
      return;
    }
    p.strokePath(l.path, pen);
    return;
  }
  QPainterPathStroker stroker(pen);
  if (cosmetic) stroker.setWidth(scale > 0 ? deviceWidth / scale : 0);
  QPainterPath outline = StrokeOf(l.path, stroker, style.miterLimit);
  outline.setFillRule(Qt::WindingFill);
  FillGradient(p, outline, style.fill, ToPixelRamp(l.fine, c));
}

void SwfRenderer::PaintText(QPainter& p, const swf::TextDef& text, const QTransform& t, const ColorTransform& c) {
  const QTransform tt = ToQt(text.matrix) * t;
  for (const auto& g : text.glyphs) {
    const QPainterPath* path = Glyph(g.font, g.index);
    const auto font = movie_->fonts.find(g.font);
    if (!path || font == movie_->fonts.end()) continue;
    const double k = g.height * font->second.emScale;
    const QTransform gt = QTransform(k, 0, 0, k, g.x, g.y) * tt;
    const QBrush brush(ToQt(c.Apply(g.color)));
    if (quality_ == swf::Quality::Low) {
      // A glyph is a shape: its pixels as Flash covers a fill's.
      PaintAliased(p, *path, gt, [&](const QPainterPath& box) { p.fillPath(box, brush); });
      continue;
    }
    p.setTransform(gt);
    p.fillPath(*path, brush);
  }
}

const EditTextLayout* SwfRenderer::EditLayout(std::uint16_t id, const swf::EditTextDef& def, const std::string& text) {
  auto it = editLayouts_.find(id);
  if (it != editLayouts_.end() && it->second.text == text) return &it->second.layout;
  EditTextLayouter layouter(
      *movie_, [this](std::uint16_t font, std::uint32_t index) { return Glyph(font, index); }, deviceFonts_);
  LaidText laid{text, layouter.Layout(def, text)};
  if (it == editLayouts_.end())
    it = editLayouts_.emplace(id, std::move(laid)).first;
  else
    it->second = std::move(laid);
  return &it->second.layout;
}

const EditTextLayout* SwfRenderer::FieldLayout(const swf::FieldView& view) {
  if (auto it = fieldLayouts_.find(view.serial); it != fieldLayouts_.end()) return &it->second;
  if (fieldLayouts_.size() >= 64) fieldLayouts_.clear();
  EditTextLayouter layouter(
      *movie_, [this](std::uint16_t font, std::uint32_t index) { return Glyph(font, index); }, deviceFonts_);
  return &fieldLayouts_.emplace(view.serial, layouter.Layout(view.def, view.paragraphs)).first->second;
}

void SwfRenderer::PaintEditText(QPainter& p, const swf::DisplayObject& o, const QTransform& t, const ColorTransform& c) {
  const swf::EditTextDef* found = nullptr;
  if (o.field) {
    found = &o.field->def;
  } else if (const auto it = movie_->editTexts.find(o.character); it != movie_->editTexts.end()) {
    found = &it->second;
  }
  if (!found) return;
  const swf::EditTextDef& def = *found;
  if (def.bounds.Width() <= 0 || def.bounds.Height() <= 0) return;
  const EditTextLayout* layout =
      o.field ? FieldLayout(*o.field) : EditLayout(o.character, def, o.text ? *o.text : def.text);
  const QRectF bounds = layout->bounds;
  const bool background = o.field ? o.field->background : def.border;
  const swf::Rgba backgroundColor = o.field ? o.field->backgroundColor : swf::Rgba{255, 255, 255, 255};
  const swf::Rgba borderColor = o.field ? o.field->borderColor : swf::Rgba{0, 0, 0, 255};
  // A field's box sits on whole device pixels: each corner on the nearest
  // pixel corner, a half going up and left. When the corners so placed
  // still make an upright rectangle (no rotation or skew, or too little to
  // move a corner to another pixel), the box is drawn on those pixels.
  auto snap = [&t](QPointF corner) {
    const QPointF d = t.map(corner);
    return QPointF(std::ceil(d.x() - 0.5), std::ceil(d.y() - 0.5));
  };
  const QPointF tl = snap(bounds.topLeft()), tr = snap(bounds.topRight()), bl = snap(bounds.bottomLeft()),
                br = snap(bounds.bottomRight());
  const bool upright = tl.y() == tr.y() && bl.y() == br.y() && tl.x() == bl.x() && tr.x() == br.x() &&
                       tr.x() > tl.x() && bl.y() > tl.y();
  const QRectF box = upright ? QRectF(tl, br) : QRectF();
  if (background) {
    p.setTransform(upright ? QTransform() : t);
    p.fillRect(upright ? box : bounds, ToQt(c.Apply(backgroundColor)));
  }
  p.setTransform(t);
  p.save();
  p.setClipRect(bounds, Qt::IntersectClip);
  // A scrolled field's text moves up inside its bounds.
  const QTransform shifted = o.field && o.field->scroll != 0 ? QTransform::fromTranslate(0, -o.field->scroll) * t : t;
  // A selection in the focused field: white characters on black.
  const std::size_t selBegin = o.field ? static_cast<std::size_t>(o.field->selBegin) : 0;
  const std::size_t selEnd = o.field ? static_cast<std::size_t>(o.field->selEnd) : 0;
  const auto& places = layout->places;
  for (std::size_t i = selBegin; i < selEnd && i + 1 < places.size(); ++i) {
    const CharPlace& at = places[i];
    const double right = places[i + 1].top == at.top ? places[i + 1].x : at.x;
    p.setTransform(shifted);
    p.fillRect(QRectF(at.x, at.top, right - at.x, at.bottom - at.top), ToQt(c.Apply({0, 0, 0, 255})));
  }
  p.setTransform(shifted);
  for (const auto& u : layout->underlines) p.fillRect(u.rect, ToQt(c.Apply(u.color)));
  for (const auto& g : layout->glyphs) {
    const bool selected = g.index >= selBegin && g.index < selEnd;
    p.setTransform(g.transform * shifted);
    p.fillPath(*g.path, QBrush(ToQt(c.Apply(selected ? swf::Rgba{255, 255, 255, 255} : g.color))));
  }
  const double px = std::min(1.0 / std::max(LengthScale(t), 1e-6), std::min(bounds.width(), bounds.height()) / 2);
  if (o.field && o.field->caret >= 0 && static_cast<std::size_t>(o.field->caret) < layout->places.size()) {
    // The caret of the focused field: one device pixel wide, black.
    const CharPlace& at = layout->places[static_cast<std::size_t>(o.field->caret)];
    p.setTransform(shifted);
    p.fillRect(QRectF(at.x, at.top, px, at.bottom - at.top), ToQt(c.Apply({0, 0, 0, 255})));
  }
  p.restore();
  if (def.border) {
    // One device pixel wide, its top and left lines on the bounds' top and
    // left pixels and its right and bottom lines on the pixels just past the
    // bounds: a w x h field has a (w+1) x (h+1) frame, whose bottom-right
    // pixel stays empty.
    const QColor ink = ToQt(c.Apply(borderColor));
    if (upright) {
      const double l = box.left(), r = box.right(), top = box.top(), b = box.bottom();
      p.setTransform(QTransform());
      // Each pixel once, so that a translucent colour is even.
      p.fillRect(QRectF(l, top, r - l + 1, 1), ink);
      p.fillRect(QRectF(l, top + 1, 1, b - top), ink);
      if (b - top > 1) p.fillRect(QRectF(r, top + 1, 1, b - top - 1), ink);
      if (r - l > 1) p.fillRect(QRectF(l + 1, b, r - l - 1, 1), ink);
    } else {
      const double unit = 1.0 / std::max(LengthScale(t), 1e-6);
      p.setTransform(t);
      p.fillRect(QRectF(bounds.left(), bounds.top(), bounds.width() + unit, unit), ink);
      p.fillRect(QRectF(bounds.left(), bounds.top() + unit, unit, bounds.height()), ink);
      p.fillRect(QRectF(bounds.right(), bounds.top() + unit, unit, bounds.height() - unit), ink);
      p.fillRect(QRectF(bounds.left() + unit, bounds.bottom(), bounds.width() - unit, unit), ink);
    }
  }
}

void SwfRenderer::AddClipArea(std::vector<QPainterPath>& pieces, const swf::DisplayObject& o, const QTransform& t,
                              int nesting) {
  auto add = [&pieces](const QPainterPath& path, const QTransform& m) { pieces.push_back(m.map(path)); };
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
      if (o.sprite && nesting + 1 < swf::kMaxSpriteNesting) {
        if (o.sprite->drawing && !o.sprite->drawing->Empty())
          for (const auto& layer : DrawingOutline(*o.sprite->drawing)->layers)
            for (const auto& f : layer.fills) add(f.path, t);
        for (const auto& child : o.sprite->objects) AddClipArea(pieces, child, ToQt(child.matrix) * t, nesting + 1);
      }
      return;
    case swf::CharacterKind::Bitmap: {
      const auto b = movie_->bitmaps.find(o.character);
      if (b == movie_->bitmaps.end()) return;
      QPainterPath r;
      r.addRect(0, 0, b->second.width * swf::kTwipsPerPixel, b->second.height * swf::kTwipsPerPixel);
      add(r, t);
      return;
    }
    case swf::CharacterKind::EditText:
      if (const auto it = movie_->editTexts.find(o.character); o.field || it != movie_->editTexts.end()) {
        QPainterPath r;
        const swf::Rect& b = o.field ? o.field->def.bounds : it->second.bounds;
        r.addRect(b.xmin, b.ymin, static_cast<double>(b.Width()), static_cast<double>(b.Height()));
        add(r, t);
      }
      return;
    case swf::CharacterKind::Video: {
      const auto v = movie_->videos.find(o.character);
      if (v == movie_->videos.end()) return;
      QPainterPath r;
      r.addRect(0, 0, v->second.width * swf::kTwipsPerPixel, v->second.height * swf::kTwipsPerPixel);
      add(r, t);
      return;
    }
    case swf::CharacterKind::Button:
    case swf::CharacterKind::Font:
      return;
  }
}

}  // namespace zodi
