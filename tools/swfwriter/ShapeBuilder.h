// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a shape for the writer: fill and line styles and a path of moves,
// straight and curved edges. Coordinates are pixels (kept as whole twips).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "BitWriter.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swfwriter {

struct Fill {
  enum class Kind { Solid, Linear, Radial, Focal, Bitmap } kind = Kind::Solid;
  swf::Rgba color;
  swf::Matrix matrix;  // gradient square (±16384 twips) or bitmap pixels to shape twips
  std::vector<std::pair<std::uint8_t, swf::Rgba>> stops;
  int spread = 0;  // 0 pad, 1 reflect, 2 repeat
  bool linearRgb = false;
  double focal = 0;
  std::uint16_t bitmap = 0;
  bool repeat = true, smooth = true;

  static Fill Solid(swf::Rgba c);
  // A gradient running across the box (x, y, w, h in pixels): linear from
  // left to right, radial from the centre to the half width.
  static Fill Linear(double x, double y, double w, double h, std::vector<std::pair<std::uint8_t, swf::Rgba>> stops);
  static Fill Radial(double x, double y, double w, double h, std::vector<std::pair<std::uint8_t, swf::Rgba>> stops,
                     double focal = 0);
  // The bitmap's pixels at (x, y) pixels, scaled by sx, sy.
  static Fill Bitmap(std::uint16_t id, double x, double y, double sx = 1, double sy = 1, bool repeat = false,
                     bool smooth = false);
};

struct Line {
  Line(double width = 1, swf::Rgba color = {}) : width(width), color(color) {}
  double width;  // pixels
  swf::Rgba color;
  // Line style 2 (DefineShape4 only): caps 0 round, 1 none, 2 square;
  // joins 0 round, 1 bevel, 2 miter; a fill instead of the colour.
  int startCap = 0, endCap = 0, join = 0;
  double miterLimit = 3;
  bool noHScale = false, noVScale = false;
  std::optional<Fill> fill;
};

class ShapeBuilder {
 public:
  // 1-based style indexes for SetFill / SetLine.
  int AddFill(const Fill& f);
  int AddLine(const Line& l);
  // Styles for the edges that follow (0: none). Fill 1 lies to the right of
  // an edge as it runs, which is inside for a clockwise path on screen.
  void SetStyles(int fill0, int fill1, int line);
  // DefineShape4: fills by the non-zero winding rule.
  void SetNonZero(bool on) { nonZero_ = on; }
  bool NonZero() const { return nonZero_; }
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double cx, double cy, double x, double y);
  // Closed figures drawn clockwise, filled with fill 1 = `fill`.
  void Rectangle(double x, double y, double w, double h, int fill, int line = 0);
  void Ellipse(double cx, double cy, double rx, double ry, int fill, int line = 0);

  // Writes the style arrays and records (DefineShape `version`, 1 to 4), or
  // the records alone for glyphs and morph edges.
  void WriteWithStyles(BitWriter& w, int version) const;
  void WriteRecords(BitWriter& w, int version, bool withStyles) const;
  void WriteStyles(BitWriter& w, int version) const;
  void WriteMorphStyles(BitWriter& w, const ShapeBuilder& end) const;
  swf::Rect Bounds() const;
  std::size_t EdgeCount() const;

 private:
  struct Record {
    enum class Type { Style, Move, Line, Curve } type;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;  // absolute twips
    int fill0 = 0, fill1 = 0, line = 0;
  };
  void WriteFill(BitWriter& w, const Fill& f, int version) const;
  std::vector<Fill> fills_;
  std::vector<Line> lines_;
  std::vector<Record> records_;
  bool nonZero_ = false;
};

// Twips from pixels.
std::int32_t Twips(double pixels);

}  // namespace zodi::swfwriter
