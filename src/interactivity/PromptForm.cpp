// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/PromptForm.h"

#include <cstdio>

#include "base/Errors.h"
#include "base/LessonStream.h"
#include "interactivity/Interactivity.h"

namespace zodi {

namespace {
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
// Left, Top, Width and the smallest picture record (its presence flag).
constexpr std::size_t kMinItemBytes = 16;
}  // namespace

void TPromptForm::LoadFromStream(MemoryStream& s) {
  const Bytes header = s.ReadBytes(5);
  if (header[0] != 'E' || header[1] != 'E' || header[2] != 'S') throw Exception(kPromptFormatMessage);
  if (!IsDigit(header[3]) || !IsDigit(header[4])) throw Exception(kPromptFormatMessage);
  Version = (header[3] - '0') * 10 + (header[4] - '0');
  Width = ReadInteger(s);
  Height = ReadInteger(s);
  Text = ReadString(s);
  ReadGraphic(s, Background);
  ReadGraphic(s, TextImage);
  PromptHeight = ReadInteger(s);
  PromptSpeed = ReadInteger(s);
  const std::size_t n = interactivity_detail::CheckCount(s, ReadInteger(s), kMinItemBytes);
  Items.clear();
  Items.resize(n);
  for (TPromptFormItem& item : Items) {
    item.Left = ReadInteger(s);
    item.Top = ReadInteger(s);
    item.Width = ReadInteger(s);
    ReadGraphic(s, item.Picture);
  }
  CaseSensitive = Version == 14 ? ReadBoolean(s) : false;
}

void TPromptForm::SaveToStream(MemoryStream& s, bool picturesAsJpeg) const {
  char header[8];
  std::snprintf(header, sizeof header, "EES%02d", (Version % 100 + 100) % 100);
  s.Write(header, 5);
  WriteInteger(s, Width);
  WriteInteger(s, Height);
  WriteString(s, Text);
  WriteGraphic(s, Background, picturesAsJpeg);
  WriteGraphic(s, TextImage, picturesAsJpeg);
  WriteInteger(s, PromptHeight);
  WriteInteger(s, PromptSpeed);
  WriteInteger(s, static_cast<std::int32_t>(Items.size()));
  for (const TPromptFormItem& item : Items) {
    WriteInteger(s, item.Left);
    WriteInteger(s, item.Top);
    WriteInteger(s, item.Width);
    WriteGraphic(s, item.Picture, picturesAsJpeg);
  }
  if (Version == 14) WriteBoolean(s, CaseSensitive);
}

}  // namespace zodi
