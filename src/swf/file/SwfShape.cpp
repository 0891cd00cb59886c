// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfShape.h"

#include <cmath>

namespace zodi::swf {

namespace {

// A count read from the data must fit in what is left, `minBytes` per entry.
std::size_t CheckedCount(const BitReader& r, std::size_t count, std::size_t minBytes) {
  if (count > r.Remaining() / minBytes) throw SwfError(kDamagedMovieMessage);
  return count;
}

std::size_t ReadStyleCount(BitReader& r, bool extended) {
  std::size_t n = r.U8();
  if (n == 0xFF && extended) n = r.U16();
  return n;
}

Rgba ReadColor(BitReader& r, int version) { return version >= 3 ? r.Rgba32() : r.Rgb(); }

void ReadGradient(BitReader& r, int version, FillStyle& f) {
  f.spread = static_cast<int>(r.UB(2));
  f.linearRgb = r.UB(2) == 1;  // interpolation mode
  const int n = static_cast<int>(r.UB(4));
  f.stops.resize(CheckedCount(r, static_cast<std::size_t>(n), 4));
  for (auto& s : f.stops) {
    s.ratio = r.U8();
    s.color = ReadColor(r, version);
  }
  if (f.kind == FillKind::Focal) f.focal = std::clamp(r.Fixed8(), -1.0, 1.0);
}

FillStyle ReadFillStyle(BitReader& r, int version) {
  FillStyle f;
  const int type = r.U8();
  if (type == 0x00) {
    f.color = ReadColor(r, version);
  } else if (type == 0x10 || type == 0x12 || type == 0x13) {
    f.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
    f.matrix = r.ReadMatrix();
    ReadGradient(r, version, f);
  } else if (type >= 0x40 && type <= 0x43) {
    f.kind = FillKind::Bitmap;
    f.bitmapId = r.U16();
    f.matrix = r.ReadMatrix();
    f.repeat = type == 0x40 || type == 0x42;
    f.smooth = type == 0x40 || type == 0x41;
  } else {
    throw SwfError(kDamagedMovieMessage);
  }
  return f;
}

void ReadLineFlags(BitReader& r, LineStyle& l, bool& hasFill) {
  l.startCap = static_cast<int>(r.UB(2));
  l.join = static_cast<int>(r.UB(2));
  hasFill = r.Flag();
  l.noHScale = r.Flag();
  l.noVScale = r.Flag();
  r.UB(1);  // pixel hinting
  r.UB(5);
  r.UB(1);  // no close
  l.endCap = static_cast<int>(r.UB(2));
  if (l.join == 2) l.miterLimit = std::max(1.0, r.U16() / 256.0);
}

// The position where a record leaves the pen.
struct Pen {
  double x = 0, y = 0;
};

// The edge a straight or curved record draws from the pen, which it moves.
Edge EdgeFrom(const ShapeRecord& rec, Pen& pen) {
  Edge e;
  e.x0 = pen.x;
  e.y0 = pen.y;
  if (rec.type == ShapeRecord::Type::Curve) {
    e.curve = true;
    e.cx = pen.x + rec.cx;
    e.cy = pen.y + rec.cy;
    pen = {e.cx + rec.x, e.cy + rec.y};
  } else {
    pen = {pen.x + rec.x, pen.y + rec.y};
    e.cx = (e.x0 + pen.x) / 2;
    e.cy = (e.y0 + pen.y) / 2;
  }
  e.x1 = pen.x;
  e.y1 = pen.y;
  return e;
}

}  // namespace

std::vector<FillStyle> ReadFillStyles(BitReader& r, int version) {
  std::vector<FillStyle> out(CheckedCount(r, ReadStyleCount(r, version >= 2), 2));
  for (auto& f : out) f = ReadFillStyle(r, version);
  return out;
}

std::vector<LineStyle> ReadLineStyles(BitReader& r, int version) {
  std::vector<LineStyle> out(CheckedCount(r, ReadStyleCount(r, true), 3));
  for (auto& l : out) {
    l.width = r.U16();
    if (version >= 4) {
      bool hasFill = false;
      ReadLineFlags(r, l, hasFill);
      if (hasFill) {
        l.hasFill = true;
        l.fill = ReadFillStyle(r, version);
        l.color = l.fill.kind == FillKind::Solid ? l.fill.color : Rgba{};
      } else {
        l.color = r.Rgba32();
      }
    } else {
      l.color = ReadColor(r, version);
    }
  }
  return out;
}

std::vector<ShapeRecord> ReadShapeRecords(BitReader& r, int version, int fillBits, int lineBits) {
  std::vector<ShapeRecord> out;
  while (r.BitsLeft() >= 6) {
    ShapeRecord rec;
    if (r.Flag()) {
      if (r.Flag()) {
        rec.type = ShapeRecord::Type::Straight;
        const int n = static_cast<int>(r.UB(4)) + 2;
        if (r.Flag()) {
          rec.x = r.SB(n);
          rec.y = r.SB(n);
        } else if (r.Flag()) {
          rec.y = r.SB(n);
        } else {
          rec.x = r.SB(n);
        }
      } else {
        rec.type = ShapeRecord::Type::Curve;
        const int n = static_cast<int>(r.UB(4)) + 2;
        rec.cx = r.SB(n);
        rec.cy = r.SB(n);
        rec.x = r.SB(n);
        rec.y = r.SB(n);
      }
      out.push_back(std::move(rec));
      continue;
    }
    const std::uint32_t flags = r.UB(5);
    if (flags == 0) break;  // end of shape
    rec.newStyles = (flags & 0x10) && version >= 2;
    rec.setLine = flags & 0x08;
    rec.setFill1 = flags & 0x04;
    rec.setFill0 = flags & 0x02;
    rec.move = flags & 0x01;
    if (rec.move) {
      const int n = static_cast<int>(r.UB(5));
      rec.x = r.SB(n);
      rec.y = r.SB(n);
    }
    if (rec.setFill0) rec.fill0 = r.UB(fillBits);
    if (rec.setFill1) rec.fill1 = r.UB(fillBits);
    if (rec.setLine) rec.line = r.UB(lineBits);
    if (rec.newStyles) {
      rec.fills = ReadFillStyles(r, version);
      rec.lines = ReadLineStyles(r, version);
      fillBits = static_cast<int>(r.UB(4));
      lineBits = static_cast<int>(r.UB(4));
    }
    out.push_back(std::move(rec));
  }
  return out;
}

ShapeDef BuildShape(std::vector<FillStyle> fills, std::vector<LineStyle> lines,
                    const std::vector<ShapeRecord>& records) {
  ShapeDef s;
  s.groups.emplace_back();
  s.groups.back().fills = std::move(fills);
  s.groups.back().lines = std::move(lines);
  Pen pen;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  for (const auto& rec : records) {
    StyleGroup& g = s.groups.back();
    if (rec.type == ShapeRecord::Type::Style) {
      if (rec.newStyles) {
        s.groups.emplace_back();
        s.groups.back().fills = rec.fills;
        s.groups.back().lines = rec.lines;
        fill0 = fill1 = line = 0;
      }
      const StyleGroup& cur = s.groups.back();
      if (rec.setFill0) fill0 = rec.fill0 <= cur.fills.size() ? rec.fill0 : 0;
      if (rec.setFill1) fill1 = rec.fill1 <= cur.fills.size() ? rec.fill1 : 0;
      if (rec.setLine) line = rec.line <= cur.lines.size() ? rec.line : 0;
      if (rec.move) pen = {static_cast<double>(rec.x), static_cast<double>(rec.y)};
      continue;
    }
    const ShapeEdge e{fill0, fill1, line, EdgeFrom(rec, pen)};
    if (fill0 || fill1 || line) g.edges.push_back(e);
  }
  return s;
}

ShapeDef ReadShape(BitReader& r, int version) {
  const Rect bounds = r.ReadRect();
  bool nonZero = false;
  if (version >= 4) {
    r.ReadRect();  // edge bounds
    nonZero = r.U8() & 0x04;
  }
  std::vector<FillStyle> fills = ReadFillStyles(r, version);
  std::vector<LineStyle> lines = ReadLineStyles(r, version);
  const int fillBits = static_cast<int>(r.UB(4));
  const int lineBits = static_cast<int>(r.UB(4));
  ShapeDef s = BuildShape(std::move(fills), std::move(lines), ReadShapeRecords(r, version, fillBits, lineBits));
  s.bounds = bounds;
  s.nonZero = nonZero;
  return s;
}

ShapeDef ReadGlyphShape(BitReader& r) {
  const int fillBits = static_cast<int>(r.UB(4));
  const int lineBits = static_cast<int>(r.UB(4));
  std::vector<FillStyle> fills(1);
  return BuildShape(std::move(fills), {}, ReadShapeRecords(r, 1, fillBits, lineBits));
}

// --- morph shapes -------------------------------------------------------------

namespace {

void ReadMorphFill(BitReader& r, FillStyle& a, FillStyle& b) {
  const int type = r.U8();
  if (type == 0x00) {
    a.color = r.Rgba32();
    b.color = r.Rgba32();
  } else if (type == 0x10 || type == 0x12 || type == 0x13) {
    a.kind = b.kind = type == 0x10 ? FillKind::Linear : FillKind::Radial;
    a.matrix = r.ReadMatrix();
    b.matrix = r.ReadMatrix();
    const std::size_t n = CheckedCount(r, r.U8() & 0x0F, 10);
    a.stops.resize(n);
    b.stops.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      a.stops[i] = {r.U8(), r.Rgba32()};
      b.stops[i] = {r.U8(), r.Rgba32()};
    }
  } else if (type >= 0x40 && type <= 0x43) {
    a.kind = b.kind = FillKind::Bitmap;
    a.bitmapId = b.bitmapId = r.U16();
    a.matrix = r.ReadMatrix();
    b.matrix = r.ReadMatrix();
    a.repeat = b.repeat = type == 0x40 || type == 0x42;
    a.smooth = b.smooth = type == 0x40 || type == 0x41;
  } else {
    throw SwfError(kDamagedMovieMessage);
  }
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

std::uint8_t MixByte(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(std::lround(Mix(a, b, t)));
}

// Morph colours in whole steps of the ratio, the fraction dropped.
std::uint8_t MixChannel(std::uint8_t a, std::uint8_t b, std::uint16_t ratio) {
  return static_cast<std::uint8_t>((a * (65535u - ratio) + b * static_cast<unsigned>(ratio)) / 65535u);
}

Rgba MixColor(Rgba a, Rgba b, std::uint16_t ratio) {
  return {MixChannel(a.r, b.r, ratio), MixChannel(a.g, b.g, ratio), MixChannel(a.b, b.b, ratio),
          MixChannel(a.a, b.a, ratio)};
}

Matrix MixMatrix(const Matrix& a, const Matrix& b, double t) {
  return {Mix(a.a, b.a, t), Mix(a.b, b.b, t), Mix(a.c, b.c, t), Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

FillStyle MixFill(const FillStyle& a, const FillStyle& b, std::uint16_t ratio) {
  const double t = ratio / 65535.0;
  FillStyle f = a;
  f.color = MixColor(a.color, b.color, ratio);
  f.matrix = MixMatrix(a.matrix, b.matrix, t);
  for (std::size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
    f.stops[i].ratio = MixByte(a.stops[i].ratio, b.stops[i].ratio, t);
    f.stops[i].color = MixColor(a.stops[i].color, b.stops[i].color, ratio);
  }
  return f;
}

// The edges of a record list with absolute points; style records only move.
struct PlainEdge {
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;  // as the records before it set them
  Edge edge;
};

std::vector<PlainEdge> AbsoluteEdges(const std::vector<ShapeRecord>& records) {
  std::vector<PlainEdge> out;
  Pen pen;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  for (const auto& rec : records) {
    if (rec.type == ShapeRecord::Type::Style) {
      if (rec.move) pen = {static_cast<double>(rec.x), static_cast<double>(rec.y)};
      if (rec.setFill0) fill0 = rec.fill0;
      if (rec.setFill1) fill1 = rec.fill1;
      if (rec.setLine) line = rec.line;
      continue;
    }
    out.push_back({fill0, fill1, line, EdgeFrom(rec, pen)});
  }
  return out;
}

}  // namespace

MorphShapeDef ReadMorphShape(BitReader& r, int version) {
  MorphShapeDef m;
  m.startBounds = r.ReadRect();
  m.endBounds = r.ReadRect();
  if (version >= 2) {
    r.ReadRect();
    r.ReadRect();
    r.U8();
  }
  const std::uint32_t offset = r.U32();
  const std::size_t endEdgesAt = r.Position() + offset;
  const std::size_t fillCount = CheckedCount(r, ReadStyleCount(r, true), 2);
  m.startFills.resize(fillCount);
  m.endFills.resize(fillCount);
  for (std::size_t i = 0; i < fillCount; ++i) ReadMorphFill(r, m.startFills[i], m.endFills[i]);
  const std::size_t lineCount = CheckedCount(r, ReadStyleCount(r, true), 4);
  m.startLines.resize(lineCount);
  m.endLines.resize(lineCount);
  for (std::size_t i = 0; i < lineCount; ++i) {
    LineStyle& a = m.startLines[i];
    LineStyle& b = m.endLines[i];
    a.width = r.U16();
    b.width = r.U16();
    bool hasFill = false;
    if (version >= 2) {
      ReadLineFlags(r, a, hasFill);
      b.startCap = a.startCap;
      b.endCap = a.endCap;
      b.join = a.join;
      b.miterLimit = a.miterLimit;
    }
    if (hasFill) {
      a.hasFill = b.hasFill = true;
      ReadMorphFill(r, a.fill, b.fill);
      a.color = a.fill.color;
      b.color = b.fill.color;
    } else {
      a.color = r.Rgba32();
      b.color = r.Rgba32();
    }
  }
  int fillBits = static_cast<int>(r.UB(4));
  int lineBits = static_cast<int>(r.UB(4));
  m.startRecords = ReadShapeRecords(r, 1, fillBits, lineBits);
  r.Align();
  if (endEdgesAt > r.Position() && endEdgesAt <= r.Size()) r.Skip(endEdgesAt - r.Position());
  fillBits = static_cast<int>(r.UB(4));
  lineBits = static_cast<int>(r.UB(4));
  m.endRecords = ReadShapeRecords(r, 1, fillBits, lineBits);
  return m;
}

ShapeDef MorphAt(const MorphShapeDef& m, std::uint16_t ratio) {
  const double t = ratio / 65535.0;
  ShapeDef s;
  s.bounds = {static_cast<std::int32_t>(Mix(m.startBounds.xmin, m.endBounds.xmin, t)),
              static_cast<std::int32_t>(Mix(m.startBounds.xmax, m.endBounds.xmax, t)),
              static_cast<std::int32_t>(Mix(m.startBounds.ymin, m.endBounds.ymin, t)),
              static_cast<std::int32_t>(Mix(m.startBounds.ymax, m.endBounds.ymax, t))};
  StyleGroup g;
  for (std::size_t i = 0; i < m.startFills.size(); ++i) g.fills.push_back(MixFill(m.startFills[i], m.endFills[i], ratio));
  for (std::size_t i = 0; i < m.startLines.size(); ++i) {
    LineStyle l = m.startLines[i];
    l.width = Mix(m.startLines[i].width, m.endLines[i].width, t);
    l.color = MixColor(m.startLines[i].color, m.endLines[i].color, ratio);
    if (l.hasFill) l.fill = MixFill(m.startLines[i].fill, m.endLines[i].fill, ratio);
    g.lines.push_back(l);
  }
  // Edges pair up in order; a straight edge against a curved one is a curve
  // with its control point in the middle.
  const std::vector<PlainEdge> a = AbsoluteEdges(m.startRecords);
  const std::vector<PlainEdge> b = AbsoluteEdges(m.endRecords);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const std::uint32_t fill0 = a[i].fill0 <= g.fills.size() ? a[i].fill0 : 0;
    const std::uint32_t fill1 = a[i].fill1 <= g.fills.size() ? a[i].fill1 : 0;
    const std::uint32_t line = a[i].line <= g.lines.size() ? a[i].line : 0;
    const Edge& ea = a[i].edge;
    const Edge& eb = b[i].edge;
    ShapeEdge e{fill0, fill1, line, {}};
    e.edge = {Mix(ea.x0, eb.x0, t), Mix(ea.y0, eb.y0, t), Mix(ea.cx, eb.cx, t),
              Mix(ea.cy, eb.cy, t), Mix(ea.x1, eb.x1, t), Mix(ea.y1, eb.y1, t), ea.curve || eb.curve};
    if (fill0 || fill1 || line) g.edges.push_back(e);
  }
  s.groups.push_back(std::move(g));
  return s;
}

}  // namespace zodi::swf
