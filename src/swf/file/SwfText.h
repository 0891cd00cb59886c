// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts (DefineFont with DefineFontInfo/2, DefineFont2 and DefineFont3: the
// glyph shapes, character codes, layout and kerning) and static texts
// (DefineText, DefineText2), drawn as glyph outlines.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/file/SwfShape.h"

namespace zodi::swf {

struct KerningPair {
  std::uint16_t left = 0, right = 0;  // character codes
  double adjustment = 0;              // glyph units
};

struct FontDef {
  std::vector<ShapeDef> glyphs;
  // Glyph units to twips at a text height of one twip: glyphs are laid out
  // on a 1024-unit em square (20 times finer in DefineFont3).
  double emScale = 1.0 / 1024.0;
  std::string name;  // UTF-8
  bool bold = false, italic = false;
  std::vector<std::uint16_t> codes;  // the character of each glyph (may be shorter)
  // Layout (glyph units): when absent, advances come from the outlines.
  bool hasLayout = false;
  double ascent = 0, descent = 0, leading = 0;
  std::vector<double> advances;
  std::vector<KerningPair> kerning;

  // The glyph of a character, -1 when the font has none.
  int GlyphFor(std::uint32_t code) const;
  // The kerning between two characters (glyph units, 0 when none).
  double Kerning(std::uint32_t left, std::uint32_t right) const;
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
// DefineText 1 or 2. A damaged glyph stays blank; damaged layout data
// leaves the font without layout.
FontDef ReadFont(BitReader& r, int version);
TextDef ReadText(BitReader& r, int version);
// DefineFontInfo (version 1) or DefineFontInfo2 (version 2) after the font
// id: name, style and the character codes of a DefineFont's glyphs.
// `swfVersion` decides how the name is encoded.
void ReadFontInfo(BitReader& r, int version, int swfVersion, FontDef& font);

}  // namespace zodi::swf
