// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shapes: fill and line styles, the edge records of DefineShape 1 to 4,
// glyph shapes and morph shapes. A shape is kept as style groups (a group
// starts wherever the records bring new style arrays), each with its styles
// and its edges in absolute twips.
#include <cstdint>
#include <vector>

#include "swf/file/SwfBits.h"
#include "swf/file/SwfTypes.h"

namespace zodi::swf {

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba color;
  bool operator==(const GradientStop&) const = default;
};

enum class FillKind : std::uint8_t { Solid, Linear, Radial, Focal, Bitmap };

struct FillStyle {
  FillKind kind = FillKind::Solid;
  Rgba color;
  Matrix matrix;  // gradient square or bitmap pixels to shape space
  std::vector<GradientStop> stops;
  int spread = 0;     // 0 pad, 1 reflect, 2 repeat
  double focal = 0;   // -1..1 along the gradient's x axis
  bool linearRgb = false;  // gradients: interpolated in linear light
  std::uint16_t bitmapId = 0;
  bool repeat = true;  // bitmap fills: repeating (else clipped)
  bool smooth = true;  // bitmap fills: smoothed
};

struct LineStyle {
  double width = 0;  // twips
  Rgba color;
  bool hasFill = false;
  FillStyle fill;
  int startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
  int join = 0;                  // 0 round, 1 bevel, 2 miter
  double miterLimit = 3;
  // Line styles 2: the width does not follow the object's horizontal /
  // vertical scale (non-scaling strokes).
  bool noHScale = false, noVScale = false;
  bool NonScaling() const { return noHScale || noVScale; }
};

struct Edge {
  double x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
  bool curve = false;
};

// An edge with the styles on its two sides and its line (1-based indexes
// into the group's arrays, 0 for none).
struct ShapeEdge {
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  Edge edge;
};

struct StyleGroup {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<ShapeEdge> edges;
};

struct ShapeDef {
  Rect bounds;
  bool nonZero = false;  // DefineShape4's non-zero (winding) fill rule
  std::vector<StyleGroup> groups;
};

// One record as the file has it, before positions are made absolute.
struct ShapeRecord {
  enum class Type : std::uint8_t { Style, Straight, Curve } type = Type::Style;
  bool move = false, setFill0 = false, setFill1 = false, setLine = false, newStyles = false;
  std::int32_t x = 0, y = 0;  // move target (Style) or anchor delta (edges)
  std::int32_t cx = 0, cy = 0;  // control delta (Curve)
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  std::vector<FillStyle> fills;  // newStyles
  std::vector<LineStyle> lines;
};

// `version` is the DefineShape number (1 to 4); glyph shapes use 1.
std::vector<FillStyle> ReadFillStyles(BitReader& r, int version);
std::vector<LineStyle> ReadLineStyles(BitReader& r, int version);
// Records up to the end record (or the end of the data).
std::vector<ShapeRecord> ReadShapeRecords(BitReader& r, int version, int fillBits, int lineBits);

// DefineShape 1 to 4 after the character id.
ShapeDef ReadShape(BitReader& r, int version);
// A SHAPE without style arrays (glyphs): one solid fill, index 1.
ShapeDef ReadGlyphShape(BitReader& r);
// Absolute edges from records and the first style arrays.
ShapeDef BuildShape(std::vector<FillStyle> fills, std::vector<LineStyle> lines,
                    const std::vector<ShapeRecord>& records);

struct MorphShapeDef {
  Rect startBounds, endBounds;
  std::vector<FillStyle> startFills, endFills;
  std::vector<LineStyle> startLines, endLines;
  std::vector<ShapeRecord> startRecords, endRecords;
};

// DefineMorphShape (version 1) or DefineMorphShape2 (version 2) after the id.
MorphShapeDef ReadMorphShape(BitReader& r, int version);
// The shape at `ratio` (0 the start shape, 65535 the end shape).
ShapeDef MorphAt(const MorphShapeDef& m, std::uint16_t ratio);

}  // namespace zodi::swf
