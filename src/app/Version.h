// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Licence.h"
namespace zodi {
// The program's version: the project version of the build (ZODI_VERSION).
inline constexpr const char* kViewerVersion = ZODI_VERSION;
inline constexpr const char* kApplicationTitle = "Zodidavudozi de Cursos en CD";
}  // namespace zodi
