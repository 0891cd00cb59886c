// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FontRecord.h"

#include "base/LessonStream.h"

namespace zodi {

void TFuente::LoadFromStream(MemoryStream& s) {
  BackColor = ReadInteger(s);
  Font.Name = ReadString(s);
  Font.Size = ReadInteger(s);
  Font.Color = ReadInteger(s);
  Font.Bold = ReadBoolean(s);
  Font.Italic = ReadBoolean(s);
  Font.Underline = ReadBoolean(s);
}

void TFuente::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, BackColor);
  WriteString(s, Font.Name);
  WriteInteger(s, Font.Size);
  WriteInteger(s, Font.Color);
  WriteBoolean(s, Font.Bold);
  WriteBoolean(s, Font.Italic);
  WriteBoolean(s, Font.Underline);
}

void TFuente::Assign(const TFuente& source) {
  if (&source == this) return;
  BackColor = source.BackColor;
  Font = source.Font;
}

Json TFuente::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("BackColor", Json(BackColor));
  j.Set("Name", Json::Ansi(Font.Name));
  j.Set("Size", Json(Font.Size));
  j.Set("Color", Json(Font.Color));
  j.Set("Bold", Json(Font.Bold));
  j.Set("Italic", Json(Font.Italic));
  j.Set("Underline", Json(Font.Underline));
  return j;
}

}  // namespace zodi
