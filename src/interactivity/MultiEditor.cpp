// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/MultiEditor.h"

#include "base/LessonStream.h"

namespace zodi {

using interactivity_detail::CheckAssign;
using interactivity_detail::CheckCount;
using interactivity_detail::CloneOf;

namespace {
constexpr const char* kTextEditorName = "Editor de Texto";
constexpr const char* kNumEditorName = "Editor Num\xE9rico";  // code page 1252
constexpr const char* kTooManyFieldsMessage =
    "El editor múltiple no puede guardar más de 255 campos.";
constexpr const char* kUnstorableFieldMessage =
    "El editor múltiple tiene un campo de una clase que no se puede guardar.";
constexpr const char* kUnknownFieldMessage =
    "Tipo de campo desconocido en los datos del editor múltiple.";
// Type byte, font record (4 + 4 + 4 + 4 + 3 × 4), bounds, carried byte, the
// name's length and the smallest own fields (a text's length and a Boolean).
constexpr std::size_t kMinFieldBytes = 1 + 28 + 16 + 1 + 4 + 8;
}  // namespace

// ---- TMultiEditorInteractivityEditor

void TMultiEditorInteractivityEditor::SaveToStream(MemoryStream& s) const {
  Font.SaveToStream(s);
  WriteEdges(s, Left, Top, Right, Bottom);
  WriteByte(s, AuxByte);
  WriteString(s, EditorName);
}

void TMultiEditorInteractivityEditor::LoadFromStream(MemoryStream& s) {
  Font.LoadFromStream(s);
  ReadEdges(s, Left, Top, Right, Bottom);
  AuxByte = ReadByte(s);
  EditorName = ReadString(s);
}

void TMultiEditorInteractivityEditor::Assign(const TMultiEditorInteractivityEditor& source) {
  Font.Assign(source.Font);
  Left = source.Left;
  Top = source.Top;
  Right = source.Right;
  Bottom = source.Bottom;
  AuxByte = source.AuxByte;
  EditorName = source.EditorName;
}

std::unique_ptr<TMultiEditorInteractivityEditor> TMultiEditorInteractivityEditor::Clone(
    TMultiEditorInteractivity* owner) const {
  auto copy = std::make_unique<TMultiEditorInteractivityEditor>(owner);
  copy->Assign(*this);
  return copy;
}

Json TMultiEditorInteractivityEditor::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("Class", Json(ClassName()));
  j.Set("Font", Font.ToJson());
  j.Set("Left", Json(Left));
  j.Set("Top", Json(Top));
  j.Set("Right", Json(Right));
  j.Set("Bottom", Json(Bottom));
  j.Set("EditorName", Json::Ansi(EditorName));
  return j;
}

// ---- TMultiEditorInteractivityText

TMultiEditorInteractivityText::TMultiEditorInteractivityText(TMultiEditorInteractivity* owner)
    : TMultiEditorInteractivityEditor(owner) {
  EditorName = kTextEditorName;
}

void TMultiEditorInteractivityText::SaveToStream(MemoryStream& s) const {
  TMultiEditorInteractivityEditor::SaveToStream(s);
  WriteString(s, CorrectText);
  WriteBoolean(s, CaseSensitive);
}

void TMultiEditorInteractivityText::LoadFromStream(MemoryStream& s) {
  TMultiEditorInteractivityEditor::LoadFromStream(s);
  CorrectText = ReadString(s);
  CaseSensitive = ReadBoolean(s);
}

void TMultiEditorInteractivityText::Assign(const TMultiEditorInteractivityEditor& source) {
  TMultiEditorInteractivityEditor::Assign(source);
  if (const auto* src = dynamic_cast<const TMultiEditorInteractivityText*>(&source)) {
    CorrectText = src->CorrectText;
    CaseSensitive = src->CaseSensitive;
  }
}

std::unique_ptr<TMultiEditorInteractivityEditor> TMultiEditorInteractivityText::Clone(
    TMultiEditorInteractivity* owner) const {
  auto copy = std::make_unique<TMultiEditorInteractivityText>(owner);
  copy->Assign(*this);
  return copy;
}

Json TMultiEditorInteractivityText::ToJson() const {
  Json j = TMultiEditorInteractivityEditor::ToJson();
  j.Set("CorrectText", Json::Ansi(CorrectText));
  j.Set("CaseSensitive", Json(CaseSensitive));
  return j;
}

// ---- TMultiEditorInteractivityNum

TMultiEditorInteractivityNum::TMultiEditorInteractivityNum(TMultiEditorInteractivity* owner)
    : TMultiEditorInteractivityEditor(owner) {
  EditorName = kNumEditorName;
}

void TMultiEditorInteractivityNum::SaveToStream(MemoryStream& s) const {
  TMultiEditorInteractivityEditor::SaveToStream(s);
  WriteDouble(s, CorrectValue);
  WriteString(s, DisplayFormat);
}

void TMultiEditorInteractivityNum::LoadFromStream(MemoryStream& s) {
  TMultiEditorInteractivityEditor::LoadFromStream(s);
  CorrectValue = ReadDouble(s);
  DisplayFormat = ReadString(s);
}

void TMultiEditorInteractivityNum::Assign(const TMultiEditorInteractivityEditor& source) {
  TMultiEditorInteractivityEditor::Assign(source);
  if (const auto* src = dynamic_cast<const TMultiEditorInteractivityNum*>(&source)) {
    CorrectValue = src->CorrectValue;
    DisplayFormat = src->DisplayFormat;
  }
}

std::unique_ptr<TMultiEditorInteractivityEditor> TMultiEditorInteractivityNum::Clone(
    TMultiEditorInteractivity* owner) const {
  auto copy = std::make_unique<TMultiEditorInteractivityNum>(owner);
  copy->Assign(*this);
  return copy;
}

Json TMultiEditorInteractivityNum::ToJson() const {
  Json j = TMultiEditorInteractivityEditor::ToJson();
  j.Set("CorrectValue", Json(CorrectValue));
  j.Set("DisplayFormat", Json::Ansi(DisplayFormat));
  return j;
}

// ---- TMultiEditorInteractivity

void TMultiEditorInteractivity::SaveToStream(MemoryStream& s) const {
  // Checked before anything is written: a field that a reader could not
  // take back is never stored.
  if (Editors.size() > 255) throw Exception(kTooManyFieldsMessage);
  for (const auto& e : Editors) {
    const std::uint8_t type = e->FieldType();
    if (type != kMultiEditorTextField && type != kMultiEditorNumField)
      throw Exception(kUnstorableFieldMessage);
  }
  WriteString(s, ScreenName);
  WriteString(s, ConfirmOption);
  WriteString(s, StepKey1);
  WriteString(s, StepKey2);
  WriteString(s, LastKey1);
  WriteString(s, LastKey2);
  WriteByte(s, static_cast<int>(Editors.size()));
  for (const auto& e : Editors) {
    WriteByte(s, e->FieldType());
    e->SaveToStream(s);
  }
}

void TMultiEditorInteractivity::LoadFromStream(MemoryStream& s) {
  Editors.clear();
  ErrorCount = 0;
  ScreenName = ReadString(s);
  ConfirmOption = ReadString(s);
  StepKey1 = ReadString(s);
  StepKey2 = ReadString(s);
  LastKey1 = ReadString(s);
  LastKey2 = ReadString(s);
  const std::size_t n = CheckCount(s, ReadByte(s), kMinFieldBytes);
  Editors.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (ReadByte(s)) {
      case kMultiEditorTextField: AddTextEditor().LoadFromStream(s); break;
      case kMultiEditorNumField: AddNumEditor().LoadFromStream(s); break;
      default: throw EStreamError(kUnknownFieldMessage);
    }
  }
}

void TMultiEditorInteractivity::Assign(const TInteractivity& source) {
  const auto& src = CheckAssign<TMultiEditorInteractivity>(source);
  if (&src == this) return;
  ScreenName = src.ScreenName;
  ConfirmOption = src.ConfirmOption;
  StepKey1 = src.StepKey1;
  StepKey2 = src.StepKey2;
  LastKey1 = src.LastKey1;
  LastKey2 = src.LastKey2;
  OnDone = src.OnDone;
  Editors.clear();
  Editors.reserve(src.Editors.size());
  for (const auto& e : src.Editors) Editors.push_back(e->Clone(this));
}

std::unique_ptr<TInteractivity> TMultiEditorInteractivity::Clone() const { return CloneOf(*this); }

Json TMultiEditorInteractivity::ToJson() const {
  Json j = TInteractivity::ToJson();
  j.Set("ScreenName", Json::Ansi(ScreenName));
  j.Set("ConfirmOption", Json::Ansi(ConfirmOption));
  j.Set("StepKey1", Json::Ansi(StepKey1));
  j.Set("StepKey2", Json::Ansi(StepKey2));
  j.Set("LastKey1", Json::Ansi(LastKey1));
  j.Set("LastKey2", Json::Ansi(LastKey2));
  Json editors = Json::MakeArray();
  for (const auto& e : Editors) editors.Push(e->ToJson());
  j.Set("Editors", std::move(editors));
  return j;
}

void TMultiEditorInteractivity::KeyPress(char& key) {
  if (IsConsumedControlChar(key)) key = 0;
}

TMultiEditorInteractivityText& TMultiEditorInteractivity::AddTextEditor() {
  auto e = std::make_unique<TMultiEditorInteractivityText>(this);
  auto& ref = *e;
  Editors.push_back(std::move(e));
  return ref;
}

TMultiEditorInteractivityNum& TMultiEditorInteractivity::AddNumEditor() {
  auto e = std::make_unique<TMultiEditorInteractivityNum>(this);
  auto& ref = *e;
  Editors.push_back(std::move(e));
  return ref;
}

TMultiEditorInteractivityEditor* TMultiEditorInteractivity::GetEditor(int index) const {
  if (index < 0 || index >= EditorCount()) return nullptr;
  return Editors[static_cast<std::size_t>(index)].get();
}

bool TMultiEditorInteractivity::ConfirmationNeeded(int index) const {
  if (IsLast(index)) return !ConfirmOption.empty() || !LastKey1.empty() || !LastKey2.empty();
  return !StepKey1.empty() || !StepKey2.empty();
}

bool TMultiEditorInteractivity::KeyConfirms(int index, std::uint16_t key,
                                            TShiftState shift) const {
  if (IsLast(index)) return KeyNamesMatch(LastKey1, LastKey2, key, shift);
  return KeyNamesMatch(StepKey1, StepKey2, key, shift);
}

bool TMultiEditorInteractivity::OptionConfirms(int index, std::string_view screenName,
                                               std::string_view option) const {
  return IsLast(index) && !ConfirmOption.empty() && screenName == ScreenName &&
         option == ConfirmOption;
}

bool TMultiEditorInteractivity::CountWrongConfirmation(std::int32_t errorLimit) {
  ++ErrorCount;
  if (errorLimit > 0 && ErrorCount >= errorLimit) {
    ErrorCount = 0;
    return true;
  }
  return false;
}

}  // namespace zodi
