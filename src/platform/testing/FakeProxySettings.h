// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Proxy settings for tests: exactly the values they were given.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/Proxy.h"

namespace zodi {

class FakeProxySettings : public ProxySettingsSource {
 public:
  FakeProxySettings& Set(const std::string& name, ProxySettingValue value) {
    values_[name] = std::move(value);
    return *this;
  }
  std::optional<ProxySettingValue> Value(const std::string& name) const override {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, ProxySettingValue> values_;
};

}  // namespace zodi
