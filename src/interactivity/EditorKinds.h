// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds in which the learner enters a value and confirms it: a list
// choice (4), a number (5) and a text (6).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/FontRecord.h"
#include "interactivity/Interactivity.h"
#include "interactivity/JudgingRules.h"

namespace zodi {

// What the list, number and text editors share: where the editor lies, its
// font record, and the ways its value can be confirmed (two keys by name and
// an option of an interactive screen). Never created on its own.
class TEditorInteractivity : public TInteractivity {
 public:
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  TFuente Font;
  AnsiString ScreenName;
  AnsiString ConfirmKey1;
  AnsiString ConfirmOption;
  AnsiString ConfirmKey2;

  // No way of confirming is configured: the value is judged the moment it
  // becomes right. A key counts as unused when it is "Ninguna" or empty
  // (lessons older than version 13 store no keys at all).
  bool ImmediateJudgement() const;
  // The key event is one of the two confirmation keys.
  bool KeyConfirms(std::uint16_t key, TShiftState shift) const;
  // The option chosen on the screen named `screenName` is the confirmation
  // option (an empty ConfirmOption confirms nothing).
  bool OptionConfirms(std::string_view screenName, std::string_view option) const;

 protected:
  // The confirmation texts in stream order: ScreenName, ConfirmOption,
  // ConfirmKey1, ConfirmKey2.
  void SaveConfirmation(MemoryStream& s) const;
  void LoadConfirmation(MemoryStream& s);
  void AssignEditor(const TEditorInteractivity& source);
  // Left, Top, Right, Bottom, Font, ScreenName, ConfirmOption, ConfirmKey1,
  // ConfirmKey2 appended to `j`.
  void EditorToJson(Json& j) const;
};

// Kind 4: pick line CorrectIndex (0-based) of Items.
class TListInteractivity : public TEditorInteractivity {
 public:
  std::vector<AnsiString> Items;
  std::int32_t CorrectIndex = 0;

  // Item count, items, CorrectIndex, Left, Top, Right, Bottom, Font; the four
  // confirmation texts from version 13 on.
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TListInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kListInteractivity; }

  // The selected line (-1: none) is the right one.
  bool IsRight(std::int32_t selectedIndex) const { return selectedIndex == CorrectIndex; }
};

// Kind 5: type the number CorrectValue (shown with the picture DisplayFormat).
class TNumEditorInteractivity : public TEditorInteractivity {
 public:
  double CorrectValue = 0;
  AnsiString DisplayFormat;

  // DisplayFormat, CorrectValue, Font, Left, Top, Right, Bottom; the four
  // confirmation texts from version 13 on.
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TNumEditorInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kNumEditorInteractivity; }

  bool IsRight(std::optional<double> value) const { return NumberIsRight(value, CorrectValue); }
};

// Kind 6: type the text CorrectText.
class TTextEditorInteractivity : public TEditorInteractivity {
 public:
  AnsiString CorrectText;
  bool CaseSensitive = false;

  // CorrectText, Font, Left, Top, Right, Bottom; the four confirmation texts
  // and CaseSensitive from version 13 on.
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TTextEditorInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kTextEditorInteractivity; }

  bool IsRight(std::string_view text) const { return TextIsRight(text, CorrectText, CaseSensitive); }
};

}  // namespace zodi
