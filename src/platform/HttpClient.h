// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTTP client of the course login: a form POST whose response body is read
// into memory, optionally through the user's proxy (with or without basic
// authentication), with cookies kept for the life of the client.
//
// Post blocks its caller but runs a local event loop while it waits, so the
// windows keep repainting; callers disable their controls for its length.
// Passwords given to the client are only ever handed to the network layer:
// they are never logged, shown or written anywhere.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ClientServerMessage.h"
#include "base/AnsiString.h"
#include "base/Errors.h"
#include "base/MemoryStream.h"

class QNetworkAccessManager;

namespace zodi {

class ProxySettingsSource;

// One field of a form, code page 1252 bytes.
struct FormField {
  AnsiString Name;
  AnsiString Value;
};
using FormFields = std::vector<FormField>;

// A failed request. The message never carries a password.
class EHttpError : public Exception {
 public:
  enum class Kind {
    HostNotFound,       // the server's host name cannot be resolved
    ConnectionRefused,  // nothing listens at the address
    Timeout,            // no answer within the client's time limit
    Proxy,              // the proxy refused, failed or asked for credentials
    Protocol,           // the server answered with an HTTP error status
    InvalidAddress,     // no http or https address
    Other,
  };
  EHttpError(Kind kind, const std::string& message) : Exception(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The form body: "name=value" pairs joined by "&", in the given order, with
// every byte other than letters, digits, '-', '.', '_' and '~' percent-encoded.
// A field whose value is empty is left out.
QByteArray EncodeFormFields(const FormFields& fields);

inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr const char* kHttpAccept = "text/html, */*";

class THttpClient {
 public:
  // Reads the proxy settings from the source once, here.
  explicit THttpClient(const ProxySettingsSource& proxySource);
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  QString ProxyHost;
  std::int32_t ProxyPort = 0;
  QString ProxyUser;
  QString ProxyPassword;
  bool ProxyBasicAuth = false;
  bool ProxyEnabled = false;

  TClientServerMessage ClientMessage;
  TClientServerMessage ServerMessage;

  // Posts the fields to the address as a form and writes the response body
  // into response. Raises EHttpError when the request fails.
  void Post(const AnsiString& address, const FormFields& fields, MemoryStream& response);

  // The longest wait for the server without any data moving (30 s).
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  std::unique_ptr<QNetworkAccessManager> http_;
  std::chrono::milliseconds timeout_{30000};
};

// The process-wide client, created on first use with the user's proxy
// settings and freed when the application object goes away.
THttpClient& GetHttpClient();

}  // namespace zodi
