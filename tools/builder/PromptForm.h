#pragma once
// The saved form of a typing prompt, the bytes that a typing interactivity
// (kind 7) hands to its prompt control: signature "EES", a two-digit version,
// the control's size, the text, the background and text pictures, caret
// height and blink speed, one item per character (place, width, picture)
// and, for version 14, the case sensitivity.
#include <cstdint>
#include <vector>

#include "base/AnsiString.h"
#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi::builder {

struct PromptItem {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  Bitmap Picture;
};

struct PromptForm {
  int Version = 14;  // 0..99; only 14 stores CaseSensitive
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  AnsiString Text;
  Bitmap Background;
  Bitmap TextImage;
  std::int32_t PromptHeight = 15;
  std::int32_t PromptSpeed = 500;
  std::vector<PromptItem> Items;
  bool CaseSensitive = false;
  bool PicturesAsJpeg = false;  // native (BMP) pictures keep glyph edges sharp
};

Bytes WritePromptForm(const PromptForm& form);

}  // namespace zodi::builder
