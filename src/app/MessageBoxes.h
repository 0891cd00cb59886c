// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two message boxes: modal, owned by the application, with an
// OK button; "Error" with the error icon and "Información" with the
// information icon. Tests install a hook that records the boxes instead of
// showing them.
#include <QString>
#include <functional>

namespace zodi {

enum class MessageBoxKind { Error, Information };

void ShowErrorBox(const QString& text);
void ShowInfoBox(const QString& text);

using MessageBoxHook = std::function<void(MessageBoxKind kind, const QString& caption, const QString& text)>;
// Replaces the real boxes while set; pass an empty hook to restore them.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace zodi
