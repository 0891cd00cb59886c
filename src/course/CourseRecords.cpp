// SPDX-License-Identifier: GPL-3.0-or-later
#include "course/CourseRecords.h"

namespace zodi {

TCursoUsuario* TCurso::AddUser() {
  Users.push_back(std::make_unique<TCursoUsuario>());
  return Users.back().get();
}

TCursoUsuario* TCurso::GetUser(int index) const {
  if (index < 0 || index >= UserCount()) return nullptr;
  return Users[static_cast<size_t>(index)].get();
}

std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace zodi
