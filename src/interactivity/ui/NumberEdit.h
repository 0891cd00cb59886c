// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-line number edit of the editors: while it is not being edited
// it shows its value written with its number picture (DisplayFormat, the
// locale's decimal separator); while it has the focus it shows the value
// plainly. Its value is read from what is typed: only the digits, E and e
// and the locale's decimal separator count, a minus sign or an opening
// parenthesis anywhere makes it negative (NumberEditValue). The value is kept
// apart from the shown text, so writing it with the picture never rounds it.
// The learner can type only what the picture allows: digits, a leading minus,
// one decimal separator when the picture has decimals (or is empty) and an
// exponent when it has one (or is empty); other characters are refused as
// typed. Texts set by the program (the pictured value, a demonstration) are
// not checked.
#include <QLineEdit>
#include <functional>
#include <optional>

#include "base/AnsiString.h"

namespace zodi {

class TNumberEdit : public QLineEdit {
 public:
  explicit TNumberEdit(QWidget* parent = nullptr);

  const AnsiString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const AnsiString& picture);
  // No value when the text holds no digit (an empty edit).
  std::optional<double> Value() const { return value_; }
  // Sets the value and shows it; OnChange follows.
  void SetValue(double value);

  // Every change of the text made by typing or by setText, and SetValue; not
  // the switching between the plain and the pictured form.
  std::function<void()> OnChange;

  // The value written with the picture; an empty picture gives the general
  // notation. Both with the locale's separators.
  static QString Pictured(const AnsiString& picture, double value);
  // The plain form shown while editing.
  static QString Plain(double value);
  // Whether a text typed by the learner fits the picture (whole or begun).
  static bool TypedTextFits(const AnsiString& picture, const QString& text, QChar decimalSeparator);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void TextChanged(const QString& text);
  void ShowQuietly(const QString& text);

  AnsiString displayFormat_;
  std::optional<double> value_;
  bool reformatting_ = false;
};

}  // namespace zodi
