// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small reader of settings files: "[Section]" lines and "Key=Value" lines;
// section and key names compare without regard to case; ';' and '#' start
// comment lines. Values keep their bytes (blanks around them are trimmed).
#include <map>
#include <optional>
#include <string>

namespace zodi {

class IniFile {
 public:
  // A missing or unreadable file gives an empty settings file.
  static IniFile Load(const std::string& path);
  static IniFile Parse(const std::string& text);

  std::optional<std::string> Value(const std::string& section, const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;  // "SECTION\nKEY" (upper case) -> value
};

}  // namespace zodi
