// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/IniFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zodi {

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return s;
}
}  // namespace

IniFile IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return IniFile{};
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str());
}

IniFile IniFile::Parse(const std::string& text) {
  IniFile ini;
  std::string section;
  std::istringstream in(text);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first = false;
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Upper(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Upper(Trim(line.substr(0, eq)));
    std::string value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    ini.values_.emplace(section + "\n" + key, value);  // the first one found wins
  }
  return ini;
}

std::optional<std::string> IniFile::Value(const std::string& section, const std::string& key) const {
  auto it = values_.find(Upper(section) + "\n" + Upper(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace zodi
