// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/ui/SwfTextMeasure.h"

#include <cmath>

#include "swf/stage/ShapeGeometry.h"

namespace zodi {

const QPainterPath* EditTextMeasure::Glyph(std::uint16_t font, std::uint32_t index) {
  const std::uint64_t key = static_cast<std::uint64_t>(font) << 32 | index;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const auto f = movie_->fonts.find(font);
  if (f == movie_->fonts.end() || index >= f->second.glyphs.size()) return nullptr;
  // Only the outline's extent matters here (the advance of a font without
  // layout data).
  QPainterPath path;
  for (const auto& g : swf::BuildGeometry(f->second.glyphs[index]))
    for (const auto& fill : g.fills)
      for (const auto& c : fill.contours) {
        path.moveTo(c.x0, c.y0);
        for (const auto& s : c.segments) {
          if (s.curve) path.quadTo(s.cx, s.cy, s.x, s.y);
          else path.lineTo(s.x, s.y);
        }
        path.closeSubpath();
      }
  return &glyphs_.emplace(key, path).first->second;
}

EditTextLayout EditTextMeasure::Layout(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs) {
  EditTextLayouter layouter(
      *movie_, [this](std::uint16_t font, std::uint32_t index) { return Glyph(font, index); }, devices_);
  return layouter.Layout(def, paragraphs);
}

swf::TextExtent EditTextMeasure::Measure(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs) {
  EditTextLayout l = Layout(def, paragraphs);
  swf::TextExtent e{l.textWidth, l.textHeight, l.fitWidth, l.firstAscent, l.firstDescent, std::move(l.lines)};
  return e;
}

int EditTextMeasure::IndexAt(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs, double x,
                             double y) {
  const EditTextLayout l = Layout(def, paragraphs);
  if (l.places.empty()) return -1;
  // The line under y (or the nearest), then the nearest caret place on it.
  double lineTop = l.places.front().top, best = 1e300;
  for (const auto& p : l.places) {
    const double d = y < p.top ? p.top - y : y > p.bottom ? y - p.bottom : 0;
    if (d < best) best = d, lineTop = p.top;
  }
  int index = -1;
  best = 1e300;
  for (std::size_t i = 0; i < l.places.size(); ++i) {
    const auto& p = l.places[i];
    if (p.top != lineTop) continue;
    const double d = std::abs(p.x - x);
    if (d < best) best = d, index = static_cast<int>(i);
  }
  return index;
}

int EditTextMeasure::CharAt(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs, double x,
                            double y) {
  const EditTextLayout l = Layout(def, paragraphs);
  // The last place is the one past the end, no character's.
  for (std::size_t i = 0; i + 1 < l.places.size(); ++i) {
    const CharPlace& p = l.places[i];
    if (y >= p.top && y < p.bottom && x >= p.x && x < p.end) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace zodi
