// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds answered with the pointer or a single key: no action (0), an
// option of an interactive screen (1), a click in a box (2), clicks in two
// boxes (3) and a key press (10).
#include <cstdint>

#include "interactivity/Interactivity.h"
#include "interactivity/JudgingRules.h"

namespace zodi {

// Cursor number of the arrow pointer, the default of the click boxes.
inline constexpr std::int16_t crArrow = -2;

// Kind 0. Its payload exists only from lesson stream version 16 on: before,
// LoadFromStream reads nothing and both fields stay false.
class TNoInteractivity : public TInteractivity {
 public:
  bool NextEnabledWhileWaiting = false;
  bool AutoAdvance = false;

  void SaveToStream(MemoryStream& s) const override;  // AutoAdvance, NextEnabledWhileWaiting
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TNoInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kNoInteractivity; }
};

// Kind 1: choose the option CorrectOption (a zone or a menu item) on the
// interactive screen of the screen resource named ScreenName.
class TControlInteractivity : public TInteractivity {
 public:
  AnsiString CorrectOption;
  AnsiString ScreenName;

  void SaveToStream(MemoryStream& s) const override;  // ScreenName, CorrectOption
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TControlInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kControlInteractivity; }
};

// Kind 2: click, double-click or right-click inside Box.
class TClicInteractivity : public TInteractivity {
 public:
  TBox Box;
  bool DoubleClick = false;
  bool RightClick = false;
  bool ShowCross = true;
  std::int16_t Cursor = crArrow;

  // Box; the three flags from version 13 on; Cursor (low 16 bits of an
  // integer) from version 27 on. The writer stores every field.
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TClicInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kClicInteractivity; }
};

// Kind 3: click FirstBox and SecondBox, in this order when Ordered.
class TTwoClicInteractivity : public TInteractivity {
 public:
  TBox FirstBox;
  TBox SecondBox;
  bool Ordered = false;
  std::int16_t Cursor = crArrow;

  // FirstBox, SecondBox, Ordered; Cursor from version 27 on.
  void SaveToStream(MemoryStream& s) const override;
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TTwoClicInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kTwoClicInteractivity; }
  // The learner completes the two clicks after the guidance.
  bool ShowSolution() override { return false; }
};

// Kind 10: press Key with exactly the shift state Shift. Judges by itself.
class TKeyPressInteractivity : public TInteractivity {
 public:
  TShiftState Shift = 0;
  std::uint16_t Key = 0;

  void SaveToStream(MemoryStream& s) const override;  // Key (integer), Shift (byte)
  void LoadFromStream(MemoryStream& s) override;
  void Assign(const TInteractivity& source) override;
  std::unique_ptr<TInteractivity> Clone() const override;
  const char* ClassName() const override { return "TKeyPressInteractivity"; }
  Json ToJson() const override;
  int Kind() const override { return kKeyPressInteractivity; }

  // The expected key with the exact shift state is consumed and correct; any
  // other key is wrong (and left alone), except Shift, Ctrl or Alt on their own.
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  // When the attempts or the time are used up the scene counts as done.
  bool ShowSolution() override;
};

}  // namespace zodi
