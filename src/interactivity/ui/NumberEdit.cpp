#include "interactivity/ui/NumberEdit.h"

#include <QFocusEvent>

#include "base/FormatFloat.h"
#include "interactivity/JudgingRules.h"
#include "qtglue/QtAnsi.h"

namespace zodi {

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { TextChanged(t); });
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
