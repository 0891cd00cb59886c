// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/testing/FakeProxySettings.h"
#include "support/TempDir.h"

using zodi::FakeProxySettings;
using zodi::ProxySettings;
using zodi::ProxySettingValue;
using zodi::ReadSystemProxy;

namespace {

struct ProxyCase {
  const char* name;
  std::optional<ProxySettingValue> server;
  std::optional<ProxySettingValue> enable;
  std::string host;
  int port;
  bool enabled;
};

class ReadSystemProxyTest : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ReadSystemProxyTest, ReadsHostPortAndSwitch) {
  const ProxyCase& c = GetParam();
  FakeProxySettings source;
  if (c.server) source.Set("ProxyServer", *c.server);
  if (c.enable) source.Set("ProxyEnable", *c.enable);
  const ProxySettings p = ReadSystemProxy(source);
  EXPECT_EQ(p.Host, c.host);
  EXPECT_EQ(p.Port, c.port);
  EXPECT_EQ(p.Enabled, c.enabled);
}

using V = ProxySettingValue;
INSTANTIATE_TEST_SUITE_P(
    Values, ReadSystemProxyTest,
    ::testing::Values(
        ProxyCase{"NothingSet", {}, {}, "", 0, false},
        ProxyCase{"HostAndPort", V::Text("proxy.example:3128"), {}, "proxy.example", 3128, true},
        ProxyCase{"HostWithoutColonGetsPort80", V::Text("proxy.example"), {}, "proxy.example", 80, true},
        ProxyCase{"PortThatIsNoNumberGets80", V::Text("proxy.example:http"), {}, "proxy.example", 80, true},
        ProxyCase{"EmptyPortGets80", V::Text("proxy.example:"), {}, "proxy.example", 80, true},
        ProxyCase{"SplitsAtTheFirstColon", V::Text("a:1:2"), {}, "a", 80, true},
        ProxyCase{"EmptyServerLeavesItOff", V::Text(""), {}, "", 0, false},
        ProxyCase{"DisabledInAnyCase", V::Text("p:8080"), V::Text("DisAbled"), "p", 8080, false},
        ProxyCase{"ZeroText", V::Text("p:8080"), V::Text("0"), "p", 8080, false},
        ProxyCase{"NoText", V::Text("p:8080"), V::Text("no"), "p", 8080, false},
        ProxyCase{"YesText", V::Text("p:8080"), V::Text("Yes"), "p", 8080, true},
        ProxyCase{"UnknownWordLeavesItOn", V::Text("p:8080"), V::Text("maybe"), "p", 8080, true},
        ProxyCase{"TextSwitchesOnWithoutServer", {}, V::Text("whatever"), "", 0, true},
        ProxyCase{"WordsAreLookedUpAsAPhrase", V::Text("p:1"), V::Text("none disabled"), "p", 1, false},
        ProxyCase{"NumberZero", V::Text("p:8080"), V::Number(0), "p", 8080, false},
        ProxyCase{"NumberNonZero", {}, V::Number(7), "", 0, true},
        ProxyCase{"BytesFirstByteZero", V::Text("p:8080"), V::Raw({0, 1}), "p", 8080, false},
        ProxyCase{"BytesFirstByteSet", {}, V::Raw({2}), "", 0, true},
        ProxyCase{"OtherKindChangesNothing", V::Text("p:8080"), V::OtherKind(), "p", 8080, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The real source: the user's settings file first, then the environment.
class SystemProxySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    const char* names[] = {"http_proxy", "HTTP_PROXY"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
      else unsetenv(names[i]);
    }
  }
  std::string WriteIni(const std::string& text) {
    const std::string path = dir_.File("zodidavudozi.ini");
    std::ofstream(path) << text;
    return path;
  }

  zodi::test::TempDir dir_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(SystemProxySettingsTest, SettingsFileComesBeforeTheEnvironment) {
  setenv("http_proxy", "http://env.example:9999/", 1);
  const zodi::SystemProxySettings source(
      WriteIni("[Internet Settings]\nProxyServer=ini.example:3128\nProxyEnable=1\n"));
  const ProxySettings p = ReadSystemProxy(source);
  EXPECT_EQ(p.Host, "ini.example");
  EXPECT_EQ(p.Port, 3128);
  EXPECT_TRUE(p.Enabled);
}

TEST_F(SystemProxySettingsTest, EnvironmentGivesTheServerAndTheFileCanSwitchItOff) {
  setenv("HTTP_PROXY", "http://user:secret@env.example:8080/", 1);
  const std::string path = WriteIni("[Internet Settings]\nProxyEnable=false\n");
  const zodi::SystemProxySettings source(path);
  const ProxySettings p = ReadSystemProxy(source);
  EXPECT_EQ(p.Host, "env.example");
  EXPECT_EQ(p.Port, 8080);
  EXPECT_FALSE(p.Enabled);

  setenv("http_proxy", "lower.example:3128", 1);
  EXPECT_EQ(ReadSystemProxy(zodi::SystemProxySettings(WriteIni(""))).Host, "lower.example");
}

TEST_F(SystemProxySettingsTest, NoFileAndNoEnvironmentMeansNoProxy) {
  const zodi::SystemProxySettings source(dir_.File("missing.ini"));
  EXPECT_FALSE(ReadSystemProxy(source).Enabled);
}

TEST(ProxyServerFromEnvironmentValue, KeepsHostAndPortOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://proxy.example:3128/", "proxy.example:3128"},
      {"http://user:secret@proxy.example:3128", "proxy.example:3128"},
      {"proxy.example:8080", "proxy.example:8080"},
      {"proxy.example", "proxy.example"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(zodi::ProxyServerFromEnvironmentValue(in), out) << in;
}

}  // namespace
