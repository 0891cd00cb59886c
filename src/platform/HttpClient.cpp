// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "qtglue/QtAnsi.h"
#include "platform/Proxy.h"

namespace zodi {

namespace {

// No answer the login needs comes anywhere near this; a larger body is cut off
// and the request fails rather than filling the memory.
constexpr qint64 kMaxResponseBytes = 16 * 1024 * 1024;

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void AppendEncoded(QByteArray& out, const AnsiString& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if (Unreserved(c)) {
      out.append(static_cast<char>(c));
    } else {
      out.append('%');
      out.append(kHex[c >> 4]);
      out.append(kHex[c & 0x0F]);
    }
  }
}

// The messages name the host at most: an address may carry credentials.
EHttpError ErrorOf(QNetworkReply::NetworkError error, const QUrl& url, int status, bool timedOut) {
  using K = EHttpError::Kind;
  const std::string host = url.host().toStdString();
  if (timedOut)
    return {K::Timeout, "El servidor " + host + " no ha respondido a tiempo."};
  switch (error) {
    case QNetworkReply::HostNotFoundError:
      return {K::HostNotFound, "No se encuentra el servidor " + host + "."};
    case QNetworkReply::ConnectionRefusedError:
      return {K::ConnectionRefused, "El servidor " + host + " ha rechazado la conexión."};
    case QNetworkReply::TimeoutError:
      return {K::Timeout, "El servidor " + host + " no ha respondido a tiempo."};
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
      return {K::Proxy, "Error del proxy al conectar con " + host + "."};
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return {K::Proxy, "El proxy requiere autenticación o ha rechazado el usuario indicado."};
    default:
      break;
  }
  if (status == 407)
    return {K::Proxy, "El proxy requiere autenticación o ha rechazado el usuario indicado."};
  if (status >= 300)
    return {K::Protocol, "El servidor " + host + " ha respondido con el error HTTP " +
                             std::to_string(status) + "."};
  return {K::Other, "Error de comunicación con el servidor " + host + "."};
}

}  // namespace

QByteArray EncodeFormFields(const FormFields& fields) {
  QByteArray body;
  for (const FormField& f : fields) {
    if (f.Value.empty()) continue;
    if (!body.isEmpty()) body.append('&');
    AppendEncoded(body, f.Name);
    body.append('=');
    AppendEncoded(body, f.Value);
  }
  return body;
}

THttpClient::THttpClient(const ProxySettingsSource& proxySource)
    : http_(std::make_unique<QNetworkAccessManager>()) {
  const ProxySettings proxy = ReadSystemProxy(proxySource);
  ProxyHost = QString::fromStdString(proxy.Host);
  ProxyPort = proxy.Port;
  ProxyEnabled = proxy.Enabled;
  // Cookies are kept in memory for the life of the client.
  http_->setCookieJar(new QNetworkCookieJar(http_.get()));
}

THttpClient::~THttpClient() = default;

void THttpClient::Post(const AnsiString& address, const FormFields& fields, MemoryStream& response) {
  const QUrl url(AnsiToQ(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
    throw EHttpError(EHttpError::Kind::InvalidAddress, "La dirección del servidor no es válida.");

  QNetworkAccessManager& http = *http_;
  // Every request uses exactly the credentials it is given now: nothing of an
  // earlier request (proxy credentials, open connections) is reused.
  http.clearAccessCache();
  // A switched-on proxy without a host name means a direct connection.
  if (ProxyEnabled && !ProxyHost.isEmpty()) {
    if (ProxyPort < 0 || ProxyPort > 65535)
      throw EHttpError(EHttpError::Kind::Proxy, "El puerto del proxy no es válido.");
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, ProxyHost, static_cast<quint16>(ProxyPort));
    if (ProxyBasicAuth) {
      proxy.setUser(ProxyUser);
      proxy.setPassword(ProxyPassword);
    }
    http.setProxy(proxy);
  } else {
    http.setProxy(QNetworkProxy::NoProxy);
  }

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kHttpUserAgent));
  request.setRawHeader("Accept", kHttpAccept);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  QNetworkReply* reply = http.post(request, EncodeFormFields(fields));
  bool timedOut = false;
  bool tooLarge = false;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
    timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
    if (received > kMaxResponseBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  deadline.start(timeout_);
  if (!reply->isFinished()) loop.exec();
  deadline.stop();

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  const QByteArray body = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
  QObject::disconnect(reply, nullptr, nullptr, nullptr);
  reply->deleteLater();

  if (tooLarge)
    throw EHttpError(EHttpError::Kind::Other, "La respuesta del servidor es demasiado grande.");
  if (timedOut || error != QNetworkReply::NoError || status < 200 || status >= 300)
    throw ErrorOf(error, url, status, timedOut);
  response.Write(body.constData(), static_cast<std::size_t>(body.size()));
}

namespace {
THttpClient* g_client = nullptr;
void FreeHttpClient() {
  delete g_client;
  g_client = nullptr;
}
}  // namespace

THttpClient& GetHttpClient() {
  if (!g_client) {
    g_client = new THttpClient(SystemProxySettings());
    qAddPostRoutine(FreeHttpClient);
  }
  return *g_client;
}

}  // namespace zodi
