// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font record: a background colour and a font (face, size in points,
// colour, bold, italic, underline). Several interactivities embed one; the
// lesson document keeps three that the player does not read from the stream.
#include <cstdint>

#include "base/AnsiString.h"
#include "base/Json.h"
#include "base/MemoryStream.h"

namespace zodi {

// Colour values are Windows colours: red in the low byte (white 16777215).
inline constexpr std::int32_t kColorWhite = 16777215;

// The font of a font record. A fresh font is the platform's default one:
// "MS Sans Serif", 8 points, black, no style.
struct TFont {
  AnsiString Name = "MS Sans Serif";
  std::int32_t Size = 8;  // points
  std::int32_t Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;  // never stored in the record; kept as it was by reads

  bool operator==(const TFont&) const = default;
};

class TFuente {
 public:
  std::int32_t BackColor = kColorWhite;
  TFont Font;  // owned by value: copies are always deep

  // BackColor (ReadInteger), face name (ReadString), size (ReadInteger),
  // colour (ReadInteger), then bold, italic and underline (ReadBoolean each:
  // only a stored 1 sets the style). Strike-out is left as it was.
  void LoadFromStream(MemoryStream& s);
  // The same fields in the same order; strike-out is not stored.
  void SaveToStream(MemoryStream& s) const;
  // Copies the whole font (face, size, colour, every style) and BackColor.
  void Assign(const TFuente& source);

  // {"BackColor", "Name", "Size", "Color", "Bold", "Italic", "Underline"}
  Json ToJson() const;

  bool operator==(const TFuente&) const = default;
};

}  // namespace zodi
