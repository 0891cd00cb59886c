// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/ClientServerMessage.h"
#include "platform/HttpClient.h"
#include "base/MemoryStream.h"
#include "platform/testing/FakeProxySettings.h"
#include "support/TestHttpServer.h"

using zodi::EHttpError;
using zodi::FakeProxySettings;
using zodi::FormFields;
using zodi::MemoryStream;
using zodi::THttpClient;
using zodi::test::TestHttpServer;
using zodi::test::TinyProxy;

namespace {

// Tests the HTTP client against small local servers: form encoding, headers, cookies, kinds of
// failure, timeouts and proxies, then the message holder that the client carries. Most tests queue
// answers on a TestHttpServer, post through TryPost and inspect the requests that the server
// recorded. TryPost returns nothing on success, so EXPECT_FALSE on it means that the post worked.
QByteArray BodyOf(const MemoryStream& s) {
  return QByteArray(reinterpret_cast<const char*>(s.Data().data()), static_cast<qsizetype>(s.Size()));
}

// Posts and returns the kind of the failure, or nothing when it succeeded.
std::optional<EHttpError::Kind> TryPost(THttpClient& client, const std::string& url,
                                        MemoryStream* out = nullptr) {
  // Takes the body when the caller passes no stream of its own.
  MemoryStream response;
  try {
    // The form is fixed, so a server receives the body "user=x" from this helper.
    client.Post(url, {{"user", "x"}}, out ? *out : response);
  } catch (const EHttpError& e) {
    return e.kind();
  }
  return std::nullopt;
}

TEST(HttpFormEncoding, FieldsInOrderPercentEncodedAndEmptyOnesLeftOut) {
  // Encoding works on single bytes, so \xE9 becomes %E9. A space becomes %20 and not "+", while
  // "-", "_", "." and "~" stay. A field with an empty value is dropped along with its name, and
  // the body is empty when no field is left.
  const struct {
    FormFields fields;
    QByteArray body;
  } cases[] = {
      {{{"user", "jos\xE9 p\xE9rez"}, {"pass", "a&b=c+d"}, {"ing", "1"}, {"idcur", "C-7_x.y~"}},
       "user=jos%E9%20p%E9rez&pass=a%26b%3Dc%2Bd&ing=1&idcur=C-7_x.y~"},
      {{{"user", ""}, {"pass", "p"}, {"ing", "1"}}, "pass=p&ing=1"},
      {{{"user", "u"}, {"pass", ""}, {"ing", "1"}, {"idcur", ""}}, "user=u&ing=1"},
      {{{"user", ""}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zodi::EncodeFormFields(c.fields), c.body);
}

TEST(HttpClient, PostsTheFormAndReturnsTheBodyAsBytes) {
  TestHttpServer server;
  // The literal is split so that the "a" is not read as another digit of \xED. The length is given
  // because the text holds a zero byte, where it would otherwise end: M, a, r, \xED, a, \0, \r and
  // \n make 8.
  server.Answer(QByteArray("Mar\xED" "a\0\r\n", 8));
  THttpClient client{FakeProxySettings()};
  MemoryStream response;
  client.Post(server.Url(), {{"user", "ana"}, {"pass", "x y"}, {"ing", "1"}, {"idcur", "7"}}, response);

  ASSERT_EQ(server.requests.size(), 1u);
  const auto& r = server.requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/login.php");
  EXPECT_EQ(r.body, "user=ana&pass=x%20y&ing=1&idcur=7");
  EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(r.headers.value("accept"), "text/html, */*");
  EXPECT_EQ(BodyOf(response), QByteArray("Mar\xED" "a\0\r\n", 8));
}

TEST(HttpClient, KeepsCookiesBetweenRequests) {
  TestHttpServer server;
  server.Answer({200, "1", "Set-Cookie: sesion=abc123; Path=/\r\n", false});
  server.Answer("2");
  // One client serves both posts, because the cookies live in it.
  THttpClient client{FakeProxySettings()};
  EXPECT_FALSE(TryPost(client, server.Url()));
  EXPECT_FALSE(TryPost(client, server.Url()));
  ASSERT_EQ(server.requests.size(), 2u);
  EXPECT_FALSE(server.requests[0].headers.contains("cookie"));
  // Only name and value are sent back, without the Path attribute.
  EXPECT_EQ(server.requests[1].headers.value("cookie"), "sesion=abc123");
}

TEST(HttpClient, TellsTheFailuresApart) {
  TestHttpServer server;
  server.Answer({500, "error", {}, false});
  TestHttpServer redirecting;
  // Following this redirect would lead to port 1 and most likely a refused connection. The
  // expected Protocol kind shows that the client stops at the 302.
  redirecting.Answer({302, "", "Location: http://127.0.0.1:1/\r\n", false});
  const std::string refused = "http://127.0.0.1:" + std::to_string(zodi::test::FreePort()) + "/";
  // The .invalid domain is reserved and does not resolve, which gives the first case. An empty
  // address and a scheme other than HTTP are both refused as addresses.
  const struct {
    std::string url;
    EHttpError::Kind kind;
  } cases[] = {
      {"http://login.invalid/login.php", EHttpError::Kind::HostNotFound},
      {refused, EHttpError::Kind::ConnectionRefused},
      {server.Url(), EHttpError::Kind::Protocol},
      {redirecting.Url(), EHttpError::Kind::Protocol},
      {"", EHttpError::Kind::InvalidAddress},
      {"file:///etc/passwd", EHttpError::Kind::InvalidAddress},
  };
  // Shared by all cases, so a failure must not spoil the next post.
  THttpClient client{FakeProxySettings()};
  for (const auto& c : cases) EXPECT_EQ(TryPost(client, c.url), c.kind) << c.url;
}

TEST(HttpClient, AServerThatNeverAnswersEndsAsATimeout) {
  TestHttpServer server;
  // The last field makes the server take the request and stay silent.
  server.Answer({200, {}, {}, true});
  THttpClient client{FakeProxySettings()};
  client.SetTimeout(std::chrono::milliseconds(50));
  EXPECT_EQ(TryPost(client, server.Url()), EHttpError::Kind::Timeout);
}

TEST(HttpClient, ReadsTheProxySettingsOnce) {
  THttpClient client{FakeProxySettings().Set("ProxyServer", zodi::ProxySettingValue::Text("proxy.local:3128"))};
  EXPECT_TRUE(client.ProxyEnabled);
  // "proxy.local:3128" is split at the colon into host and port.
  EXPECT_EQ(client.ProxyHost, "proxy.local");
  EXPECT_EQ(client.ProxyPort, 3128);
  EXPECT_FALSE(client.ProxyBasicAuth);
  EXPECT_EQ(client.ClientMessage.Code, -1);
  EXPECT_EQ(client.ServerMessage.Code, -1);
}

TEST(HttpClient, ASwitchedOnProxyWithoutHostConnectsDirectly) {
  TestHttpServer server;
  server.Answer("Ana");
  THttpClient client{FakeProxySettings().Set("ProxyEnable", zodi::ProxySettingValue::Text("1"))};
  ASSERT_TRUE(client.ProxyEnabled);
  // With no proxy host the switch has no effect, and the request reaches the server directly.
  EXPECT_FALSE(TryPost(client, server.Url()));
  EXPECT_EQ(server.requests.size(), 1u);
}

// A client whose proxy is the given local port.
FakeProxySettings LocalProxy(quint16 port) {
  FakeProxySettings s;
  s.Set("ProxyServer", zodi::ProxySettingValue::Text("127.0.0.1:" + std::to_string(port)));
  return s;
}

TEST(HttpClientProxy, GoesThroughTheProxy) {
  TinyProxy proxy;
  // These tests need the tinyproxy program and are skipped where it is missing.
  if (TinyProxy::Executable().isEmpty()) GTEST_SKIP() << "tinyproxy is not installed";
  ASSERT_TRUE(proxy.Start());
  TestHttpServer server;
  server.Answer("Ana");
  THttpClient client{LocalProxy(proxy.Port())};
  MemoryStream response;
  EXPECT_FALSE(TryPost(client, server.Url(), &response));
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].body, "user=x");
  // The Via header proves the route; a direct connection would satisfy the other checks too.
  EXPECT_TRUE(server.requests[0].headers.value("via").contains("tinyproxy"));
  EXPECT_EQ(BodyOf(response), "Ana");
}

TEST(HttpClientProxy, BasicAuthenticationWithTheGivenCredentials) {
  TinyProxy proxy;
  if (TinyProxy::Executable().isEmpty()) GTEST_SKIP() << "tinyproxy is not installed";
  ASSERT_TRUE(proxy.Start("alumno", "s3creto"));
  TestHttpServer server;
  // One answer is enough, since only one of the four attempts gets past the proxy.
  server.Answer("Ana");
  THttpClient client{LocalProxy(proxy.Port())};

  const struct {
    bool basicAuth;
    const char* password;
    bool passes;
  } attempts[] = {
      {false, "s3creto", false},  // credentials only go out with basic authentication on
      {true, "otra", false},
      {true, "s3creto", true},    // right after a wrong one: nothing stale is kept
      {true, "otra", false},      // and a right one is not remembered either
  };
  for (const auto& a : attempts) {
    // Set anew before each post on the same client, which has to use the current values and not
    // those of an earlier attempt.
    client.ProxyUser = "alumno";
    client.ProxyPassword = a.password;
    client.ProxyBasicAuth = a.basicAuth;
    const auto failure = TryPost(client, server.Url());
    if (a.passes) {
      EXPECT_FALSE(failure) << a.password;
    } else {
      // tinyproxy answers 407 without credentials and 401 with wrong ones.
      EXPECT_TRUE(failure) << a.password << " " << a.basicAuth;
    }
  }
  // The refused attempts ended at the proxy, so the server saw only the one with the right
  // password.
  EXPECT_EQ(server.requests.size(), 1u);
}

// A message holder that owns what it carries.
struct Counted : zodi::TMessageObject {
  explicit Counted(int& n) : alive(n) { ++alive; }
  // Overrides a virtual destructor, so deleting through the base pointer also lowers the count.
  ~Counted() override { --alive; }
  int& alive;
};

TEST(ClientServerMessage, ClearEmptiesEverythingAndFreesTheObjects) {
  // Declared outside the block so that it outlives the message, whose objects hold a reference to
  // it.
  int alive = 0;
  {
    zodi::TClientServerMessage m;
    EXPECT_TRUE(m.Empty());
    m.Code = 4;
    m.SetValue("Nombre", "Ana");
    m.SetValue("NOMBRE", "Eva");  // same name, other case: replaced in place
    m.SetValue("Curso", "7");
    m.Objects.push_back(std::make_unique<Counted>(alive));
    m.Attachments.push_back(std::make_unique<Counted>(alive));
    EXPECT_EQ(m.Value("nombre"), "Eva");
    // Replacing "Nombre" kept its place at index 0, so "Curso" is at index 1.
    EXPECT_EQ(m.ValueLine(1), "Curso=7");
    EXPECT_EQ(alive, 2);

    m.Clear();
    EXPECT_TRUE(m.Empty());
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(m.Value("Nombre"));

    // Added after Clear and left there, so that the message's destructor has something to free.
    m.Objects.push_back(std::make_unique<Counted>(alive));
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
