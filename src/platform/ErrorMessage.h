// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error message of a widget that meets data it cannot use (a screen or a
// typing prompt that cannot be read): a message box with the caption "Error"
// and the error icon. Tests install a hook that records the message instead.
#include <QString>
#include <functional>

namespace zodi {

using TErrorMessageHook = std::function<void(const QString& message)>;

void ShowErrorMessage(const QString& message);
// Replaces the message box while set; an empty hook restores it.
void SetErrorMessageHook(TErrorMessageHook hook);

}  // namespace zodi
