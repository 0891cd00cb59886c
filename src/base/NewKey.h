// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fresh identifiers for lessons and resources: 22 characters made from a new
// random 128-bit value (a GUID's worth of bits), six bits per character.
#include "base/AnsiString.h"

namespace zodi {

// The 64 characters of a key, in order of their six-bit value.
inline constexpr const char* kKeyAlphabet =
    "!*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr int kKeyLength = 22;

// The 128 bits are taken most significant bit first; the last character
// carries the remaining two bits followed by four zero bits. Keys are only
// ever compared for equality.
AnsiString NewKey();

}  // namespace zodi
