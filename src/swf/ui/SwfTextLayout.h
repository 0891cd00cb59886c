// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edit texts laid out as Flash lays them out: a 2-pixel gutter inside the
// field's bounds, margins, block indent and first-line indent, lines as
// high as their tallest ascent and descent plus the paragraph's leading,
// word wrap at spaces (a word wider than the line breaks between
// characters), left/right/centre/justified lines, bullets, underlines,
// letter spacing and, where asked, kerning; auto-sized fields fit their
// text. Characters come from the
// movie's embedded fonts when the field uses outlines and the font has
// the glyph, else from a bundled device face (Liberation or DejaVu) chosen
// by the face name.
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "swf/file/SwfEditText.h"
#include "swf/file/SwfMovie.h"

namespace zodi {

struct PlacedGlyph {
  const QPainterPath* path = nullptr;  // owned by the font caches
  QTransform transform;                // glyph units to the field's twips
  swf::Rgba color;
  std::size_t index = SIZE_MAX;  // the character's in the text; none for a bullet
};

struct PlacedUnderline {
  QRectF rect;  // twips
  swf::Rgba color;
};

// Where a caret before a character stands: its x and its line's top and
// bottom (twips); `end`, where the character itself ends on its line.
struct CharPlace {
  double x = 0, top = 0, bottom = 0;
  double end = std::numeric_limits<double>::quiet_NaN();
};

struct EditTextLayout {
  QRectF bounds;  // twips: the field's, or the size an auto-sized field takes
  std::vector<PlacedGlyph> glyphs;
  std::vector<PlacedUnderline> underlines;
  double textWidth = 0, textHeight = 0;  // twips: the widest line and all lines
  double fitWidth = 0;  // twips: the widest line with its margins and indents
  double firstAscent = 0, firstDescent = 0;  // twips: the first line's
  std::vector<std::pair<double, double>> lines;  // each line's top and bottom (twips)
  // One per character of the text (a paragraph break counts as one) and one
  // past the end.
  std::vector<CharPlace> places;
};

// The bundled faces: outlines and metrics at 1024 units to the em.
class DeviceFonts {
 public:
  struct Face {
    QRawFont raw;
    double slant = 0;  // a made-up italic when the family has none
    std::map<quint32, QPainterPath> paths;
  };
  // The face for a font name (any case; "_sans", "_serif", "_typewriter"
  // and common Windows names map to their look-alikes), never null.
  Face* Resolve(const std::string& name, bool bold, bool italic);
  static constexpr double kUnits = 1024;

 private:
  Face* Find(const std::string& name, bool bold, bool italic);
  std::map<std::string, std::unique_ptr<Face>> faces_;  // by file and slant
  // What each asked-for name and style resolved to: the font files are
  // looked for once, not on every paint.
  std::map<std::tuple<std::string, bool, bool>, Face*> resolved_;
};

class EditTextLayouter {
 public:
  // `embeddedGlyph` gives the outline of glyph `index` of font `id`.
  using GlyphSource = std::function<const QPainterPath*(std::uint16_t id, std::uint32_t index)>;
  EditTextLayouter(const swf::Movie& movie, GlyphSource embeddedGlyph, DeviceFonts& devices)
      : movie_(movie), glyph_(std::move(embeddedGlyph)), devices_(devices) {}

  EditTextLayout Layout(const swf::EditTextDef& def, const std::string& text);
  EditTextLayout Layout(const swf::EditTextDef& def, const std::vector<swf::TextParagraph>& paragraphs);

 private:
  const swf::Movie& movie_;
  GlyphSource glyph_;
  DeviceFonts& devices_;
};

}  // namespace zodi
