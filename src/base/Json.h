// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small JSON value for the inspection output: objects keep their keys in
// insertion order, texts are UTF-8 (only well-formed UTF-8 is written out),
// doubles print in the shortest form that reads back to the same value.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/AnsiString.h"

namespace zodi {

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() : v_(nullptr) {}  // null
  Json(std::nullptr_t) : v_(nullptr) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<std::int64_t>(i)) {}
  Json(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Json(std::int64_t i) : v_(i) {}
  Json(std::uint8_t i) : v_(static_cast<std::int64_t>(i)) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}  // UTF-8
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}

  static Json MakeObject() { return Json(Object{}); }
  static Json MakeArray() { return Json(Array{}); }
  // A code page 1252 text, converted to UTF-8.
  static Json Ansi(const AnsiString& s) { return Json(Cp1252ToUtf8(s)); }

  // For objects: appends (or replaces) a key. For arrays: Push appends.
  Json& Set(const std::string& key, Json value);
  Json& Push(Json value);
  const Json* Find(const std::string& key) const;
  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v_); }
  // The members of an object, nullptr for other values.
  const Object* AsObject() const { return std::get_if<Object>(&v_); }

  std::string Dump(int indent = -1) const;

 private:
  void DumpTo(std::string& out, int indent, int depth) const;
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> v_;
};

// Shortest round-trip text of a double (JSON has no NaN/Infinity: null).
std::string FormatShortestDouble(double d);

}  // namespace zodi
