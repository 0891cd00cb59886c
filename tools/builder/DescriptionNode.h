// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a course description: a JSON value together with where it lies in
// the description ("Tree[0].Lesson.Scenes[2].Interactivity.Box"), so that
// every complaint names the field and says what was expected. Messages are
// Spanish, UTF-8.
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AnsiString.h"
#include "base/MemoryStream.h"

namespace zodi::builder {

// A description that cannot be built. The message names the file and the
// field.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value of a description file. Copies share the record of the keys
// that were read, so that CheckKeys can refuse the unknown ones (keys that
// start with "_" are comments).
class Node {
 public:
  // `file` is the description file (for messages and relative paths).
  Node(QJsonValue value, std::string path, std::string file);

  const std::string& Path() const { return path_; }
  const std::string& File() const { return file_; }
  const QJsonValue& Value() const { return value_; }
  bool IsNull() const { return value_.isNull() || value_.isUndefined(); }
  bool IsObject() const { return value_.isObject(); }
  bool IsArray() const { return value_.isArray(); }
  bool IsString() const { return value_.isString(); }
  bool IsNumber() const { return value_.isDouble(); }

  [[noreturn]] void Fail(const std::string& what) const;

  // Objects. Has and Get mark the key as known.
  void RequireObject() const;
  bool Has(const char* key) const;
  // Whether the key is there with the value null.
  bool HasNull(const char* key) const;
  Node Get(const char* key) const;       // null node when absent
  Node Require(const char* key) const;   // fails when absent
  // Fails on a key that was never asked for.
  void CheckKeys() const;

  // Arrays.
  int Size() const;  // fails unless an array
  Node At(int index) const;

  // Scalars of this node.
  std::int64_t AsInteger(std::int64_t min, std::int64_t max) const;
  std::int32_t AsInt32() const { return static_cast<std::int32_t>(AsInteger(INT32_MIN, INT32_MAX)); }
  std::uint8_t AsByte() const { return static_cast<std::uint8_t>(AsInteger(0, 255)); }
  double AsDouble() const;
  bool AsBool() const;
  // A byte flag: true/false or a number 0..255.
  std::uint8_t AsFlag() const;
  QString AsQString() const;
  // A text converted to code page 1252; a character that code page lacks is
  // an error.
  AnsiString AsText() const;
  // A Windows colour: a number, or "#RRGGBB".
  std::int32_t AsColor() const;
  // A date-time value: a number of days, or "hh:mm:ss" / "hh:mm:ss.zzz".
  double AsTime() const;
  // The path of a file named relative to the description's folder; the file
  // must exist.
  QString AsFilePath() const;
  Bytes AsFileBytes() const;

  // Shorthands for optional fields of an object.
  std::int32_t Int32(const char* key, std::int32_t fallback) const;
  std::uint8_t Byte(const char* key, std::uint8_t fallback) const;
  std::uint8_t Flag(const char* key, std::uint8_t fallback) const;
  bool Bool(const char* key, bool fallback) const;
  double Double(const char* key, double fallback) const;
  AnsiString Text(const char* key, const AnsiString& fallback = {}) const;
  std::int32_t Color(const char* key, std::int32_t fallback) const;
  double Time(const char* key, double fallback) const;

 private:
  QJsonValue value_;
  std::string path_;
  std::string file_;
  std::shared_ptr<std::set<QString>> used_;
};

// "A, B o C": the choices of an "expected one of" message.
std::string OneOf(const std::vector<std::string>& choices);

// Every file that descriptions named since the last ClearFilesRead (absolute
// paths): the builder refuses to replace a folder that holds one of them.
const std::set<QString>& FilesRead();
void ClearFilesRead();

// Reads and parses a description file; fails with the parser's position.
Node LoadDescriptionFile(const QString& path, const std::string& pathPrefix = {});

}  // namespace zodi::builder
