// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShapeBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zodi::swfwriter {

std::int32_t Twips(double pixels) { return static_cast<std::int32_t>(std::lround(pixels * swf::kTwipsPerPixel)); }

Fill Fill::Solid(swf::Rgba c) {
  Fill f;
  f.color = c;
  return f;
}

Fill Fill::Linear(double x, double y, double w, double h, std::vector<std::pair<std::uint8_t, swf::Rgba>> stops) {
  Fill f;
  f.kind = Kind::Linear;
  f.stops = std::move(stops);
  f.matrix.a = w * swf::kTwipsPerPixel / 32768.0;
  f.matrix.d = h * swf::kTwipsPerPixel / 32768.0;
  f.matrix.tx = Twips(x + w / 2);
  f.matrix.ty = Twips(y + h / 2);
  return f;
}

Fill Fill::Radial(double x, double y, double w, double h, std::vector<std::pair<std::uint8_t, swf::Rgba>> stops,
                  double focal) {
  Fill f = Linear(x, y, w, h, std::move(stops));
  f.kind = focal != 0 ? Kind::Focal : Kind::Radial;
  f.focal = focal;
  return f;
}

Fill Fill::Bitmap(std::uint16_t id, double x, double y, double sx, double sy, bool repeat, bool smooth) {
  Fill f;
  f.kind = Kind::Bitmap;
  f.bitmap = id;
  f.matrix.a = sx * swf::kTwipsPerPixel;
  f.matrix.d = sy * swf::kTwipsPerPixel;
  f.matrix.tx = Twips(x);
  f.matrix.ty = Twips(y);
  f.repeat = repeat;
  f.smooth = smooth;
  return f;
}

int ShapeBuilder::AddFill(const Fill& f) {
  fills_.push_back(f);
  return static_cast<int>(fills_.size());
}

int ShapeBuilder::AddLine(const Line& l) {
  lines_.push_back(l);
  return static_cast<int>(lines_.size());
}

void ShapeBuilder::SetStyles(int fill0, int fill1, int line) {
  records_.push_back({Record::Type::Style, 0, 0, 0, 0, fill0, fill1, line});
}

void ShapeBuilder::MoveTo(double x, double y) { records_.push_back({Record::Type::Move, Twips(x), Twips(y)}); }
void ShapeBuilder::LineTo(double x, double y) { records_.push_back({Record::Type::Line, Twips(x), Twips(y)}); }
void ShapeBuilder::CurveTo(double cx, double cy, double x, double y) {
  records_.push_back({Record::Type::Curve, Twips(x), Twips(y), Twips(cx), Twips(cy)});
}

void ShapeBuilder::Rectangle(double x, double y, double w, double h, int fill, int line) {
  SetStyles(0, fill, line);
  MoveTo(x, y);
  LineTo(x + w, y);
  LineTo(x + w, y + h);
  LineTo(x, y + h);
  LineTo(x, y);
}

void ShapeBuilder::Ellipse(double cx, double cy, double rx, double ry, int fill, int line) {
  SetStyles(0, fill, line);
  // Eight quadratic arcs; the control points sit at the tangents' meeting.
  const double k = 1.0 / std::cos(M_PI / 8);
  MoveTo(cx + rx, cy);
  for (int i = 1; i <= 8; ++i) {
    const double a0 = (i - 0.5) * M_PI / 4, a1 = i * M_PI / 4;
    CurveTo(cx + rx * k * std::cos(a0), cy + ry * k * std::sin(a0), cx + rx * std::cos(a1), cy + ry * std::sin(a1));
  }
}

std::size_t ShapeBuilder::EdgeCount() const {
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [](const Record& r) {
    return r.type == Record::Type::Line || r.type == Record::Type::Curve;
  }));
}

swf::Rect ShapeBuilder::Bounds() const {
  swf::Rect b{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
  double pad = 0;
  for (const auto& l : lines_) pad = std::max(pad, l.width * swf::kTwipsPerPixel / 2);
  for (const auto& r : records_) {
    if (r.type == Record::Type::Style) continue;
    b.xmin = std::min({b.xmin, r.x, r.type == Record::Type::Curve ? r.cx : r.x});
    b.xmax = std::max({b.xmax, r.x, r.type == Record::Type::Curve ? r.cx : r.x});
    b.ymin = std::min({b.ymin, r.y, r.type == Record::Type::Curve ? r.cy : r.y});
    b.ymax = std::max({b.ymax, r.y, r.type == Record::Type::Curve ? r.cy : r.y});
  }
  if (b.xmin > b.xmax) return {};
  const auto p = static_cast<std::int32_t>(std::ceil(pad));
  return {b.xmin - p, b.xmax + p, b.ymin - p, b.ymax + p};
}

void ShapeBuilder::WriteFill(BitWriter& w, const Fill& f, int version) const {
  auto color = [&](swf::Rgba c) {
    if (version >= 3) w.Rgba(c); else w.Rgb(c);
  };
  switch (f.kind) {
    case Fill::Kind::Solid:
      w.U8(0x00);
      color(f.color);
      return;
    case Fill::Kind::Linear:
    case Fill::Kind::Radial:
    case Fill::Kind::Focal:
      w.U8(f.kind == Fill::Kind::Linear ? 0x10 : f.kind == Fill::Kind::Radial ? 0x12 : 0x13);
      w.Matrix(f.matrix);
      w.UB(static_cast<std::uint32_t>(f.spread), 2);
      w.UB(f.linearRgb ? 1 : 0, 2);
      w.UB(static_cast<std::uint32_t>(f.stops.size()), 4);
      for (const auto& [ratio, c] : f.stops) {
        w.U8(ratio);
        color(c);
      }
      if (f.kind == Fill::Kind::Focal) w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(f.focal * 256))));
      return;
    case Fill::Kind::Bitmap:
      w.U8(static_cast<std::uint8_t>(0x40 | (f.repeat ? 0 : 1) | (f.smooth ? 0 : 2)));
      w.U16(f.bitmap);
      w.Matrix(f.matrix);
      return;
  }
}

void ShapeBuilder::WriteStyles(BitWriter& w, int version) const {
  auto count = [&](std::size_t n) {
    if (n >= 0xFF) {
      w.U8(0xFF);
      w.U16(static_cast<std::uint16_t>(n));
    } else {
      w.U8(static_cast<std::uint8_t>(n));
    }
  };
  count(fills_.size());
  for (const auto& f : fills_) WriteFill(w, f, version);
  count(lines_.size());
  for (const auto& l : lines_) {
    w.U16(static_cast<std::uint16_t>(Twips(l.width)));
    if (version >= 4) {
      w.UB(static_cast<std::uint32_t>(l.startCap), 2);
      w.UB(static_cast<std::uint32_t>(l.join), 2);
      w.UB(l.fill ? 1 : 0, 1);
      w.UB(l.noHScale ? 1 : 0, 1);
      w.UB(l.noVScale ? 1 : 0, 1);
      w.UB(0, 6);  // no pixel hinting, reserved
      w.UB(0, 1);  // closed
      w.UB(static_cast<std::uint32_t>(l.endCap), 2);
      if (l.join == 2) w.U16(static_cast<std::uint16_t>(std::lround(l.miterLimit * 256)));
      if (l.fill)
        WriteFill(w, *l.fill, version);
      else
        w.Rgba(l.color);
    } else if (version >= 3) {
      w.Rgba(l.color);
    } else {
      w.Rgb(l.color);
    }
  }
}

void ShapeBuilder::WriteMorphStyles(BitWriter& w, const ShapeBuilder& end) const {
  w.U8(static_cast<std::uint8_t>(fills_.size()));
  for (std::size_t i = 0; i < fills_.size(); ++i) {
    const Fill& a = fills_[i];
    const Fill& b = i < end.fills_.size() ? end.fills_[i] : a;
    if (a.kind == Fill::Kind::Solid) {
      w.U8(0x00);
      w.Rgba(a.color);
      w.Rgba(b.color);
    } else if (a.kind == Fill::Kind::Bitmap) {
      w.U8(static_cast<std::uint8_t>(0x40 | (a.repeat ? 0 : 1) | (a.smooth ? 0 : 2)));
      w.U16(a.bitmap);
      w.Matrix(a.matrix);
      w.Matrix(b.matrix);
    } else {
      w.U8(a.kind == Fill::Kind::Linear ? 0x10 : 0x12);
      w.Matrix(a.matrix);
      w.Matrix(b.matrix);
      w.U8(static_cast<std::uint8_t>(a.stops.size()));
      for (std::size_t k = 0; k < a.stops.size(); ++k) {
        const auto& sb = k < b.stops.size() ? b.stops[k] : a.stops[k];
        w.U8(a.stops[k].first);
        w.Rgba(a.stops[k].second);
        w.U8(sb.first);
        w.Rgba(sb.second);
      }
    }
  }
  w.U8(static_cast<std::uint8_t>(lines_.size()));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& a = lines_[i];
    const Line& b = i < end.lines_.size() ? end.lines_[i] : a;
    w.U16(static_cast<std::uint16_t>(Twips(a.width)));
    w.U16(static_cast<std::uint16_t>(Twips(b.width)));
    w.Rgba(a.color);
    w.Rgba(b.color);
  }
}

void ShapeBuilder::WriteRecords(BitWriter& w, int version, bool withStyles) const {
  const int fillBits = withStyles ? BitWriter::UnsignedBits(fills_.size()) : 1;
  const int lineBits = withStyles ? BitWriter::UnsignedBits(lines_.size()) : 0;
  w.UB(static_cast<std::uint32_t>(fillBits), 4);
  w.UB(static_cast<std::uint32_t>(lineBits), 4);
  std::int32_t x = 0, y = 0;
  for (const auto& r : records_) {
    switch (r.type) {
      case Record::Type::Style:
        w.UB(0, 1);
        w.UB(0, 1);  // no new styles
        w.UB(lineBits > 0, 1);
        w.UB(1, 1);
        w.UB(1, 1);
        w.UB(0, 1);  // no move
        w.UB(static_cast<std::uint32_t>(r.fill0), fillBits);
        w.UB(static_cast<std::uint32_t>(r.fill1), fillBits);
        if (lineBits > 0) w.UB(static_cast<std::uint32_t>(r.line), lineBits);
        break;
      case Record::Type::Move: {
        const int n = std::max(BitWriter::SignedBits(r.x), BitWriter::SignedBits(r.y));
        w.UB(0, 1);
        w.UB(0b00001, 5);
        w.UB(static_cast<std::uint32_t>(n), 5);
        w.SB(r.x, n);
        w.SB(r.y, n);
        x = r.x;
        y = r.y;
        break;
      }
      case Record::Type::Line: {
        const std::int32_t dx = r.x - x, dy = r.y - y;
        const int n = std::max({BitWriter::SignedBits(dx), BitWriter::SignedBits(dy), 2});
        w.UB(1, 1);
        w.UB(1, 1);
        w.UB(static_cast<std::uint32_t>(n - 2), 4);
        w.UB(1, 1);  // general line
        w.SB(dx, n);
        w.SB(dy, n);
        x = r.x;
        y = r.y;
        break;
      }
      case Record::Type::Curve: {
        const std::int32_t cdx = r.cx - x, cdy = r.cy - y, adx = r.x - r.cx, ady = r.y - r.cy;
        const int n = std::max({BitWriter::SignedBits(cdx), BitWriter::SignedBits(cdy), BitWriter::SignedBits(adx),
                                BitWriter::SignedBits(ady), 2});
        w.UB(1, 1);
        w.UB(0, 1);
        w.UB(static_cast<std::uint32_t>(n - 2), 4);
        w.SB(cdx, n);
        w.SB(cdy, n);
        w.SB(adx, n);
        w.SB(ady, n);
        x = r.x;
        y = r.y;
        break;
      }
    }
  }
  w.UB(0, 6);  // end of shape
  w.Align();
  (void)version;
}

void ShapeBuilder::WriteWithStyles(BitWriter& w, int version) const {
  WriteStyles(w, version);
  WriteRecords(w, version, true);
}

}  // namespace zodi::swfwriter
