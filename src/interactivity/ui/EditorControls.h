// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the typing kinds share on screen: controls placed at a stored box in
// the font and background colour of a font record, the rectangles handed to
// the player's overlays, the typed demonstration of a solution, and a guard
// that tells code resumed after a pause whether its view still exists (the
// learner may leave the scene while a demonstration pauses).
#include <QLineEdit>
#include <QRect>
#include <cstdint>
#include <memory>

#include "base/AnsiString.h"
#include "base/FontRecord.h"
#include "interactivity/JudgingRules.h"

namespace zodi {

class TNumberEdit;

// The highlight frame's colour in the solutions: red, as a Windows colour.
inline constexpr std::uint32_t kSolutionFrameColour = 0x0000FF;

// The font of a font record on `w` (face, size in points, colour, styles);
// missing faces fall back as the platform font layer says. With
// `withBackground` the record's background colour fills the control.
void ApplyFontRecord(QWidget* w, const TFuente& font, bool withBackground);
// Left, Top with width Right - Left + grow and height Bottom - Top + grow,
// computed wide and clamped (ClampedRect).
QRect BoxGeometry(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, int grow = 0);
// The widget's bounds in its parent as a box (right and bottom exclusive).
TBox WidgetBox(const QWidget* w);
TBox RectBox(const QRect& r);

// A borderless single-line edit at the box, in the record's font and colours.
QLineEdit* MakeTextEdit(QWidget* parent, const QRect& geometry, const TFuente& font);
// The same with the number edit and its picture.
TNumberEdit* MakeNumberEdit(QWidget* parent, const QRect& geometry, const TFuente& font,
                            const AnsiString& picture);

// The text of a number as its demonstration types it: the picture, or "0.00"
// when there is none.
AnsiString DemonstrationText(const AnsiString& picture, double value);

// Alive while its owner is; a token taken before a pause says afterwards
// whether the owner still exists.
class TLifeGuard {
 public:
  TLifeGuard() : alive_(std::make_shared<bool>(true)) {}
  ~TLifeGuard() { *alive_ = false; }
  TLifeGuard(const TLifeGuard&) = delete;
  TLifeGuard& operator=(const TLifeGuard&) = delete;
  std::shared_ptr<const bool> Token() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// Types `text` into the edit one character more at a time: the edit shows
// the first i characters with the caret at the end, pending events are
// handled, then a pause of `pauseMs` (after the last character only when
// `pauseAfterLast`). False when the edit or the owner of `alive` went away
// meanwhile.
bool TypeIntoEdit(QLineEdit* edit, const AnsiString& text, int pauseMs, bool pauseAfterLast,
                  const std::shared_ptr<const bool>& alive);

}  // namespace zodi
