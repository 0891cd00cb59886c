// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a script drew into a clip with the drawing methods (lineStyle,
// beginFill, moveTo, lineTo, curveTo, endFill...), kept as a shape of the
// movie's own model so that it is painted, measured and hit like any
// shape. Each fill starts a style group of its own (its lines drawn with
// it), so later fills lie over earlier ones and their lines; a fill's
// sub-paths close back to their start when the pen moves away or the fill
// ends, the closing edge drawn with the line in force, as is the edge that
// shows an open fill closed. Coordinates are twips in the clip's space.
//
// A script loop must not grow a clip's drawing without bound: beyond
// kMaxRecords records the drawing takes no more (clear() starts afresh), nor
// when the drawings of one movie hold DrawingBudget::kMaxRecords together.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "swf/file/SwfShape.h"

namespace zodi::swf {

// The records all drawings of one movie hold.
struct DrawingBudget {
  static constexpr std::size_t kMaxRecords = 1000000;
  std::size_t used = 0;
};

class Drawing {
 public:
  static constexpr std::size_t kMaxRecords = 50000;

  // `budget`: shared by the drawings of one movie (none: only the drawing's own cap).
  explicit Drawing(std::shared_ptr<DrawingBudget> budget = nullptr);
  Drawing(const Drawing& o);
  Drawing& operator=(const Drawing& o);
  ~Drawing();

  // The shape drawn so far (an open fill is shown closed, its line along
  // the closing edge).
  const ShapeDef& Shape() const;
  bool Empty() const { return shape_.groups.empty(); }
  // Bounds in twips (lines with half their width); empty (xmin > xmax) when nothing is drawn.
  Rect Bounds() const;
  // Changes with every change of the shape; `Id` tells drawings apart (a copy gets its own).
  std::uint64_t Id() const { return id_; }
  std::uint64_t Revision() const { return revision_; }
  std::size_t Records() const { return records_; }

  void Clear();
  // The line for the edges drawn next; none when not given.
  void SetLine(const std::optional<LineStyle>& line);
  const std::optional<LineStyle>& Line() const { return line_; }
  // Ends an open fill, then starts this one at the pen.
  void BeginFill(const FillStyle& fill);
  void EndFill();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double cx, double cy, double x, double y);

 private:
  StyleGroup& Current();
  bool Full();
  void Close();
  void AddEdge(const Edge& e);
  void Touch() { ++revision_; }
  void Count();  // one record more
  void Release();  // the records go back to the budget

  ShapeDef shape_;
  std::shared_ptr<DrawingBudget> budget_;
  std::uint64_t id_;
  std::uint64_t revision_ = 0;
  std::size_t records_ = 0;
  double penX_ = 0, penY_ = 0;
  double startX_ = 0, startY_ = 0;  // where the open fill's sub-path began
  bool filling_ = false;
  std::optional<LineStyle> line_;
  std::uint32_t lineIndex_ = 0;  // of line_ in the current group, 0 for none
  double xmin_, xmax_, ymin_, ymax_;
  // The shape with the edge that closes an open fill, made when asked for.
  mutable ShapeDef shown_;
  mutable std::uint64_t shownRevision_ = UINT64_MAX;
};

}  // namespace zodi::swf
