// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kind 9: a chain of text and number fields filled one after the other, as in
// a form, optionally over an interactive screen. Every field but the last may
// need a confirmation key (StepKey1/2); the last one its own keys
// (LastKey1/2) or an option of the screen. An unused key is the empty text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/FontRecord.h"
#include "interactivity/Interactivity.h"
#include "interactivity/JudgingRules.h"

namespace zodi {

class TMultiEditorInteractivity;

// Field type bytes of the stream.
inline constexpr std::uint8_t kMultiEditorTextField = 0;
inline constexpr std::uint8_t kMultiEditorNumField = 1;
inline constexpr std::uint8_t kMultiEditorOtherField = 255;

// One field of the chain.
class TMultiEditorInteractivityEditor {
 public:
  explicit TMultiEditorInteractivityEditor(TMultiEditorInteractivity* owner) : Owner(owner) {}
  virtual ~TMultiEditorInteractivityEditor() = default;
  TMultiEditorInteractivityEditor(const TMultiEditorInteractivityEditor&) = delete;
  TMultiEditorInteractivityEditor& operator=(const TMultiEditorInteractivityEditor&) = delete;

  TFuente Font;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  std::uint8_t AuxByte = 0;  // stored and carried, no effect
  AnsiString EditorName;
  TMultiEditorInteractivity* Owner = nullptr;  // not owned

  // Font, Left, Top, Right, Bottom, AuxByte, EditorName; the subclasses then
  // their own fields. The type byte is the chain's business.
  virtual void SaveToStream(MemoryStream& s) const;
  virtual void LoadFromStream(MemoryStream& s);
  // Copies the shared fields (the font deeply); the subclasses copy their own
  // fields only from a source of their class, and never raise.
  virtual void Assign(const TMultiEditorInteractivityEditor& source);
  // A field of the same class owned by `owner`, with a copy of this one.
  virtual std::unique_ptr<TMultiEditorInteractivityEditor> Clone(
      TMultiEditorInteractivity* owner) const;
  virtual std::uint8_t FieldType() const { return kMultiEditorOtherField; }
  virtual const char* ClassName() const { return "TMultiEditorInteractivityEditor"; }
  // {"Class", "Font", "Left", "Top", "Right", "Bottom", "EditorName", ...}
  virtual Json ToJson() const;
};

class TMultiEditorInteractivityText : public TMultiEditorInteractivityEditor {
 public:
  explicit TMultiEditorInteractivityText(TMultiEditorInteractivity* owner);

  AnsiString CorrectText;
  bool CaseSensitive = false;

  void SaveToStream(MemoryStream& s) const override;  // ..., CorrectText, CaseSensitive
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TMultiEditorInteractivityEditor& source) override;
  std::unique_ptr<TMultiEditorInteractivityEditor> Clone(
      TMultiEditorInteractivity* owner) const override;
  std::uint8_t FieldType() const override { return kMultiEditorTextField; }
  const char* ClassName() const override { return "TMultiEditorInteractivityText"; }
  Json ToJson() const override;

  bool IsRight(std::string_view text) const { return TextIsRight(text, CorrectText, CaseSensitive); }
};

class TMultiEditorInteractivityNum : public TMultiEditorInteractivityEditor {
 public:
  explicit TMultiEditorInteractivityNum(TMultiEditorInteractivity* owner);

  double CorrectValue = 0;
  AnsiString DisplayFormat;

  void SaveToStream(MemoryStream& s) const override;  // ..., CorrectValue, DisplayFormat
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TMultiEditorInteractivityEditor& source) override;
  std::unique_ptr<TMultiEditorInteractivityEditor> Clone(
      TMultiEditorInteractivity* owner) const override;
  std::uint8_t FieldType() const override { return kMultiEditorNumField; }
  const char* ClassName() const override { return "TMultiEditorInteractivityNum"; }
  Json ToJson() const override;

  bool IsRight(std::optional<double> value) const { return NumberIsRight(value, CorrectValue); }
};

// The chain judges, counts and handles its time-out by itself. The time-out
// routine (the current field gets its right value and is completed) works on
// the fields' controls, so the presentation binds OnTimeOut when it builds
// them; a copy made by Assign has it unbound, like every other event but
// OnDone.
class TMultiEditorInteractivity : public TInteractivity {
 public:
  AnsiString ScreenName;
  AnsiString ConfirmOption;
  AnsiString StepKey1;
  AnsiString StepKey2;
  AnsiString LastKey1;
  AnsiString LastKey2;
  std::vector<std::unique_ptr<TMultiEditorInteractivityEditor>> Editors;
  // Fired when the last field has been completed.
  TNotifyEvent OnDone;
  // Run time: wrong confirmations of the current field.
  std::int32_t ErrorCount = 0;

  // The six texts, the field count (a byte), then per field its type byte and
  // payload. More than 255 fields, or a field of another class than text or
  // number, cannot be read back and raise an error before anything is written.
  void SaveToStream(MemoryStream& s) const override;
  // Empties Editors first. A type byte other than 0 or 1 raises an error: its
  // payload cannot be told apart from the data that follows.
  void LoadFromStream(MemoryStream& s) override;
  // Copies the texts, the OnDone binding and a fresh copy of every field.
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TMultiEditorInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kMultiEditorInteractivity; }

  // Control characters other than backspace never reach a field.
  void KeyPress(char& key) override;
  // The player does not enable Next after the demonstration.
  bool ShowSolution() override { return false; }

  TMultiEditorInteractivityText& AddTextEditor();
  TMultiEditorInteractivityNum& AddNumEditor();
  int EditorCount() const { return static_cast<int>(Editors.size()); }
  TMultiEditorInteractivityEditor* GetEditor(int index) const;

  // Rules of the chain, by field index.
  bool IsLast(int index) const { return index == EditorCount() - 1; }
  // Whether the field waits for a confirmation once its value is right.
  bool ConfirmationNeeded(int index) const;
  // The key event confirms the field (the last field's keys or the step keys).
  bool KeyConfirms(int index, std::uint16_t key, TShiftState shift) const;
  // The option chosen on a screen confirms the field: only the last one, on
  // the screen ScreenName, with ConfirmOption.
  bool OptionConfirms(int index, std::string_view screenName, std::string_view option) const;
  // Counts a wrong confirmation. True when the scene's error limit (greater
  // than 0) has been reached: the count starts again and the attempts are
  // exhausted; false when it is an ordinary wrong attempt.
  bool CountWrongConfirmation(std::int32_t errorLimit);
};

}  // namespace zodi
