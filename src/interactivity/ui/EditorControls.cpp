// SPDX-License-Identifier: GPL-3.0-or-later
#include "interactivity/ui/EditorControls.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cstdlib>

#include "base/FormatFloat.h"
#include "interactivity/ui/NumberEdit.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "qtglue/QtRect.h"

namespace zodi {

namespace {
// Font sizes beyond this many pixels are drawn at it.
constexpr int kMaxFontPixels = 400;
}  // namespace

void ApplyFontRecord(QWidget* w, const TFuente& font, bool withBackground) {
  RegisterApplicationFonts();
  const int pixels = std::min(PointsToPixels(std::abs(font.Font.Size)), kMaxFontPixels);
  w->setFont(MakeFont(AnsiToQ(font.Font.Name), pixels, font.Font.Bold, font.Font.Italic, font.Font.Underline));
  QPalette p = w->palette();
  const QColor text = ToQColor(static_cast<TColor>(font.Font.Color));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::WindowText, text);
  if (withBackground) {
    p.setColor(QPalette::Base, ToQColor(static_cast<TColor>(font.BackColor)));
    p.setColor(QPalette::Window, ToQColor(static_cast<TColor>(font.BackColor)));
  }
  w->setPalette(p);
}

QRect BoxGeometry(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, int grow) {
  return ClampedRect(left, top, static_cast<long long>(right) - left + grow,
                     static_cast<long long>(bottom) - top + grow);
}

TBox RectBox(const QRect& r) { return TBox{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

TBox WidgetBox(const QWidget* w) { return w ? RectBox(w->geometry()) : TBox{}; }

namespace {
void PlaceEdit(QLineEdit* edit, const QRect& geometry, const TFuente& font) {
  edit->setFrame(false);
  edit->setGeometry(geometry);
  ApplyFontRecord(edit, font, true);
  edit->show();
}
}  // namespace

QLineEdit* MakeTextEdit(QWidget* parent, const QRect& geometry, const TFuente& font) {
  auto* edit = new QLineEdit(parent);
  PlaceEdit(edit, geometry, font);
  return edit;
}

TNumberEdit* MakeNumberEdit(QWidget* parent, const QRect& geometry, const TFuente& font,
                            const AnsiString& picture) {
  auto* edit = new TNumberEdit(parent);
  edit->SetDisplayFormat(picture);
  PlaceEdit(edit, geometry, font);
  return edit;
}

AnsiString DemonstrationText(const AnsiString& picture, double value) {
  return FormatFloat(picture.empty() ? AnsiString("0.00") : picture, value);
}

bool TypeIntoEdit(QLineEdit* edit, const AnsiString& text, int pauseMs, bool pauseAfterLast,
                  const std::shared_ptr<const bool>& alive) {
  QPointer<QLineEdit> guard(edit);
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (!guard || !*alive) return false;
    guard->setText(AnsiToQ(text.substr(0, i)));
    guard->setCursorPosition(static_cast<int>(guard->text().size()));
    QCoreApplication::processEvents();
    if (i < text.size() || pauseAfterLast) Clock().Pause(pauseMs);
  }
  return guard && *alive;
}

}  // namespace zodi
