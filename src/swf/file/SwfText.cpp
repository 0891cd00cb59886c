// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfText.h"

#include <algorithm>

#include "base/AnsiString.h"
#include "swf/file/SwfListing.h"

namespace zodi::swf {

namespace {

// The glyph shapes between the given offsets (relative to `base`).
std::vector<ShapeDef> ReadGlyphs(const BitReader& table, const std::vector<std::size_t>& offsets, std::size_t end) {
  std::vector<ShapeDef> glyphs(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t from = offsets[i];
    const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    if (from >= to || to > table.Size()) continue;  // an empty or damaged glyph stays blank
    BitReader g(table.Here() - table.Position() + from, to - from);
    try {
      glyphs[i] = ReadGlyphShape(g);
    } catch (const SwfError&) {
      glyphs[i] = ShapeDef{};
    }
  }
  return glyphs;
}

void ReadLayout(BitReader& r, bool wideCodes, FontDef& f) {
  const std::size_t n = f.glyphs.size();
  f.ascent = r.U16();
  f.descent = r.U16();
  f.leading = r.S16();
  f.advances.resize(n);
  for (auto& a : f.advances) a = r.U16();  // unsigned: Flash reads no negative advance
  for (std::size_t i = 0; i < n; ++i) r.ReadRect();  // glyph bounds
  const std::size_t pairs = r.U16();
  if (pairs > r.Remaining() / (wideCodes ? 6 : 4)) throw SwfError(kDamagedMovieMessage);
  f.kerning.resize(pairs);
  for (auto& k : f.kerning) {
    k.left = wideCodes ? r.U16() : static_cast<std::uint16_t>(Cp1252ToCodePoint(r.U8()));
    k.right = wideCodes ? r.U16() : static_cast<std::uint16_t>(Cp1252ToCodePoint(r.U8()));
    k.adjustment = r.S16();
  }
}

}  // namespace

int FontDef::GlyphFor(std::uint32_t code) const {
  const std::size_t n = std::min(codes.size(), glyphs.size());
  for (std::size_t i = 0; i < n; ++i)
    if (codes[i] == code) return static_cast<int>(i);
  return -1;
}

double FontDef::Kerning(std::uint32_t left, std::uint32_t right) const {
  for (const auto& k : kerning)
    if (k.left == left && k.right == right) return k.adjustment;
  return 0;
}

FontDef ReadFont(BitReader& r, int version) {
  FontDef f;
  if (version == 1) {
    BitReader table = r.Sub(r.Remaining());
    if (table.Remaining() < 2) return f;
    const std::size_t first = table.U16();
    const std::size_t n = first / 2;
    if (n == 0 || n * 2 > table.Size()) return f;
    std::vector<std::size_t> offsets{first};
    for (std::size_t i = 1; i < n; ++i) offsets.push_back(table.U16());
    BitReader whole(table.Here() - table.Position(), table.Size());
    f.glyphs = ReadGlyphs(whole, offsets, whole.Size());
    return f;
  }
  if (version == 3) f.emScale = 1.0 / 20480.0;
  const int flags = r.U8();
  const bool hasLayout = flags & 0x80;
  const bool wideOffsets = flags & 0x08;
  const bool wideCodes = flags & 0x04;
  f.italic = flags & 0x02;
  f.bold = flags & 0x01;
  r.U8();  // language
  const std::size_t nameLength = r.U8();
  r.Require(nameLength);
  std::string name(reinterpret_cast<const char*>(r.Here()), nameLength);
  r.Skip(nameLength);
  if (const auto zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
  f.name = MovieText(name, 6);
  // A glyph count beyond the data keeps the glyphs whose offsets are there.
  const std::size_t offsetSize = wideOffsets ? 4 : 2;
  const std::size_t n = std::min<std::size_t>(r.U16(), r.Remaining() / offsetSize);
  if (n == 0) return f;
  const std::size_t tableStart = r.Position();
  std::vector<std::size_t> offsets(n);
  for (auto& o : offsets) o = wideOffsets ? r.U32() : r.U16();
  std::size_t codeTable = r.Size() - tableStart;
  try {
    codeTable = wideOffsets ? r.U32() : r.U16();
  } catch (const SwfError&) {
  }
  BitReader whole(r.Here() - (r.Position() - tableStart), r.Size() - tableStart);
  f.glyphs = ReadGlyphs(whole, offsets, std::min(codeTable, whole.Size()));
  // Codes and layout follow the glyphs; damage there leaves the glyphs.
  if (codeTable >= whole.Size()) return f;
  BitReader rest(whole.Here() + codeTable, whole.Size() - codeTable);
  try {
    f.codes.resize(n);
    // One-byte codes are code page 1252 characters.
    for (auto& c : f.codes) c = wideCodes ? rest.U16() : static_cast<std::uint16_t>(Cp1252ToCodePoint(rest.U8()));
  } catch (const SwfError&) {
    f.codes.clear();
    return f;
  }
  if (hasLayout) {
    try {
      ReadLayout(rest, wideCodes, f);
      f.hasLayout = true;
    } catch (const SwfError&) {
      f.advances.clear();
      f.kerning.clear();
    }
  }
  return f;
}

void ReadFontInfo(BitReader& r, int version, int swfVersion, FontDef& font) {
  const std::size_t nameLength = r.U8();
  r.Require(nameLength);
  std::string name(reinterpret_cast<const char*>(r.Here()), nameLength);
  r.Skip(nameLength);
  if (const auto zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
  const int flags = r.U8();
  const bool wideCodes = flags & 0x01;
  font.name = MovieText(name, swfVersion);
  font.italic = flags & 0x04;
  font.bold = flags & 0x02;
  if (version == 2) r.U8();  // language
  font.codes.clear();
  for (std::size_t i = 0; i < font.glyphs.size() && r.Remaining() >= (wideCodes ? 2u : 1u); ++i)
    font.codes.push_back(wideCodes ? r.U16() : static_cast<std::uint16_t>(Cp1252ToCodePoint(r.U8())));
}

TextDef ReadText(BitReader& r, int version) {
  TextDef t;
  t.bounds = r.ReadRect();
  t.matrix = r.ReadMatrix();
  const int glyphBits = r.U8();
  const int advanceBits = r.U8();
  if (glyphBits > 32 || advanceBits > 32) throw SwfError(kDamagedMovieMessage);
  std::uint16_t font = 0;
  Rgba color;
  double x = 0, y = 0, height = 0;
  while (r.Remaining() > 0) {
    const int flags = r.U8();
    if (flags == 0) break;
    if (flags & 0x08) font = r.U16();
    if (flags & 0x04) color = version >= 2 ? r.Rgba32() : r.Rgb();
    if (flags & 0x01) x = r.S16();
    if (flags & 0x02) y = r.S16();
    if (flags & 0x08) height = r.U16();
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
      TextGlyph g{font, r.UB(glyphBits), x, y, height, color};
      x += r.SB(advanceBits);
      t.glyphs.push_back(g);
    }
    r.Align();
  }
  return t;
}

}  // namespace zodi::swf
