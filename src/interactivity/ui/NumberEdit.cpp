// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/NumberEdit.h"

#include <QFocusEvent>
#include <QValidator>

#include "base/FormatFloat.h"
#include "interactivity/JudgingRules.h"
#include "qtglue/QtAnsi.h"

namespace zodi {

namespace {

// The picture's own characters, without the texts it quotes.
std::string Unquoted(const AnsiString& picture) {
  std::string out;
  char quote = 0;
  for (char c : picture) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

class TNumberPictureValidator : public QValidator {
 public:
  explicit TNumberPictureValidator(TNumberEdit* edit) : QValidator(edit), edit_(edit) {}
  State validate(QString& input, int&) const override {
    const QChar separator = QLatin1Char(DefaultFormatSettings().DecimalSeparator);
    return TNumberEdit::TypedTextFits(edit_->DisplayFormat(), input, separator) ? Acceptable : Invalid;
  }

 private:
  TNumberEdit* edit_;
};

}  // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new TNumberPictureValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { TextChanged(t); });
}

bool TNumberEdit::TypedTextFits(const AnsiString& picture, const QString& text, QChar decimalSeparator) {
  const std::string own = Unquoted(picture);
  const bool general = own.empty();
  const bool decimals = general || own.find('.') != std::string::npos;
  const bool exponent = general || own.find("E+") != std::string::npos || own.find("E-") != std::string::npos ||
                        own.find("e+") != std::string::npos || own.find("e-") != std::string::npos;
  int i = 0;
  const int n = static_cast<int>(text.size());
  if (i < n && text[i] == QLatin1Char('-')) ++i;
  while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
  if (i < n && decimals && text[i] == decimalSeparator) {
    ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
  }
  if (i < n && exponent && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
    ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
  }
  return i == n;
}

void TNumberEdit::SetDisplayFormat(const AnsiString& picture) {
  displayFormat_ = picture;
  if (value_ && !hasFocus()) ShowQuietly(Pictured(displayFormat_, *value_));
}

QString TNumberEdit::Pictured(const AnsiString& picture, double value) {
  return AnsiToQ(FormatFloat(picture, value));
}

QString TNumberEdit::Plain(double value) {
  return AnsiToQ(FloatToStrGeneral(value, DefaultFormatSettings()));
}

void TNumberEdit::SetValue(double value) {
  ShowQuietly(hasFocus() ? Plain(value) : Pictured(displayFormat_, value));
  value_ = value;
  if (OnChange) OnChange();
}

void TNumberEdit::ShowQuietly(const QString& text) {
  reformatting_ = true;
  setText(text);
  reformatting_ = false;
}

void TNumberEdit::TextChanged(const QString& text) {
  if (reformatting_) return;
  value_ = NumberEditValue(QToAnsi(text), DefaultFormatSettings().DecimalSeparator);
  if (OnChange) OnChange();
}

void TNumberEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (value_) ShowQuietly(Plain(*value_));
  selectAll();
}

void TNumberEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (value_) ShowQuietly(Pictured(displayFormat_, *value_));
}

}  // namespace zodi
