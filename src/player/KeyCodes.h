// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt keys and modifiers as the Windows virtual-key codes and shift states
// that lesson data stores.
#include <QKeyEvent>
#include <cstdint>

#include "interactivity/Interactivity.h"
#include "qtglue/QtKeys.h"

namespace zodi {

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The character a typed key gives in code page 1252, 0 for none.
char TypedCharOf(const QKeyEvent& e);

}  // namespace zodi
