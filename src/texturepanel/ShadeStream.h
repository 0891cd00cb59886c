// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shade stream of a texture panel: the controls placed on the panel and
// the kind of shadow each one casts. The current form starts with the
// signature "EZT14" and a zero byte; the older form has no signature and no
// class kind per entry. Plain C++.
#include <cstdint>
#include <vector>

#include "base/AnsiString.h"
#include "base/MemoryStream.h"

namespace zodi {

struct TShadeObject {
  AnsiString Name;             // component name, up to 255 characters
  std::uint8_t ShadeKind = 0;  // 0 none, 1 box, 2 text, 3 shape
  std::uint8_t Visible = 0;    // 1 when the control was visible
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  AnsiString ClassKind;  // "None", "Shape", "Label", "Window" or "VOVoz"
  bool operator==(const TShadeObject&) const = default;
};
using TShadeObjects = std::vector<TShadeObject>;

inline constexpr char kShadeSignature[6] = {'E', 'Z', 'T', '1', '4', '\0'};

// The error raised for a shade stream that ends too early or holds an
// impossible count.
inline constexpr const char* kShadeStreamDamagedMessage =
    "Los datos de sombras del panel están incompletos o dañados.";

// Decodes the whole stream (from its start, whatever its position). A count
// of 0 or less, or an empty stream, gives an empty list. Throws EStreamError
// with kShadeStreamDamagedMessage when the stream is damaged.
TShadeObjects ReadShadeObjects(MemoryStream& stream);

// Empties the stream and writes the "EZT14" form. Longer names and class
// kinds are cut to 255 bytes.
void WriteShadeObjects(MemoryStream& stream, const TShadeObjects& objects);

// The stream as the panel's byte-data property in a form file: a signed
// 32-bit byte count, then the bytes (none when the count is 0 or less).
// Reading throws EStreamError when the count runs past the data.
Bytes ReadShadeData(MemoryStream& form);
void WriteShadeData(MemoryStream& form, const Bytes& shades);

}  // namespace zodi
