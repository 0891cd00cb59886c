// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace zodi {

namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

void Show(MessageBoxKind kind, const QString& caption, const QString& text) {
  if (Hook()) {
    Hook()(kind, caption, text);
    return;
  }
  // A lone carriage return separates lines in the program's texts.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(kind == MessageBoxKind::Error ? QMessageBox::Critical : QMessageBox::Information,
                  caption, shown, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}
}  // namespace

void ShowErrorBox(const QString& text) { Show(MessageBoxKind::Error, QStringLiteral("Error"), text); }

void ShowInfoBox(const QString& text) {
  Show(MessageBoxKind::Information, QString::fromUtf8("Información"), text);
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace zodi
