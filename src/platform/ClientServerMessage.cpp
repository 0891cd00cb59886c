// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ClientServerMessage.h"

namespace zodi {

void TClientServerMessage::SetValue(const AnsiString& name, const AnsiString& value) {
  const AnsiString key = AnsiUpperCase(name);
  if (auto it = index_.find(key); it != index_.end()) {
    values_[it->second].second = value;
    return;
  }
  index_.emplace(key, values_.size());
  values_.emplace_back(name, value);
}

std::optional<AnsiString> TClientServerMessage::Value(const AnsiString& name) const {
  auto it = index_.find(AnsiUpperCase(name));
  if (it == index_.end()) return std::nullopt;
  return values_[it->second].second;
}

AnsiString TClientServerMessage::ValueLine(int index) const {
  if (index < 0 || index >= ValueCount()) return {};
  const auto& [name, value] = values_[static_cast<std::size_t>(index)];
  return name + "=" + value;
}

void TClientServerMessage::Clear() {
  values_.clear();
  index_.clear();
  Objects.clear();
  Attachments.clear();
  Code = -1;
}

}  // namespace zodi
