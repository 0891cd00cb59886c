// SPDX-License-Identifier: GPL-3.0-or-later
#include "DescriptionNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

#include "base/TimeUtils.h"

namespace zodi::builder {

namespace {

std::set<QString>& FilesReadSet() {
  static std::set<QString> files;
  return files;
}

std::string Join(const std::string& path, const char* key) {
  return path.empty() ? std::string(key) : path + "." + key;
}

}  // namespace

Node::Node(QJsonValue value, std::string path, std::string file)
    : value_(std::move(value)),
      path_(std::move(path)),
      file_(std::move(file)),
      used_(std::make_shared<std::set<QString>>()) {}

std::string OneOf(const std::vector<std::string>& choices) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += i + 1 == choices.size() ? " o " : ", ";
    out += choices[i];
  }
  return out;
}

void Node::Fail(const std::string& what) const {
  std::string where = QFileInfo(QString::fromStdString(file_)).fileName().toStdString();
  if (!path_.empty()) where += ": campo \"" + path_ + "\"";
  throw DescriptionError(where + ": " + what);
}

void Node::RequireObject() const {
  if (!IsObject()) Fail("se esperaba un objeto");
}

bool Node::HasNull(const char* key) const {
  RequireObject();
  used_->insert(QString::fromUtf8(key));
  return value_.toObject().value(QString::fromUtf8(key)).isNull();
}

bool Node::Has(const char* key) const {
  RequireObject();
  used_->insert(QString::fromUtf8(key));
  const QJsonValue v = value_.toObject().value(QString::fromUtf8(key));
  return !v.isUndefined() && !v.isNull();
}

Node Node::Get(const char* key) const {
  RequireObject();
  used_->insert(QString::fromUtf8(key));
  return Node(value_.toObject().value(QString::fromUtf8(key)), Join(path_, key), file_);
}

Node Node::Require(const char* key) const {
  Node n = Get(key);
  if (n.IsNull()) Node(value_, Join(path_, key), file_).Fail("falta este campo obligatorio");
  return n;
}

void Node::CheckKeys() const {
  RequireObject();
  const QJsonObject o = value_.toObject();
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key().startsWith(QLatin1Char('_')) || used_->count(it.key())) continue;
    Node(it.value(), Join(path_, it.key().toUtf8().constData()), file_)
        .Fail("campo desconocido en este lugar");
  }
}

int Node::Size() const {
  if (!IsArray()) Fail("se esperaba una lista");
  return static_cast<int>(value_.toArray().size());
}

Node Node::At(int index) const {
  return Node(value_.toArray().at(index), path_ + "[" + std::to_string(index) + "]", file_);
}

std::int64_t Node::AsInteger(std::int64_t min, std::int64_t max) const {
  const std::string range = " entre " + std::to_string(min) + " y " + std::to_string(max);
  if (!IsNumber()) Fail("se esperaba un número entero" + range);
  const double d = value_.toDouble();
  if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(min) || d > static_cast<double>(max))
    Fail("se esperaba un número entero" + range);
  return static_cast<std::int64_t>(d);
}

double Node::AsDouble() const {
  if (!IsNumber()) Fail("se esperaba un número");
  return value_.toDouble();
}

bool Node::AsBool() const {
  if (!value_.isBool()) Fail("se esperaba true o false");
  return value_.toBool();
}

std::uint8_t Node::AsFlag() const {
  if (value_.isBool()) return value_.toBool() ? 1 : 0;
  if (!IsNumber()) Fail("se esperaba true, false o un número entre 0 y 255");
  return AsByte();
}

QString Node::AsQString() const {
  if (!IsString()) Fail("se esperaba un texto");
  return value_.toString();
}

AnsiString Node::AsText() const {
  const std::string utf8 = AsQString().toStdString();
  AnsiString ansi = Utf8ToCp1252(utf8);
  if (Cp1252ToUtf8(ansi) != utf8)
    Fail("el texto tiene caracteres que no existen en la página de códigos 1252");
  return ansi;
}

std::int32_t Node::AsColor() const {
  if (IsNumber()) return static_cast<std::int32_t>(AsInteger(INT32_MIN, 0xFFFFFFFFll));
  static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
  const auto m = hex.match(IsString() ? value_.toString() : QString());
  if (!m.hasMatch()) Fail("se esperaba un color: un número o un texto \"#RRGGBB\"");
  const std::uint32_t rgb = m.captured(1).toUInt(nullptr, 16);
  // Windows colours keep red in the low byte.
  return static_cast<std::int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

double Node::AsTime() const {
  if (IsNumber()) return AsDouble();
  static const QRegularExpression re(QStringLiteral("^(\\d+):([0-5]\\d):([0-5]\\d)(?:\\.(\\d{1,3}))?$"));
  const auto m = re.match(IsString() ? value_.toString() : QString());
  if (!m.hasMatch()) Fail("se esperaba un tiempo: un número de días o un texto \"hh:mm:ss\" o \"hh:mm:ss.zzz\"");
  QString msText = m.captured(4);
  while (!msText.isEmpty() && msText.size() < 3) msText += QLatin1Char('0');
  const std::int64_t ms = m.captured(1).toLongLong() * 3600000 + m.captured(2).toLongLong() * 60000 +
                          m.captured(3).toLongLong() * 1000 + (msText.isEmpty() ? 0 : msText.toLongLong());
  return MillisecondsToTime(ms);
}

QString Node::AsFilePath() const {
  const QString name = AsQString();
  if (name.isEmpty()) Fail("se esperaba el nombre de un archivo");
  const QDir base = QFileInfo(QString::fromStdString(file_)).absoluteDir();
  const QString path = QDir::cleanPath(base.absoluteFilePath(name));
  if (!QFileInfo(path).isFile()) Fail("no existe el archivo \"" + path.toStdString() + "\"");
  FilesReadSet().insert(path);
  return path;
}

Bytes Node::AsFileBytes() const {
  const QString path = AsFilePath();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Fail("no se puede leer el archivo \"" + path.toStdString() + "\"");
  const QByteArray data = f.readAll();
  return Bytes(data.begin(), data.end());
}

std::int32_t Node::Int32(const char* key, std::int32_t fallback) const {
  return Has(key) ? Get(key).AsInt32() : fallback;
}
std::uint8_t Node::Byte(const char* key, std::uint8_t fallback) const {
  return Has(key) ? Get(key).AsByte() : fallback;
}
std::uint8_t Node::Flag(const char* key, std::uint8_t fallback) const {
  return Has(key) ? Get(key).AsFlag() : fallback;
}
bool Node::Bool(const char* key, bool fallback) const { return Has(key) ? Get(key).AsBool() : fallback; }
double Node::Double(const char* key, double fallback) const {
  return Has(key) ? Get(key).AsDouble() : fallback;
}
AnsiString Node::Text(const char* key, const AnsiString& fallback) const {
  return Has(key) ? Get(key).AsText() : fallback;
}
std::int32_t Node::Color(const char* key, std::int32_t fallback) const {
  return Has(key) ? Get(key).AsColor() : fallback;
}
double Node::Time(const char* key, double fallback) const { return Has(key) ? Get(key).AsTime() : fallback; }

const std::set<QString>& FilesRead() { return FilesReadSet(); }
void ClearFilesRead() { FilesReadSet().clear(); }

Node LoadDescriptionFile(const QString& path, const std::string& pathPrefix) {
  FilesReadSet().insert(QFileInfo(path).absoluteFilePath());
  const std::string shown = path.toStdString();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DescriptionError(shown + ": no se puede leer la descripción");
  const QByteArray data = f.readAll();
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
  if (err.error != QJsonParseError::NoError) {
    // Line and column of the offset, for the person editing the file.
    int line = 1, column = 1;
    for (int i = 0; i < err.offset && i < data.size(); ++i) {
      if (data[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw DescriptionError(shown + ": JSON no válido en la línea " + std::to_string(line) + ", columna " +
                           std::to_string(column) + ": " + err.errorString().toStdString());
  }
  QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
  return Node(root, pathPrefix, QFileInfo(path).absoluteFilePath().toStdString());
}

}  // namespace zodi::builder
