// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/PointerKinds.h"

#include "base/LessonStream.h"

namespace zodi {

using interactivity_detail::CheckAssign;
using interactivity_detail::CloneOf;

// ---- TNoInteractivity

void TNoInteractivity::SaveToStream(MemoryStream& s) const {
  WriteBoolean(s, AutoAdvance);
  WriteBoolean(s, NextEnabledWhileWaiting);
}

void TNoInteractivity::LoadFromStream(MemoryStream& s) {
  if (LessonVersion < 16) return;
  AutoAdvance = ReadBoolean(s);
  NextEnabledWhileWaiting = ReadBoolean(s);
}

void TNoInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TNoInteractivity>(source);
  NextEnabledWhileWaiting = src.NextEnabledWhileWaiting;
  AutoAdvance = src.AutoAdvance;
}

std::unique_ptr<TInteractivity> TNoInteractivity::Clone() const { return CloneOf(*this); }

Json TNoInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("AutoAdvance", Json(AutoAdvance));
  j.Set("NextEnabledWhileWaiting", Json(NextEnabledWhileWaiting));
  return j;
}

// ---- TControlInteractivity

void TControlInteractivity::SaveToStream(MemoryStream& s) const {
  WriteString(s, ScreenName);
  WriteString(s, CorrectOption);
}

void TControlInteractivity::LoadFromStream(MemoryStream& s) {
  ScreenName = ReadString(s);
  CorrectOption = ReadString(s);
}

void TControlInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TControlInteractivity>(source);
  CorrectOption = src.CorrectOption;
  ScreenName = src.ScreenName;
}

std::unique_ptr<TInteractivity> TControlInteractivity::Clone() const { return CloneOf(*this); }

Json TControlInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("ScreenName", Json::Ansi(ScreenName));
  j.Set("CorrectOption", Json::Ansi(CorrectOption));
  return j;
}

// ---- TClicInteractivity

void TClicInteractivity::SaveToStream(MemoryStream& s) const {
  WriteBox(s, Box);
  WriteBoolean(s, DoubleClick);
  WriteBoolean(s, RightClick);
  WriteBoolean(s, ShowCross);
  WriteInteger(s, Cursor);
}

void TClicInteractivity::LoadFromStream(MemoryStream& s) {
  ReadBox(s, Box);
  if (LessonVersion >= 13) {
    DoubleClick = ReadBoolean(s);
    RightClick = ReadBoolean(s);
    ShowCross = ReadBoolean(s);
  }
  if (LessonVersion >= 27) Cursor = static_cast<std::int16_t>(ReadInteger(s));
}

void TClicInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TClicInteractivity>(source);
  Box = src.Box;
  DoubleClick = src.DoubleClick;
  RightClick = src.RightClick;
  ShowCross = src.ShowCross;
  Cursor = src.Cursor;
}

std::unique_ptr<TInteractivity> TClicInteractivity::Clone() const { return CloneOf(*this); }

Json TClicInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("Box", BoxToJson(Box));
  j.Set("DoubleClick", Json(DoubleClick));
  j.Set("RightClick", Json(RightClick));
  j.Set("ShowCross", Json(ShowCross));
  j.Set("Cursor", Json(static_cast<int>(Cursor)));
  return j;
}

// ---- TTwoClicInteractivity

void TTwoClicInteractivity::SaveToStream(MemoryStream& s) const {
  WriteBox(s, FirstBox);
  WriteBox(s, SecondBox);
  WriteBoolean(s, Ordered);
  WriteInteger(s, Cursor);
}

void TTwoClicInteractivity::LoadFromStream(MemoryStream& s) {
  ReadBox(s, FirstBox);
  ReadBox(s, SecondBox);
  Ordered = ReadBoolean(s);
  if (LessonVersion >= 27) Cursor = static_cast<std::int16_t>(ReadInteger(s));
}

void TTwoClicInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TTwoClicInteractivity>(source);
  FirstBox = src.FirstBox;
  SecondBox = src.SecondBox;
  Ordered = src.Ordered;
  Cursor = src.Cursor;
}

std::unique_ptr<TInteractivity> TTwoClicInteractivity::Clone() const { return CloneOf(*this); }

Json TTwoClicInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("FirstBox", BoxToJson(FirstBox));
  j.Set("SecondBox", BoxToJson(SecondBox));
  j.Set("Ordered", Json(Ordered));
  j.Set("Cursor", Json(static_cast<int>(Cursor)));
  return j;
}

// ---- TKeyPressInteractivity

void TKeyPressInteractivity::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, Key);
  WriteByte(s, Shift);
}

void TKeyPressInteractivity::LoadFromStream(MemoryStream& s) {
  Key = static_cast<std::uint16_t>(ReadInteger(s));
  Shift = ReadByte(s);
}

void TKeyPressInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TKeyPressInteractivity>(source);
  Key = src.Key;
  Shift = src.Shift;
}

std::unique_ptr<TInteractivity> TKeyPressInteractivity::Clone() const { return CloneOf(*this); }

Json TKeyPressInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("Key", Json(static_cast<int>(Key)));
  j.Set("Shift", Json(static_cast<int>(Shift)));
  return j;
}

void TKeyPressInteractivity::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (key == Key && shift == Shift) {
    key = 0;
    DoCorrect();
    return;
  }
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return;
  DoIncorrect();
}

bool TKeyPressInteractivity::ShowSolution() {
  DoCorrect();
  return false;
}

}  // namespace zodi
