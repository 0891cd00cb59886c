// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the HTTP tests: a small HTTP server on 127.0.0.1 that records the
// requests it receives and answers with what the test asks for, and a real
// tinyproxy started on a free port with a configuration of its own.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <deque>
#include <map>
#include <vector>

namespace zodi::test {

class TestHttpServer {
 public:
  struct Request {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
  };
  struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders;  // complete "Name: value\r\n" lines
    bool silent = false;      // read the request and never answer
  };

  TestHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
  }

  quint16 Port() const { return server_.serverPort(); }
  std::string Url(const char* path = "/login.php") const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
  }
  // Answers are used in order; the last one is repeated.
  void Answer(Reply reply) { replies_.push_back(std::move(reply)); }
  void Answer(const QByteArray& body) { Answer(Reply{200, body, {}, false}); }

  std::vector<Request> requests;

 private:
  void Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(&server_);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffers_.erase(socket);
    requests.push_back(request);

    Reply reply = replies_.empty() ? Reply{} : replies_.front();
    if (replies_.size() > 1) replies_.pop_front();
    if (reply.silent) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    out += "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += reply.extraHeaders + "Connection: close\r\n\r\n" + reply.body;
    socket->write(out);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  std::deque<Reply> replies_;
  std::map<QTcpSocket*, QByteArray> buffers_;
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
inline quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// tinyproxy in the foreground, listening on 127.0.0.1, optionally asking for
// basic authentication. Stopped when the object goes away.
class TinyProxy {
 public:
  static QString Executable() {
    QString exe = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (exe.isEmpty())
      exe = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"),
                                           {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin")});
    return exe;
  }

  // False when tinyproxy is missing or does not come up.
  bool Start(const QByteArray& user = {}, const QByteArray& password = {}) {
    const QString exe = Executable();
    if (exe.isEmpty() || !dir_.isValid()) return false;
    port_ = FreePort();
    QByteArray conf = "Port " + QByteArray::number(port_) +
                      "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                      "LogLevel Critical\nLogFile \"" + dir_.filePath("tinyproxy.log").toUtf8() + "\"\n";
    if (!user.isEmpty()) conf += "BasicAuth " + user + " " + password + "\n";
    QFile file(dir_.filePath(QStringLiteral("tinyproxy.conf")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(conf);
    file.close();
    process_.start(exe, {QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()});
    if (!process_.waitForStarted(5000)) return false;
    // Wait until it accepts connections (or gives up).
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && process_.state() == QProcess::Running) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      if (probe.waitForConnected(200)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  quint16 Port() const { return port_; }

  ~TinyProxy() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) process_.kill();
      process_.waitForFinished(1000);
    }
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

}  // namespace zodi::test
