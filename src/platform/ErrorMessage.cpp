// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ErrorMessage.h"

#include <QMessageBox>

namespace zodi {

namespace {
TErrorMessageHook& Hook() {
  static TErrorMessageHook hook;
  return hook;
}
}  // namespace

void ShowErrorMessage(const QString& message) {
  if (Hook()) {
    Hook()(message);
    return;
  }
  QMessageBox::critical(nullptr, QStringLiteral("Error"), message);
}

void SetErrorMessageHook(TErrorMessageHook hook) { Hook() = std::move(hook); }

}  // namespace zodi
