// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Proxy.h"

#include <cstdlib>
#include <limits>

#include "base/AnsiString.h"
#include "base/IniFile.h"
#include "base/Settings.h"

namespace zodi {

namespace {

// A decimal number (optional leading blanks and sign, then digits only) that
// fits 32 signed bits.
std::optional<std::int32_t> ParseDecimal(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::string EnvironmentProxy() {
  for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return {};
}

}  // namespace

SystemProxySettings::SystemProxySettings(std::string settingsFile)
    : settingsFile_(settingsFile.empty() ? UserSettingsFolder() + "/" + kSettingsFileName
                                         : std::move(settingsFile)) {}

std::optional<ProxySettingValue> SystemProxySettings::Value(const std::string& name) const {
  const IniFile ini = IniFile::Load(settingsFile_);
  if (auto v = ini.Value(kInternetSettingsSection, name)) return ProxySettingValue::Text(*v);
  if (name == kProxyServerValue) {
    const std::string server = ProxyServerFromEnvironmentValue(EnvironmentProxy());
    if (!server.empty()) return ProxySettingValue::Text(server);
  }
  return std::nullopt;
}

std::string ProxyServerFromEnvironmentValue(const std::string& address) {
  std::string s = address;
  if (auto scheme = s.find("://"); scheme != std::string::npos) s.erase(0, scheme + 3);
  if (auto path = s.find_first_of("/?#"); path != std::string::npos) s.erase(path);
  // Credentials in the address are never taken: the proxy's user and password
  // are typed in the login window.
  if (auto at = s.rfind('@'); at != std::string::npos) s.erase(0, at + 1);
  return s;
}

ProxySettings ReadSystemProxy(const ProxySettingsSource& source) {
  ProxySettings proxy;
  proxy.Enabled = false;

  if (auto server = source.Value(kProxyServerValue);
      server && server->kind == ProxySettingValue::Kind::Text && !server->text.empty()) {
    const std::string& text = server->text;
    const auto colon = text.find(':');
    proxy.Host = text.substr(0, colon);
    const std::string portText = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    proxy.Port = ParseDecimal(portText).value_or(80);
    proxy.Enabled = true;
  }

  if (auto enable = source.Value(kProxyEnableValue)) {
    switch (enable->kind) {
      case ProxySettingValue::Kind::Text: {
        proxy.Enabled = true;
        const std::string word = " " + AnsiLowerCase(enable->text) + " ";
        if (std::string(" yes true t enabled 1 ").find(word) != std::string::npos)
          proxy.Enabled = true;
        else if (std::string(" no false f none disabled 0 ").find(word) != std::string::npos)
          proxy.Enabled = false;
        break;
      }
      case ProxySettingValue::Kind::Number:
        proxy.Enabled = enable->number != 0;
        break;
      case ProxySettingValue::Kind::Bytes:
        // An empty byte value has no first byte; it reads as off.
        proxy.Enabled = !enable->bytes.empty() && enable->bytes.front() != 0;
        break;
      case ProxySettingValue::Kind::Other:
        break;
    }
  }
  return proxy;
}

}  // namespace zodi
