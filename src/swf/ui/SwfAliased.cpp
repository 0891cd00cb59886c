// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfAliased.h"

#include <QPolygonF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "swf/file/SwfTypes.h"

namespace zodi {

namespace {

constexpr double kTwips = swf::kTwipsPerPixel;
// Flash Player flattens a curve into equal steps of its parameter, the fewest
// that keep every chord within 2.25 twips of the curve.
constexpr double kCurveTolerance = 2.25 / kTwips;

struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
  int winding;
  // The ends in whole twips, when they lie on them (`exact`).
  std::int64_t tx0, ty0, tx1, ty1;
  bool exact;
};

struct Crossing {
  double x;
  int winding;
  const Edge* edge;
};

// Flash Player decides in whole twips, so a centre exactly on a slanted
// edge is decided by the rule (it goes to the right of the edge), never by
// the rounding of fractions of a pixel: the twip coordinates of an edge's
// ends, when they have them.
constexpr double kMaxExactTwips = 1 << 24;
bool ToTwips(double v, std::int64_t& out) {
  const double t = std::round(v * kTwips);
  if (!(std::abs(t) <= kMaxExactTwips) || t / kTwips != v) return false;
  out = static_cast<std::int64_t>(t);
  return true;
}

// The first pixel whose centre lies at or right of the crossing on row `y`.
int FirstCentreFrom(const Crossing& c, int y) {
  const Edge* e = c.edge;
  if (!e->exact) return static_cast<int>(std::ceil(c.x - 0.5));
  // Centre 20 i + 10 >= x0 + (cy - y0) (x1 - x0) / (y1 - y0), in twips.
  const std::int64_t cy = 20 * static_cast<std::int64_t>(y) + 10, den = e->ty1 - e->ty0;
  const std::int64_t num = e->tx0 * den + (cy - e->ty0) * (e->tx1 - e->tx0) - 10 * den;
  const std::int64_t step = 20 * den;
  // ceil(num / step) for a positive step.
  const std::int64_t q = num / step, r = num % step;
  const std::int64_t first = q + (r > 0 ? 1 : 0);
  return static_cast<int>(std::clamp<std::int64_t>(first, INT_MIN / 2, INT_MAX / 2));
}

// Device points fall on whole twips.
QPointF OnTwips(QPointF p) {
  return {std::round(p.x() * kTwips) / kTwips, std::round(p.y() * kTwips) / kTwips};
}

// Steps of a curve's parameter whose chords stay within the tolerance of a
// curve whose chord error is `deviation` in one step.
int CurveSteps(double deviation) {
  if (!(deviation > kCurveTolerance)) return 1;
  return static_cast<int>(std::min(std::ceil(std::sqrt(deviation / kCurveTolerance)), 1024.0));
}

void AddCubic(QPolygonF& poly, QPointF p0, QPointF c1, QPointF c2, QPointF p3, bool twips) {
  auto place = [twips](QPointF p) { return twips ? OnTwips(p) : p; };
  auto length = [](QPointF v) { return std::hypot(v.x(), v.y()); };
  // A quadratic curve raised to a cubic one (as QPainterPath keeps them)
  // has its control point at (3 c1 - p0) / 2 and at (3 c2 - p3) / 2.
  const QPointF q1 = (3 * c1 - p0) / 2, q2 = (3 * c2 - p3) / 2;
  if (length(q1 - q2) <= 1e-6 * std::max(1.0, length(q1))) {
    const int n = CurveSteps(length(p0 - 2 * q1 + p3) / 4);
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, u = 1 - t;
      poly << place(u * u * p0 + 2 * t * u * q1 + t * t * p3);
    }
    return;
  }
  const int n = CurveSteps(0.75 * std::max(length(p0 - 2 * c1 + c2), length(c1 - 2 * c2 + p3)));
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    poly << place(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3);
  }
}

}  // namespace

std::vector<QPolygonF> FlattenedPolygons(const QPainterPath& path, bool twips) {
  auto place = [twips](QPointF p) { return twips ? OnTwips(p) : p; };
  std::vector<QPolygonF> out;
  QPointF at;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isMoveTo() || out.empty()) {
      out.emplace_back();
      out.back() << place(p);
    } else if (e.isLineTo()) {
      out.back() << place(p);
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      AddCubic(out.back(), at, p, QPointF(c2.x, c2.y), QPointF(end.x, end.y), twips);
      at = QPointF(end.x, end.y);
      i += 2;
      continue;
    }
    at = p;
  }
  return out;
}

QRegion AliasedRegion(const QPainterPath& devicePath, const QRect& limit, bool twips) {
  if (devicePath.isEmpty() || limit.isEmpty()) return {};
  const QRect area = devicePath.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1) & limit;
  if (area.isEmpty()) return {};
  std::vector<Edge> edges;
  for (const QPolygonF& poly : FlattenedPolygons(devicePath, twips)) {
    const qsizetype n = poly.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QPointF a = poly[i], b = poly[(i + 1) % n];  // each subpath closed
      if (a.y() == b.y() || !std::isfinite(a.x() + a.y() + b.x() + b.y())) continue;
      Edge e = a.y() < b.y() ? Edge{a.x(), a.y(), b.x(), b.y(), 1, 0, 0, 0, 0, false}
                             : Edge{b.x(), b.y(), a.x(), a.y(), -1, 0, 0, 0, 0, false};
      e.exact = ToTwips(e.x0, e.tx0) && ToTwips(e.y0, e.ty0) && ToTwips(e.x1, e.tx1) && ToTwips(e.y1, e.ty1) &&
                e.ty1 > e.ty0;
      edges.push_back(e);
    }
  }
  if (edges.empty()) return {};
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  const bool winding = devicePath.fillRule() == Qt::WindingFill;
  std::vector<QRect> rects;
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::size_t next = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const double cy = y + 0.5;
    // An edge takes the centres from its top (included) to its bottom (not).
    while (next < edges.size() && edges[next].y0 <= cy) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [cy](const Edge* e) { return e->y1 <= cy; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active)
      if (e->y0 <= cy) crossings.push_back({e->x0 + (cy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->winding, e});
    if (crossings.size() < 2) continue;
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    const std::size_t rowStart = rects.size();
    int count = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += crossings[i].winding;
      const bool inside = winding ? count != 0 : (i % 2) == 0;
      if (!inside) continue;
      // The centres x + 0.5 in [from, to).
      const int first = std::max(FirstCentreFrom(crossings[i], y), area.left());
      const int last = std::min(FirstCentreFrom(crossings[i + 1], y) - 1, area.right());
      if (first > last) continue;
      if (rects.size() > rowStart && rects.back().right() + 1 >= first) {
        rects.back().setRight(std::max(rects.back().right(), last));
      } else {
        rects.emplace_back(first, y, last - first + 1, 1);
      }
    }
  }
  QRegion region;
  if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace zodi

namespace zodi {

void AliasedHairline(const QPainterPath& devicePath, const QRect& limit, std::vector<QRect>& out) {
  if (devicePath.isEmpty() || limit.isEmpty()) return;
  for (const QPolygonF& poly : FlattenedPolygons(devicePath, true)) {
    // The pixel where the last segment ended, which the next one (starting
    // there) does not take again, nor the end of a closed run its start.
    QPoint joint(INT_MIN, INT_MIN), opening(INT_MIN, INT_MIN);
    const bool closed = poly.size() > 2 && poly.front() == poly.back();
    for (qsizetype i = 0; i + 1 < poly.size(); ++i) {
      const QPointF a = poly[i], b = poly[i + 1];
      if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) continue;
      const double dx = b.x() - a.x(), dy = b.y() - a.y();
      const bool alongX = std::abs(dx) >= std::abs(dy);
      // Along the major axis u, across it v.
      const double u0 = alongX ? std::min(a.x(), b.x()) : std::min(a.y(), b.y());
      const double u1 = alongX ? std::max(a.x(), b.x()) : std::max(a.y(), b.y());
      const double du = alongX ? dx : dy, dv = alongX ? dy : dx;
      const double ua = alongX ? a.x() : a.y(), va = alongX ? a.y() : a.x();
      const int lo = alongX ? limit.left() : limit.top(), hi = alongX ? limit.right() : limit.bottom();
      const int vlo = alongX ? limit.top() : limit.left(), vhi = alongX ? limit.bottom() : limit.right();
      // Every pixel the line passes through along that axis.
      const int first = std::max(static_cast<int>(std::floor(u0)), lo);
      const int last = std::min(static_cast<int>(std::ceil(u1)) - 1, hi);
      if (du == 0) {
        // A single point: the pixel holding it.
        const int px = static_cast<int>(std::ceil(a.x())) - 1, py = static_cast<int>(std::ceil(a.y())) - 1;
        if (limit.contains(px, py)) out.emplace_back(px, py, 1, 1);
        continue;
      }
      const double slope = dv / du;
      int runStart = 0, runV = 0;
      bool open = false;
      auto flush = [&](int end) {
        if (!open) return;
        if (alongX)
          out.emplace_back(runStart, runV, end - runStart + 1, 1);
        else
          out.emplace_back(runV, runStart, 1, end - runStart + 1);
        open = false;
      };
      auto across = [&](int u) { return static_cast<int>(std::ceil(va + (u + 0.5 - ua) * slope)) - 1; };
      for (int u = first; u <= last; ++u) {
        const int pv = across(u);
        const QPoint at = alongX ? QPoint(u, pv) : QPoint(pv, u);
        if (pv < vlo || pv > vhi || at == joint || (closed && i + 2 == poly.size() && at == opening)) {
          flush(u - 1);
          continue;
        }
        if (open && pv != runV) flush(u - 1);
        if (!open) {
          open = true;
          runStart = u;
          runV = pv;
        }
      }
      flush(last);
      const int endU = du > 0 ? last : first;
      joint = alongX ? QPoint(endU, across(endU)) : QPoint(across(endU), endU);
      if (i == 0) {
        const int startU = du > 0 ? first : last;
        opening = alongX ? QPoint(startU, across(startU)) : QPoint(across(startU), startU);
      }
    }
  }
}

}  // namespace zodi
