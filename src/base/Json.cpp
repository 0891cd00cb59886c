// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Utf8.h"

namespace zodi {

Json& Json::Set(const std::string& key, Json value) {
  if (!std::holds_alternative<Object>(v_)) v_ = Object{};
  auto& o = std::get<Object>(v_);
  for (auto& kv : o)
    if (kv.first == key) {
      kv.second = std::move(value);
      return kv.second;
    }
  o.emplace_back(key, std::move(value));
  return o.back().second;
}

Json& Json::Push(Json value) {
  if (!std::holds_alternative<Array>(v_)) v_ = Array{};
  auto& a = std::get<Array>(v_);
  a.push_back(std::move(value));
  return a.back();
}

const Json* Json::Find(const std::string& key) const {
  if (auto* o = std::get_if<Object>(&v_))
    for (auto& kv : *o)
      if (kv.first == key) return &kv.second;
  return nullptr;
}

std::string FormatShortestDouble(double d) {
  if (!std::isfinite(d)) return "null";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, r.ptr);
  return s;
}

namespace {
// A text as a JSON string. Only well-formed UTF-8 goes out: a byte that
// starts no well-formed sequence is written as U+FFFD, never as itself.
void Escape(std::string& out, const std::string& s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      char32_t cp = 0;
      const std::size_t n = Utf8SequenceAt(s, i, cp);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(s, i, n);
        i += n;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          out += b;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void NewLine(std::string& out, int indent, int depth) {
  if (indent < 0) return;
  out += '\n';
  out.append(static_cast<size_t>(indent * depth), ' ');
}
}  // namespace

void Json::DumpTo(std::string& out, int indent, int depth) const {
  if (std::holds_alternative<std::nullptr_t>(v_)) {
    out += "null";
  } else if (auto* b = std::get_if<bool>(&v_)) {
    out += *b ? "true" : "false";
  } else if (auto* i = std::get_if<std::int64_t>(&v_)) {
    out += std::to_string(*i);
  } else if (auto* d = std::get_if<double>(&v_)) {
    out += FormatShortestDouble(*d);
  } else if (auto* s = std::get_if<std::string>(&v_)) {
    Escape(out, *s);
  } else if (auto* a = std::get_if<Array>(&v_)) {
    out += '[';
    for (size_t k = 0; k < a->size(); ++k) {
      if (k) out += ',';
      NewLine(out, indent, depth + 1);
      (*a)[k].DumpTo(out, indent, depth + 1);
    }
    if (!a->empty()) NewLine(out, indent, depth);
    out += ']';
  } else if (auto* o = std::get_if<Object>(&v_)) {
    out += '{';
    for (size_t k = 0; k < o->size(); ++k) {
      if (k) out += ',';
      NewLine(out, indent, depth + 1);
      Escape(out, (*o)[k].first);
      out += indent < 0 ? ":" : ": ";
      (*o)[k].second.DumpTo(out, indent, depth + 1);
    }
    if (!o->empty()) NewLine(out, indent, depth);
    out += '}';
  }
}

std::string Json::Dump(int indent) const {
  std::string out;
  DumpTo(out, indent, 0);
  return out;
}

}  // namespace zodi
