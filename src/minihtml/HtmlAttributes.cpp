// SPDX-License-Identifier: GPL-3.0-or-later
#include "minihtml/HtmlAttributes.h"

namespace zodi::html {

void AttributeList::Set(const AnsiString& name, const AnsiString& value) {
  for (auto& p : pairs_)
    if (AnsiSameText(p.first, name)) {
      p.second = value;
      return;
    }
  pairs_.emplace_back(name, value);
}

const AnsiString* AttributeList::Find(std::string_view name) const {
  for (const auto& p : pairs_)
    if (AnsiSameText(p.first, name)) return &p.second;
  return nullptr;
}

AnsiString AttributeList::Get(std::string_view name, const AnsiString& def) const {
  const AnsiString* v = Find(name);
  return v ? *v : def;
}

AttributeList ParseAttributes(std::string_view text) {
  AttributeList list;
  AnsiString rest(text);
  constexpr auto npos = AnsiString::npos;
  while (rest.find('=') != npos) {
    rest = AnsiTrim(rest);
    const std::size_t eq = rest.find('=');
    const AnsiString name = rest.substr(0, eq);
    const std::size_t quote = rest.find('"');
    const std::size_t space = rest.find(' ');
    AnsiString value;
    const bool quoted =
        quote != npos && (space != npos ? quote <= space : quote <= eq + 1);
    if (quoted) {
      const std::size_t close = rest.find('"', quote + 1);
      if (close == npos) {
        // No closing quote: the value runs to the end (the text is never
        // rejected, and nothing here can loop).
        value = rest.substr(quote + 1);
        rest.clear();
      } else {
        value = rest.substr(quote + 1, close - quote - 1);
        rest = rest.substr(close + 1);
      }
    } else {
      const std::size_t next = rest.find(' ', eq + 1);
      if (next == npos) {
        value = rest.substr(eq + 1);
        rest.clear();
      } else {
        value = rest.substr(eq + 1, next - eq - 1);
        rest = rest.substr(next + 1);
      }
    }
    list.Set(AnsiLowerCase(name), AnsiLowerCase(value));
  }
  const AnsiString flag = AnsiTrim(rest);
  if (!flag.empty()) list.Set(AnsiLowerCase(flag), "true");
  return list;
}

}  // namespace zodi::html
