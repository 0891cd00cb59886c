// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the fuzz targets: damaged input must end with one of the
// program's own exceptions (a Spanish message), never with anything else.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "base/MemoryStream.h"

namespace zodi::fuzz {

inline Bytes ToBytes(const std::uint8_t* data, std::size_t size) { return Bytes(data, data + size); }

}  // namespace zodi::fuzz
