// String's constructor, its prototype's methods and String.fromCharCode.
#include "swf/avm1/classes/String.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/Utf8.h"

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// The text a method works on; copying and going through it is work by its size.
std::string ThisString(Vm& vm, const Value& self) {
  std::string s = self.IsObject() && self.o->kind == ObjectKind::String ? vm.ToString(self.o->primitive)
                                                                       : vm.ToString(self);
  vm.SpendOnText(s.size());
  return s;
}
Value StringCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const Value s = vm.Str(n > 0 ? vm.ToString(a[0]) : "");
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.stringProto) {
    vm.MakeStringWrapper(self.o, s.s);
    return self;
  }
  return s;
}
Value StringValueOf(Vm& vm, const Value& self, Args, int, Object*) { return vm.Str(ThisString(vm, self)); }
Value StringToUpper(Vm& vm, const Value& self, Args, int, Object* f) {
  std::string s = ThisString(vm, self);
  for (auto& c : s)
    c = static_cast<char>(static_cast<Function*>(f)->magic ? std::toupper(static_cast<unsigned char>(c))
                                                           : std::tolower(static_cast<unsigned char>(c)));
  return vm.Str(s);
}
Value StringCharAt(Vm& vm, const Value& self, Args a, int n, Object* f) {
  const std::string s = ThisString(vm, self);
  const double d = vm.ToNumber(Arg(a, n, 0));
  const bool code = static_cast<Function*>(f)->magic;
  if (!(d >= 0) || d >= static_cast<double>(s.size())) return code ? Value(Nan()) : vm.Str("");
  const auto i = static_cast<std::size_t>(d);
  return code ? Value(static_cast<double>(static_cast<unsigned char>(s[i]))) : vm.Str(std::string(1, s[i]));
}
Value StringIndexOf(Vm& vm, const Value& self, Args a, int n, Object* f) {
  const std::string s = ThisString(vm, self);
  const std::string what = vm.ToString(Arg(a, n, 0));
  const bool last = static_cast<Function*>(f)->magic;
  if (!last) {
    double from = n > 1 ? vm.ToNumber(a[1]) : 0;
    if (!(from >= 0)) from = 0;
    const std::size_t r = s.find(what, static_cast<std::size_t>(std::min(from, static_cast<double>(s.size()))));
    return Value(r == std::string::npos ? -1.0 : static_cast<double>(r));
  }
  double from = n > 1 ? vm.ToNumber(a[1]) : static_cast<double>(s.size());
  if (std::isnan(from)) from = static_cast<double>(s.size());
  if (from < 0) return Value(-1);
  const std::size_t r = s.rfind(what, static_cast<std::size_t>(from));
  return Value(r == std::string::npos ? -1.0 : static_cast<double>(r));
}
Value StringSubstring(Vm& vm, const Value& self, Args a, int n, Object*) {
  const std::string s = ThisString(vm, self);
  auto clampIndex = [&](double d) {
    if (std::isnan(d) || d < 0) return std::size_t{0};
    return static_cast<std::size_t>(std::min(d, static_cast<double>(s.size())));
  };
  std::size_t from = clampIndex(vm.ToNumber(Arg(a, n, 0)));
  std::size_t to = n > 1 && !a[1].IsUndefined() ? clampIndex(vm.ToNumber(a[1])) : s.size();
  if (from > to) std::swap(from, to);
  return vm.Str(s.substr(from, to - from));
}
Value StringSubstr(Vm& vm, const Value& self, Args a, int n, Object*) {
  const std::string s = ThisString(vm, self);
  const std::size_t from = RelativeIndex(vm.ToNumber(Arg(a, n, 0)), s.size());
  double len = n > 1 && !a[1].IsUndefined() ? vm.ToNumber(a[1]) : static_cast<double>(s.size());
  if (!(len > 0)) return vm.Str("");
  return vm.Str(s.substr(from, static_cast<std::size_t>(std::min(len, static_cast<double>(s.size())))));
}
Value StringSlice(Vm& vm, const Value& self, Args a, int n, Object*) {
  const std::string s = ThisString(vm, self);
  const std::size_t from = RelativeIndex(vm.ToNumber(Arg(a, n, 0)), s.size());
  const std::size_t to = n > 1 && !a[1].IsUndefined() ? RelativeIndex(vm.ToNumber(a[1]), s.size()) : s.size();
  return vm.Str(from < to ? s.substr(from, to - from) : "");
}
Value StringSplit(Vm& vm, const Value& self, Args a, int n, Object*) {
  const std::string s = ThisString(vm, self);
  ArrayObject* out = vm.NewArray();
  if (n == 0 || a[0].IsUndefined()) {
    out->items.push_back(vm.Str(s));
    return Value(static_cast<Object*>(out));
  }
  const std::string sep = vm.ToString(a[0]);
  std::size_t limit = Vm::kMaxArrayLength;
  if (n > 1 && !a[1].IsUndefined()) {
    const double l = vm.ToNumber(a[1]);
    limit = l >= 0 ? static_cast<std::size_t>(std::min(l, static_cast<double>(Vm::kMaxArrayLength))) : 0;
  }
  if (sep.empty()) {
    for (std::size_t i = 0; i < s.size() && out->items.size() < limit; ++i) out->items.push_back(vm.Str(std::string(1, s[i])));
    return Value(static_cast<Object*>(out));
  }
  std::size_t i = 0;
  while (out->items.size() < limit) {
    const std::size_t j = s.find(sep, i);
    if (j == std::string::npos) {
      out->items.push_back(vm.Str(s.substr(i)));
      break;
    }
    out->items.push_back(vm.Str(s.substr(i, j - i)));
    i = j + sep.size();
  }
  return Value(static_cast<Object*>(out));
}
Value StringConcat(Vm& vm, const Value& self, Args a, int n, Object*) {
  std::string s = ThisString(vm, self);
  for (int i = 0; i < n; ++i) {
    s += vm.ToString(a[i]);
    if (s.size() > Vm::kMaxStringBytes) throw ScriptAbort{};
  }
  return vm.Str(s);
}
Value StringFromCharCode(Vm& vm, const Value&, Args a, int n, Object*) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const auto cp = static_cast<std::uint32_t>(ToInt32(vm.ToNumber(a[i]))) & 0xFFFF;
    if (vm.Version() < 6)
      s += static_cast<char>(cp);
    else
      AppendUtf8(s, cp);
  }
  return vm.Str(s);
}

}  // namespace

void InstallString(Vm& vm) {
  vm.stringProto = vm.NewObject();
  Object* sp = vm.stringProto;
  Function* string = vm.DefineClass(vm.global, "String", StringCtor, sp);
  vm.Method(sp, "toString", StringValueOf);
  vm.Method(sp, "valueOf", StringValueOf);
  vm.Method(sp, "toUpperCase", StringToUpper, 1);
  vm.Method(sp, "toLowerCase", StringToUpper, 0);
  vm.Method(sp, "charAt", StringCharAt, 0);
  vm.Method(sp, "charCodeAt", StringCharAt, 1);
  vm.Method(sp, "indexOf", StringIndexOf, 0);
  vm.Method(sp, "lastIndexOf", StringIndexOf, 1);
  vm.Method(sp, "substring", StringSubstring);
  vm.Method(sp, "substr", StringSubstr);
  vm.Method(sp, "slice", StringSlice);
  vm.Method(sp, "split", StringSplit);
  vm.Method(sp, "concat", StringConcat);
  vm.Method(string, "fromCharCode", StringFromCharCode);
}

}  // namespace zodi::swf::avm1
