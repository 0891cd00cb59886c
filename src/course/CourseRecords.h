// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of the course index: the course itself, its users, and the
// chapters, lesson entries, questionnaires and external resources of the
// catalogue tree. Texts are code page 1252 bytes as stored in the index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/AnsiString.h"
#include "base/Bitmap.h"

namespace zodi {

class TCursoUsuario {
 public:
  AnsiString UserName;
  AnsiString Password;
};

class TCurso {
 public:
  AnsiString Title = "Nuevo Curso";
  AnsiString ExtraText;
  AnsiString CourseId;
  bool LocalLogin = false;
  bool OnlineLogin = false;
  AnsiString ServerUrl;
  std::vector<std::unique_ptr<TCursoUsuario>> Users;
  Bitmap LoginPicture;       // empty when the index has none
  Bitmap BackgroundPicture;  // empty when the index has none

  TCursoUsuario* AddUser();
  int UserCount() const { return static_cast<int>(Users.size()); }
  // nullptr when the index is negative or not below the count.
  TCursoUsuario* GetUser(int index) const;
  void ClearUsers() { Users.clear(); }
};

// Base of the records that become tree nodes.
class TCourseRecord {
 public:
  virtual ~TCourseRecord() = default;
};

class TCapitulo : public TCourseRecord {
 public:
  AnsiString Name = "Nuevo Cap\xEDtulo";
  AnsiString CourseId;
};

// The index entry of a lesson (not the lesson document).
class TLeccion : public TCourseRecord {
 public:
  AnsiString Name = "Nueva Lecci\xF3n";
  AnsiString FileName;
  AnsiString CourseId;
};

class TRecursoExterno : public TCourseRecord {
 public:
  AnsiString Name = "Nuevo Recurso Externo";
  AnsiString Target;
  std::uint8_t LinkKind = 0;
  AnsiString CourseId;
};

class TCuestionario : public TCourseRecord {
 public:
  AnsiString Name = "Nuevo Cuestionario";
  std::vector<AnsiString> Lines;
  std::uint8_t Option = 0;
};

// The data of a "Material didáctico" node: the attachment files of the group.
class TMateriales : public TCourseRecord {
 public:
  std::vector<AnsiString> Files;
  AnsiString CourseId;
};

// Splits a text into lines at carriage returns and line feeds (a CR LF pair
// ends one line), as a string list takes a text.
std::vector<AnsiString> SplitLines(const AnsiString& text);

}  // namespace zodi
