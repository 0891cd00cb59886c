// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name towards the desktop. The title "Zodidavudozi de Cursos
// en CD" is the catalogue window's own caption; no application display name
// is set, because the desktop appends one to every window caption ("Error —
// ..."): message boxes and the login window carry exactly their own captions.
#include <QIcon>

namespace zodi {

// Name, desktop entry id and window icon, set once the application object
// exists.
void SetApplicationIdentity();
// The program's icon, drawn from its SVG at the usual sizes.
QIcon ProgramIcon();

}  // namespace zodi
