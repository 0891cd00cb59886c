#pragma once
// The program's name towards the desktop. The title "Zodidavudozi de Cursos
// en CD" is the catalogue window's own caption; no application display name
// is set, because the desktop appends one to every window caption ("Error —
// ..."): message boxes and the login window carry exactly their own captions.
namespace zodi {

void SetApplicationIdentity();

}  // namespace zodi
