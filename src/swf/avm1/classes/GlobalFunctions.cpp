// SPDX-License-Identifier: GPL-3.0-or-later
// The global functions: number parsing and tests, escape, intervals, getTimer and trace.
#include "swf/avm1/classes/GlobalFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/Utf8.h"
#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// A missing argument is NaN to the number tests in every version, and
// the parsers of nothing give undefined.
double NumberArg(Vm& vm, Args a, int n) { return n > 0 ? vm.ToNumber(a[0]) : Nan(); }
// A radix given is 2 to 36 or the result is NaN (0, NaN and undefined too).
Value GlobalParseInt(Vm& vm, const Value&, Args a, int n, Object*) {
  if (n == 0) return {};
  int radix = 0;
  if (n > 1) {
    const double r = vm.ToNumber(a[1]);
    radix = std::isfinite(r) ? ClampToInt(std::trunc(r), 0, 37) : 0;
    if (radix < 2 || radix > 36) return Value(Nan());
  }
  return Value(ParseInt(vm.ToString(a[0]), radix));
}
Value GlobalParseFloat(Vm& vm, const Value&, Args a, int n, Object*) {
  if (n == 0) return {};
  return Value(ParseFloat(vm.ToString(a[0])));
}
Value GlobalIsNaN(Vm& vm, const Value&, Args a, int n, Object*) { return Value(std::isnan(NumberArg(vm, a, n))); }
Value GlobalIsFinite(Vm& vm, const Value&, Args a, int n, Object*) { return Value(std::isfinite(NumberArg(vm, a, n))); }
Value GlobalEscape(Vm& vm, const Value&, Args a, int n, Object*) {
  const std::string s = vm.ToString(Arg(a, n, 0));
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return vm.Str(out);
}
// unescape: %XX is a byte, %uXXXX a character, '+' a space; a '%'
// without its digits is dropped with what follows it of the sequence.
Value GlobalUnescape(Vm& vm, const Value&, Args a, int n, Object*) {
  const std::string s = vm.ToString(Arg(a, n, 0));
  const auto hex = [&s](std::size_t at, std::size_t count) {
    if (at + count > s.size()) return -1;
    int v = 0;
    for (std::size_t k = at; k < at + count; ++k) {
      const auto c = static_cast<unsigned char>(s[k]);
      if (!std::isxdigit(c)) return -1;
      v = v * 16 + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return v;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] != '%') {
      out += s[i];
    } else if (i + 1 < s.size() && (s[i + 1] == 'u' || s[i + 1] == 'U') && hex(i + 2, 4) >= 0) {
      const int cp = hex(i + 2, 4);
      if (vm.Version() >= 6)
        AppendUtf8(out, static_cast<char32_t>(cp));
      else
        out += static_cast<char>(cp & 0xFF);
      i += 5;
    } else if (hex(i + 1, 2) >= 0) {
      out += static_cast<char>(hex(i + 1, 2));
      i += 2;
    } else {
      i = std::min(i + 2, s.size() - 1);
    }
  }
  return vm.Str(out);
}
// setInterval(function, ms, args...) or setInterval(object, "method", ms,
// args...); setTimeout likewise, once (magic 1). Both give the timer's id.
Value GlobalSetInterval(Vm& vm, const Value&, Args a, int n, Object* f) {
  const bool once = static_cast<Function*>(f)->magic == 1;
  if (n < 2) return {};
  if (a[0].IsObject() && a[0].o->kind == ObjectKind::Function) {
    std::vector<Value> rest(a + 2, a + n);
    return Value(vm.AddTimer(a[0], nullptr, "", vm.ToNumber(a[1]), std::move(rest), once));
  }
  Object* o = a[0].AsObject();
  if (!o || n < 3) return {};
  std::vector<Value> rest(a + 3, a + n);
  return Value(vm.AddTimer(Value(), o, vm.ToString(a[1]), vm.ToNumber(a[2]), std::move(rest), once));
}
Value GlobalClearInterval(Vm& vm, const Value&, Args a, int n, Object*) {
  vm.RemoveTimer(ClampToInt(vm.ToNumber(Arg(a, n, 0))));
  return {};
}
Value GlobalGetTimer(Vm& vm, const Value&, Args, int, Object*) { return Value(std::floor(vm.GetHost().Timer())); }
Value GlobalTrace(Vm& vm, const Value&, Args a, int n, Object*) {
  const Value v = Arg(a, n, 0);
  vm.TraceText(v.IsUndefined() ? "undefined" : vm.ToString(v));
  return {};
}

}  // namespace

void InstallGlobalFunctions(Vm& vm) {
  Object* g = vm.global;
  vm.Method(g, "parseInt", GlobalParseInt);
  vm.Method(g, "parseFloat", GlobalParseFloat);
  vm.Method(g, "isNaN", GlobalIsNaN);
  vm.Method(g, "isFinite", GlobalIsFinite);
  vm.Method(g, "escape", GlobalEscape);
  vm.Method(g, "unescape", GlobalUnescape);
  vm.Method(g, "setInterval", GlobalSetInterval);
  vm.Method(g, "clearInterval", GlobalClearInterval);
  vm.Method(g, "setTimeout", GlobalSetInterval, 1);
  vm.Method(g, "clearTimeout", GlobalClearInterval);
  vm.Method(g, "getTimer", GlobalGetTimer);
  vm.Method(g, "trace", GlobalTrace);
  // Flash Player's globals include an `o` that is null.
  vm.Hidden(g, "o", Value::Null());
}

}  // namespace zodi::swf::avm1
