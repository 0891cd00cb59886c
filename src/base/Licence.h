// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copyright and licence lines both programs print with --version.
namespace zodi {
inline constexpr const char* kCopyrightLine = "Copyright (C) 2026 Zodidavudozi developers";
inline constexpr const char* kLicenceLine =
    "Licencia GPLv3+: GNU GPL versión 3 o posterior <https://gnu.org/licenses/gpl.html>.\n"
    "Esto es software libre: puede modificarlo y redistribuirlo.\n"
    "No hay NINGUNA GARANTÍA, en la medida que lo permita la ley.";
}  // namespace zodi
