#pragma once
// Fonts (DefineFont, DefineFont2/3: the glyph shapes only) and static texts
// (DefineText, DefineText2), drawn as glyph outlines.
#include <cstdint>
#include <vector>

#include "swf/SwfShape.h"

namespace zodi::swf {

struct FontDef {
  std::vector<ShapeDef> glyphs;
  // Glyph units to twips at a text height of one twip: glyphs are laid out
  // on a 1024-unit em square (20 times finer in DefineFont3).
  double emScale = 1.0 / 1024.0;
};

struct TextGlyph {
  std::uint16_t font = 0;
  std::uint32_t index = 0;
  double x = 0, y = 0, height = 0;  // twips in the text's own space
  Rgba color;
};

struct TextDef {
  Rect bounds;
  Matrix matrix;
  std::vector<TextGlyph> glyphs;
};

// The tag data after the character id. `version`: DefineFont 1, 2 or 3;
// DefineText 1 or 2.
FontDef ReadFont(BitReader& r, int version);
TextDef ReadText(BitReader& r, int version);

}  // namespace zodi::swf
