// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved form of a typing prompt: the bytes that a typing interactivity
// (kind 7) keeps and hands to its prompt control. Signature "EES", a version
// of two decimal digits, the control's size, the text to type, the
// background and text pictures, the caret's height and blink interval, one
// item per character (place, width, picture) and, for version 14 only, the
// case sensitivity.
#include <cstdint>
#include <vector>

#include "base/AnsiString.h"
#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

// Shown when the bytes are no saved form of a typing prompt (wrong signature,
// or a version that is not two digits).
inline constexpr const char* kPromptFormatMessage = "El formato del archivo no es reconocido";

struct TPromptFormItem {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  Bitmap Picture;
};

struct TPromptForm {
  int Version = 14;  // 0..99
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  AnsiString Text;
  Bitmap Background;
  Bitmap TextImage;
  std::int32_t PromptHeight = 15;
  std::int32_t PromptSpeed = 500;
  std::vector<TPromptFormItem> Items;
  bool CaseSensitive = false;  // stored only by version 14

  // Reads the whole form from the current position. Raises
  // Exception(kPromptFormatMessage) for a wrong signature or version (nothing
  // after the five header bytes is read then), EStreamError when the data ends
  // early or the item count cannot fit in what is left, EImageError for a
  // picture that cannot be decoded. CaseSensitive is read only for version 14
  // and stays false otherwise.
  void LoadFromStream(MemoryStream& s);
  // The same fields; pictures natively (BMP) unless `picturesAsJpeg`.
  void SaveToStream(MemoryStream& s, bool picturesAsJpeg = false) const;
};

}  // namespace zodi
