// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/EditorKinds.h"

#include "base/LessonStream.h"

namespace zodi {

using interactivity_detail::CheckAssign;
using interactivity_detail::CheckCount;
using interactivity_detail::CloneOf;

// ---- shared part

namespace {
bool KeyUnused(std::string_view name) { return name.empty() || name == kNoKeyName; }
}  // namespace

bool TEditorInteractivity::ImmediateJudgement() const {
  return ConfirmOption.empty() && KeyUnused(ConfirmKey1) && KeyUnused(ConfirmKey2);
}

bool TEditorInteractivity::KeyConfirms(std::uint16_t key, TShiftState shift) const {
  return KeyNamesMatch(ConfirmKey1, ConfirmKey2, key, shift);
}

bool TEditorInteractivity::OptionConfirms(std::string_view screenName,
                                          std::string_view option) const {
  return !ConfirmOption.empty() && screenName == ScreenName && option == ConfirmOption;
}

void TEditorInteractivity::SaveConfirmation(MemoryStream& s) const {
  WriteString(s, ScreenName);
  WriteString(s, ConfirmOption);
  WriteString(s, ConfirmKey1);
  WriteString(s, ConfirmKey2);
}

void TEditorInteractivity::LoadConfirmation(MemoryStream& s) {
  ScreenName = ReadString(s);
  ConfirmOption = ReadString(s);
  ConfirmKey1 = ReadString(s);
  ConfirmKey2 = ReadString(s);
}

void TEditorInteractivity::AssignEditor(const TEditorInteractivity& source) {
  Left = source.Left;
  Top = source.Top;
  Right = source.Right;
  Bottom = source.Bottom;
  Font.Assign(source.Font);
  ScreenName = source.ScreenName;
  ConfirmKey1 = source.ConfirmKey1;
  ConfirmOption = source.ConfirmOption;
  ConfirmKey2 = source.ConfirmKey2;
}

void TEditorInteractivity::EditorToJson(Json& j) const {
  j.Set("Left", Json(Left));
  j.Set("Top", Json(Top));
  j.Set("Right", Json(Right));
  j.Set("Bottom", Json(Bottom));
  j.Set("Font", Font.ToJson());
  j.Set("ScreenName", Json::Ansi(ScreenName));
  j.Set("ConfirmOption", Json::Ansi(ConfirmOption));
  j.Set("ConfirmKey1", Json::Ansi(ConfirmKey1));
  j.Set("ConfirmKey2", Json::Ansi(ConfirmKey2));
}

// ---- TListInteractivity

void TListInteractivity::SaveToStream(MemoryStream& s) const {
  WriteInteger(s, static_cast<std::int32_t>(Items.size()));
  for (const auto& item : Items) WriteString(s, item);
  WriteInteger(s, CorrectIndex);
  WriteEdges(s, Left, Top, Right, Bottom);
  Font.SaveToStream(s);
  SaveConfirmation(s);
}

void TListInteractivity::LoadFromStream(MemoryStream& s) {
  Items.clear();
  // Every item is at least its 4-byte length.
  const std::size_t n = CheckCount(s, ReadInteger(s), 4);
  Items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) Items.push_back(ReadString(s));
  CorrectIndex = ReadInteger(s);
  ReadEdges(s, Left, Top, Right, Bottom);
  Font.LoadFromStream(s);
  if (LessonVersion >= 13) LoadConfirmation(s);
}

void TListInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TListInteractivity>(source);
  AssignEditor(src);
  Items = src.Items;
  CorrectIndex = src.CorrectIndex;
}

std::unique_ptr<TInteractivity> TListInteractivity::Clone() const { return CloneOf(*this); }

Json TListInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  Json items = Json::MakeArray();
  for (const auto& item : Items) items.Push(Json::Ansi(item));
  j.Set("Items", std::move(items));
  j.Set("CorrectIndex", Json(CorrectIndex));
  EditorToJson(j);
  return j;
}

// ---- TNumEditorInteractivity

void TNumEditorInteractivity::SaveToStream(MemoryStream& s) const {
  WriteString(s, DisplayFormat);
  WriteDouble(s, CorrectValue);
  Font.SaveToStream(s);
  WriteEdges(s, Left, Top, Right, Bottom);
  SaveConfirmation(s);
}

void TNumEditorInteractivity::LoadFromStream(MemoryStream& s) {
  DisplayFormat = ReadString(s);
  CorrectValue = ReadDouble(s);
  Font.LoadFromStream(s);
  ReadEdges(s, Left, Top, Right, Bottom);
  if (LessonVersion >= 13) LoadConfirmation(s);
}

void TNumEditorInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TNumEditorInteractivity>(source);
  AssignEditor(src);
  CorrectValue = src.CorrectValue;
  DisplayFormat = src.DisplayFormat;
}

std::unique_ptr<TInteractivity> TNumEditorInteractivity::Clone() const { return CloneOf(*this); }

Json TNumEditorInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("CorrectValue", Json(CorrectValue));
  j.Set("DisplayFormat", Json::Ansi(DisplayFormat));
  EditorToJson(j);
  return j;
}

// ---- TTextEditorInteractivity

void TTextEditorInteractivity::SaveToStream(MemoryStream& s) const {
  WriteString(s, CorrectText);
  Font.SaveToStream(s);
  WriteEdges(s, Left, Top, Right, Bottom);
  SaveConfirmation(s);
  WriteBoolean(s, CaseSensitive);
}

void TTextEditorInteractivity::LoadFromStream(MemoryStream& s) {
  CorrectText = ReadString(s);
  Font.LoadFromStream(s);
  ReadEdges(s, Left, Top, Right, Bottom);
  if (LessonVersion >= 13) {
    LoadConfirmation(s);
    CaseSensitive = ReadBoolean(s);
  }
}

void TTextEditorInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TTextEditorInteractivity>(source);
  AssignEditor(src);
  CorrectText = src.CorrectText;
  CaseSensitive = src.CaseSensitive;
}

std::unique_ptr<TInteractivity> TTextEditorInteractivity::Clone() const { return CloneOf(*this); }

Json TTextEditorInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("CorrectText", Json::Ansi(CorrectText));
  j.Set("CaseSensitive", Json(CaseSensitive));
  EditorToJson(j);
  return j;
}

}  // namespace zodi
