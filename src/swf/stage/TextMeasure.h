// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How big a text field's text is once laid out, for scripts (textWidth,
// textHeight, getTextExtent), fields that size themselves and the caret a
// click places. The drawing side gives the real measure (the layout with
// the movie's glyphs or the bundled faces); without it, an estimate from
// the font size.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "swf/file/SwfEditText.h"

namespace zodi::swf {

struct TextExtent {
  double width = 0, height = 0;  // twips: the widest line and all the lines, without the gutter
  double fitWidth = 0;           // twips: the widest line with its margins and indents
  double ascent = 0, descent = 0;  // twips: the first line's
  std::vector<std::pair<double, double>> lines;  // each line's top and bottom in the field (twips)
};

// Scripts read a measure (textWidth, textHeight, getTextExtent) in whole
// pixels, cut down.
inline double WholePixelsOf(double twips) { return std::floor(twips / 20 + 1e-9); }

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual TextExtent Measure(const EditTextDef& def, const std::vector<TextParagraph>& paragraphs) = 0;
  // The character index where a click at (x, y) (twips in the field's
  // space) puts the caret; -1 when unknown.
  virtual int IndexAt(const EditTextDef& def, const std::vector<TextParagraph>& paragraphs, double x, double y) {
    return -1;
  }
  // The character drawn under (x, y) (twips in the field's space); -1 when
  // none is or it is unknown.
  virtual int CharAt(const EditTextDef& def, const std::vector<TextParagraph>& paragraphs, double x, double y) {
    return -1;
  }
};

// Half the size per character, lines 1.15 times the size (no fonts at hand).
class EstimatedTextMeasure final : public TextMeasure {
 public:
  TextExtent Measure(const EditTextDef& def, const std::vector<TextParagraph>& paragraphs) override {
    TextExtent e;
    const double top = def.bounds.ymin + 40;
    for (const auto& p : paragraphs) {
      double w = p.format.leftMargin + p.format.rightMargin + p.format.indent + p.format.blockIndent, h = 0;
      for (const auto& s : p.spans) {
        w += s.text.size() * (s.format.size * 0.5 + s.format.letterSpacing);
        h = std::max(h, s.format.size * 1.15);
      }
      if (p.spans.empty()) h = def.height * 1.15;
      e.width = std::max(e.width, w);
      e.fitWidth = e.width;
      e.lines.emplace_back(top + e.height, top + e.height + h);
      e.height += h + p.format.leading;
    }
    return e;
  }
};

}  // namespace zodi::swf
