// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The attribute list of a mini-HTML tag: name=value pairs read
// from the text after the tag name, names and values lowercased, names looked
// up without regard to case. No Qt.
#include <string_view>
#include <utility>
#include <vector>

#include "base/AnsiString.h"

namespace zodi::html {

class AttributeList {
 public:
  using Pair = std::pair<AnsiString, AnsiString>;

  // Stores a pair; a later pair with the same name replaces the earlier one.
  void Set(const AnsiString& name, const AnsiString& value);
  const AnsiString* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  AnsiString Get(std::string_view name, const AnsiString& def = {}) const;
  const std::vector<Pair>& Pairs() const { return pairs_; }
  bool Empty() const { return pairs_.empty(); }

 private:
  std::vector<Pair> pairs_;
};

// Reads an attribute text (everything from the first space of the tag text
// on). A value in double quotes may hold spaces; an unquoted value ends at the
// next space; a remainder without "=" is stored as a flag with value "true".
AttributeList ParseAttributes(std::string_view text);

}  // namespace zodi::html
