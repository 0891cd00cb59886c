// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's proxy settings. The two values "ProxyServer" and "ProxyEnable"
// come from a settings source: the real one reads the section
// [Internet Settings] of the user's zodidavudozi.ini and, when that file has no
// "ProxyServer", takes host and port from the http_proxy / HTTP_PROXY
// environment value. ReadSystemProxy turns the two values into the proxy
// host, port and switch the HTTP client uses.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zodi {

// One stored value. Settings files only hold text; the other kinds are the
// ones a typed settings store can hold, and each has its own reading rule.
struct ProxySettingValue {
  enum class Kind { Text, Number, Bytes, Other };
  Kind kind = Kind::Text;
  std::string text;               // Kind::Text
  std::uint32_t number = 0;       // Kind::Number
  std::vector<std::uint8_t> bytes;  // Kind::Bytes

  static ProxySettingValue Text(std::string t) { return {Kind::Text, std::move(t), 0, {}}; }
  static ProxySettingValue Number(std::uint32_t n) { return {Kind::Number, {}, n, {}}; }
  static ProxySettingValue Raw(std::vector<std::uint8_t> b) { return {Kind::Bytes, {}, 0, std::move(b)}; }
  static ProxySettingValue OtherKind() { return {Kind::Other, {}, 0, {}}; }
};

inline constexpr const char* kProxyServerValue = "ProxyServer";
inline constexpr const char* kProxyEnableValue = "ProxyEnable";
inline constexpr const char* kInternetSettingsSection = "Internet Settings";

class ProxySettingsSource {
 public:
  virtual ~ProxySettingsSource() = default;
  // nullopt when the value does not exist.
  virtual std::optional<ProxySettingValue> Value(const std::string& name) const = 0;
};

// The real source: the user's settings file, then the environment.
class SystemProxySettings : public ProxySettingsSource {
 public:
  // An empty path means zodidavudozi.ini in UserSettingsFolder().
  explicit SystemProxySettings(std::string settingsFile = {});
  std::optional<ProxySettingValue> Value(const std::string& name) const override;

 private:
  std::string settingsFile_;
};

struct ProxySettings {
  std::string Host;
  std::int32_t Port = 0;
  bool Enabled = false;
};

ProxySettings ReadSystemProxy(const ProxySettingsSource& source);

// "host:port" from an environment proxy address such as
// "http://user:secret@proxy.example:3128/": the scheme, the credentials and
// any path are dropped. Empty when the address has no host.
std::string ProxyServerFromEnvironmentValue(const std::string& address);

}  // namespace zodi
