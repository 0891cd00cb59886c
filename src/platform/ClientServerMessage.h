// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message between the player and the course server: a code (-1 when the
// holder is empty), a list of name=value texts with a hashed index over the
// names, and two lists of owned objects. The HTTP client owns two of them;
// the login does not fill them.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/AnsiString.h"

namespace zodi {

// Base of the objects a message can carry.
class TMessageObject {
 public:
  virtual ~TMessageObject() = default;
};

class TClientServerMessage {
 public:
  TClientServerMessage() = default;
  ~TClientServerMessage() { Clear(); }
  TClientServerMessage(const TClientServerMessage&) = delete;
  TClientServerMessage& operator=(const TClientServerMessage&) = delete;

  std::int32_t Code = -1;
  std::vector<std::unique_ptr<TMessageObject>> Objects;
  std::vector<std::unique_ptr<TMessageObject>> Attachments;

  // Names compare without regard to case; a name set again keeps its place.
  void SetValue(const AnsiString& name, const AnsiString& value);
  std::optional<AnsiString> Value(const AnsiString& name) const;
  int ValueCount() const { return static_cast<int>(values_.size()); }
  // "name=value" of the entry at a zero-based index (entries keep their order).
  AnsiString ValueLine(int index) const;

  // Empties the name=value list, frees the objects of both lists and sets the
  // code back to -1.
  void Clear();
  bool Empty() const { return Code == -1 && values_.empty() && Objects.empty() && Attachments.empty(); }

 private:
  std::vector<std::pair<AnsiString, AnsiString>> values_;
  std::unordered_map<AnsiString, std::size_t> index_;  // upper-cased name -> place in values_
};

}  // namespace zodi
