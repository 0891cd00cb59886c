#include "swf/SwfText.h"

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
    }
  }
  return glyphs;
}

}  // namespace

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
  const bool wideOffsets = flags & 0x08;
  r.U8();                 // language
  r.Skip(r.U8());         // name
  const std::size_t n = r.U16();
  if (n > r.Remaining() / (wideOffsets ? 4 : 2)) throw SwfError(kDamagedMovieMessage);
  BitReader table = r.Sub(r.Remaining());
  std::vector<std::size_t> offsets(n);
  for (auto& o : offsets) o = wideOffsets ? table.U32() : table.U16();
  const std::size_t codeTable = n == 0 ? 0 : (wideOffsets ? table.U32() : table.U16());
  BitReader whole(table.Here() - table.Position(), table.Size());
  f.glyphs = ReadGlyphs(whole, offsets, std::min(codeTable, whole.Size()));
  return f;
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
