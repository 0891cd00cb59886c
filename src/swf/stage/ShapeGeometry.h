// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outlines a shape is drawn from: for every fill style the closed
// contours that have it on one side (edges with it on their left turned
// round, then linked end to start), for every line style the runs of
// connected edges. Painted with the even-odd rule, which an edge with the
// same fill on both sides leaves out.
#include <utility>
#include <vector>

#include "swf/file/SwfShape.h"

namespace zodi::swf {

struct PathSegment {
  bool curve = false;
  double cx = 0, cy = 0, x = 0, y = 0;
};

struct Contour {
  double x0 = 0, y0 = 0;
  std::vector<PathSegment> segments;
};

struct StyledPath {
  std::size_t style = 0;  // 0-based index into the group's fills or lines
  std::vector<Contour> contours;
};

struct GroupGeometry {
  std::vector<StyledPath> fills;  // in style order
  std::vector<StyledPath> lines;
  // Pairs of fill styles (0-based, first < second) that meet along an edge.
  std::vector<std::pair<std::size_t, std::size_t>> neighbours;
};

std::vector<GroupGeometry> BuildGeometry(const ShapeDef& shape);

}  // namespace zodi::swf
