#pragma once
// Qt keys and modifiers as the Windows virtual-key codes and shift states
// that lesson data stores.
#include <QKeyEvent>
#include <cstdint>

#include "interactivity/Interactivity.h"

namespace zodi {

// 0 for a key without a virtual-key code.
std::uint16_t VirtualKeyOf(int qtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The character a typed key gives in code page 1252, 0 for none.
char TypedCharOf(const QKeyEvent& e);

}  // namespace zodi
