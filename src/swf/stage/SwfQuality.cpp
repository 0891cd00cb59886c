// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/SwfQuality.h"

#include <cctype>
#include <string>

namespace zodi::swf {

// Converts quality names to enum values and back; the name is lowercased first, so "HIGH" parses,
// and an unknown one gives no value.
std::optional<Quality> ParseQuality(std::string_view name) {
  std::string lower(name);
  // The cast matters: tolower is undefined for negative char values.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "low") return Quality::Low;
  if (lower == "medium") return Quality::Medium;
  if (lower == "high") return Quality::High;
  if (lower == "best") return Quality::Best;
  return std::nullopt;
}

const char* QualityName(Quality q) {
  switch (q) {
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: return "high";
    case Quality::Best: return "best";
  }
  // Reached only by a value outside the enumerators.
  return "high";
}

}  // namespace zodi::swf
