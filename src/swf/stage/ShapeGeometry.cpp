// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace zodi::swf {

namespace {

// Points meet when they agree to 1/64 twip.
std::uint64_t PointKey(double x, double y) {
  // Rounding, then going through a signed 32-bit value, keeps negative coordinates distinct: x =
  // 1.5 gives 96, x = -1 gives -64. The cast to unsigned stops the sign bits of y from spilling
  // into the x half of the key.
  const auto qx = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(x * 64)));
  const auto qy = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(y * 64)));
  return (static_cast<std::uint64_t>(qx) << 32) | qy;
}

Edge Reversed(const Edge& e) { return {e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve}; }

void Append(Contour& c, const Edge& e) { c.segments.push_back({e.curve, e.cx, e.cy, e.x1, e.y1}); }

// Links directed edges into contours, each as long as the edges allow; at a
// point where several edges start, the earliest unused one is taken.
std::vector<Contour> LinkEdges(const std::vector<Edge>& edges) {
  // Indices of the edges leaving one point, in ascending order. `next` only moves forward, so used
  // edges are passed over once rather than rescanned.
  struct Starts {
    std::vector<std::size_t> edges;  // in order
    std::size_t next = 0;            // edges before it are used
  };
  std::unordered_map<std::uint64_t, Starts> starts;
  starts.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) starts[PointKey(edges[i].x0, edges[i].y0)].edges.push_back(i);
  std::vector<bool> used(edges.size(), false);
  // Returns edges.size() for "none". It does not mark the edge as used; the loop below does, which
  // also covers edges taken as the first of a contour.
  auto take = [&](std::uint64_t key) -> std::size_t {
    const auto it = starts.find(key);
    if (it == starts.end()) return edges.size();
    Starts& s = it->second;
    while (s.next < s.edges.size() && used[s.edges[s.next]]) ++s.next;
    return s.next < s.edges.size() ? s.edges[s.next] : edges.size();
  };
  std::vector<Contour> out;
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    Contour c;
    c.x0 = edges[first].x0;
    c.y0 = edges[first].y0;
    const std::uint64_t home = PointKey(c.x0, c.y0);
    std::size_t cur = first;
    for (;;) {
      used[cur] = true;
      Append(c, edges[cur]);
      const std::uint64_t end = PointKey(edges[cur].x1, edges[cur].y1);
      // A contour ends the first time it comes back to its start, so two loops sharing that point
      // become two contours. A chain that runs out of edges is kept open.
      if (end == home) break;
      const std::size_t next = take(end);
      if (next == edges.size()) break;
      cur = next;
    }
    out.push_back(std::move(c));
  }
  return out;
}

bool Degenerate(const Edge& e) {
  return e.x0 == e.x1 && e.y0 == e.y1 && (!e.curve || (e.cx == e.x0 && e.cy == e.y0));
}

}  // namespace

std::vector<GroupGeometry> BuildGeometry(const ShapeDef& shape) {
  std::vector<GroupGeometry> out;
  out.reserve(shape.groups.size());
  for (const auto& g : shape.groups) {
    GroupGeometry geo;
    std::vector<std::vector<Edge>> byFill(g.fills.size());
    std::vector<std::vector<Contour>> byLine(g.lines.size());
    for (const auto& se : g.edges) {
      // Edges without extent would add nothing but a false link or neighbour pair.
      if (Degenerate(se.edge)) continue;
      // Style numbers are 1-based, 0 meaning none, and numbers past the table are skipped. Turning
      // the fill0 edges round puts the fill on the same side of all its edges, so end-to-start
      // linking works.
      if (se.fill1 && se.fill1 <= byFill.size()) byFill[se.fill1 - 1].push_back(se.edge);
      if (se.fill0 && se.fill0 <= byFill.size()) byFill[se.fill0 - 1].push_back(Reversed(se.edge));
      if (se.fill0 && se.fill1 && se.fill0 != se.fill1 && se.fill0 <= byFill.size() && se.fill1 <= byFill.size())
        geo.neighbours.emplace_back(std::min(se.fill0, se.fill1) - 1, std::max(se.fill0, se.fill1) - 1);
      if (se.line && se.line <= byLine.size()) {
        auto& runs = byLine[se.line - 1];
        // Only the latest run of the style is looked at, so the order of the edges decides where
        // runs break.
        const bool joins = !runs.empty() && !runs.back().segments.empty() &&
                           PointKey(runs.back().segments.back().x, runs.back().segments.back().y) ==
                               PointKey(se.edge.x0, se.edge.y0);
        if (!joins) runs.push_back({se.edge.x0, se.edge.y0, {}});
        Append(runs.back(), se.edge);
      }
    }
    // Sorting first is required: unique drops only adjacent duplicates.
    std::sort(geo.neighbours.begin(), geo.neighbours.end());
    geo.neighbours.erase(std::unique(geo.neighbours.begin(), geo.neighbours.end()), geo.neighbours.end());
    // Styles without edges are left out, so `i` is stored with the path; its position in the list
    // is not its style index.
    for (std::size_t i = 0; i < byFill.size(); ++i)
      if (!byFill[i].empty()) geo.fills.push_back({i, LinkEdges(byFill[i])});
    for (std::size_t i = 0; i < byLine.size(); ++i)
      if (!byLine[i].empty()) geo.lines.push_back({i, std::move(byLine[i])});
    out.push_back(std::move(geo));
  }
  return out;
}

}  // namespace zodi::swf
