// SPDX-License-Identifier: GPL-3.0-or-later
// String's constructor, its prototype's methods and String.fromCharCode.
#include "swf/avm1/classes/String.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf8.h"

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// The text a method works on; copying and going through it is work by its size.
std::string ThisString(Vm& vm, const Value& self) {
  // A String wrapper gives the primitive it holds. The object itself is not converted, because the
  // prototype's toString and valueOf are both StringValueOf, which starts here.
  std::string s = self.IsObject() && self.o->kind == ObjectKind::String ? vm.ToString(self.o->primitive)
                                                                       : vm.ToString(self);
  vm.SpendOnText(s.size());
  return s;
}
// Serves both new String(x) and the plain call String(x). A plain object whose prototype is
// stringProto is taken as freshly made by new and becomes a wrapper; any other self gets the
// primitive text back. No argument gives the empty text.
Value StringCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const Value s = vm.Str(n > 0 ? vm.ToString(a[0]) : "");
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.stringProto) {
    vm.MakeStringWrapper(self.o, s.s);
    return self;
  }
  return s;
}
// Text as Flash counts it: UTF-16 code units from SWF 6 on, bytes before.
std::u16string ToUnits(const Vm& vm, const std::string& s) {
  // The unit decides every length and position below: an é stored as two UTF-8 bytes is one unit
  // here, but two in the byte form.
  if (vm.Version() >= 6) return Utf8ToUtf16(s);
  std::u16string u(s.size(), u'\0');
  // Without the unsigned cast, byte 0xE9 would become 0xFFE9 where char is signed.
  for (std::size_t i = 0; i < s.size(); ++i) u[i] = static_cast<unsigned char>(s[i]);
  return u;
}
// The way back from ToUnits, chosen by the same version test. The byte form keeps the low 8 bits,
// so unit 0x141 comes out as byte 0x41.
std::string FromUnits(const Vm& vm, std::u16string_view u) {
  if (vm.Version() >= 6) return Utf16ToUtf8(u);
  std::string s(u.size(), '\0');
  for (std::size_t i = 0; i < u.size(); ++i) s[i] = static_cast<char>(u[i] & 0xFF);
  return s;
}
std::u16string ThisUnits(Vm& vm, const Value& self) { return ToUnits(vm, ThisString(vm, self)); }
// Positions and counts are int32: 4294967297 is 1, NaN is 0.
std::int64_t IntArg(Vm& vm, Args a, int n, int i) { return ToInt32(vm.ToNumber(Arg(a, n, i))); }
// A position counted from the end when negative, kept within 0..size.
std::size_t FromEnd(std::int64_t i, std::size_t size) {
  // The sum is done signed, since i may stay negative. With size 5, -2 gives 3, -9 gives 0 and 9
  // gives 5.
  const auto n = static_cast<std::int64_t>(size);
  if (i < 0) i += n;
  return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, n));
}
// Unlike FromEnd, a negative position is simply 0: with size 5, -2 gives 0 and 9 gives 5.
std::size_t Clamped(std::int64_t i, std::size_t size) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(size)));
}
// An explicit undefined counts as left out, so that it means the default and not the number it
// would convert to.
bool Given(Args a, int n, int i) { return i < n && !a[i].IsUndefined(); }

Value StringValueOf(Vm& vm, const Value& self, Args, int, Object*) { return vm.Str(ThisString(vm, self)); }
// Upper and lower case: from SWF 6 on of every character that has one
// (by the C library's Unicode tables), ASCII only before.
locale_t UnicodeLocale() {
  // Made once, on the first call, and kept for the life of the process. newlocale gives null when
  // the system lacks this locale, and StringToUpper then takes its byte path.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}
// Where Flash Player's case table, older than the C library's, differs:
// Greek final sigma and the unassigned capital beside it pair up by their
// offset, lunate sigma goes to capital sigma, Georgian capitals lower to
// the letters of the everyday script, and those have no capitals.
bool FlashCase(char16_t c, bool upper, char16_t& out) {
  if (upper) {
    if (c == 0x3C2) return out = 0x3A2, true;
    if (c == 0x3F2) return out = 0x3A3, true;
    // Answering with the same letter keeps towupper_l from being asked, which may know a capital
    // for it.
    if (c >= 0x10D0 && c <= 0x10FF) return out = c, true;
  } else {
    if (c == 0x3A2) return out = 0x3C2, true;
    // The offset takes 0x10A0 to 0x10D0 and 0x10C5 to 0x10F5.
    if (c >= 0x10A0 && c <= 0x10C5) return out = static_cast<char16_t>(c + 0x30), true;
  }
  return false;
}
// Both toUpperCase and toLowerCase: magic is 1 for upper and 0 for lower, as InstallString sets
// it. Each unit maps to one unit, so the length in units does not change.
Value StringToUpper(Vm& vm, const Value& self, Args, int, Object* f) {
  const bool upper = static_cast<Function*>(f)->magic;
  std::string s = ThisString(vm, self);
  const locale_t unicode = vm.Version() >= 6 ? UnicodeLocale() : static_cast<locale_t>(nullptr);
  if (!unicode) {
    // The cast to unsigned char is required: toupper and tolower are undefined for negative values
    // other than EOF.
    for (auto& c : s)
      c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return vm.Str(s);
  }
  std::u16string u = Utf8ToUtf16(s);
  for (auto& c : u) {
    if (c < 0x80) {
      c = static_cast<char16_t>(upper ? std::toupper(c) : std::tolower(c));
    } else if (char16_t flash; FlashCase(c, upper, flash)) {
      c = flash;
    } else if (c < 0xD800 || c >= 0xE000) {
      // Surrogates are skipped, as half a pair has no case of its own; characters above U+FFFF
      // therefore keep their case.
      const wint_t m = upper ? towupper_l(c, unicode) : towlower_l(c, unicode);
      // A result that does not fit in one unit, or that would be a surrogate, is dropped and the
      // character stays as it was.
      if (m < 0x10000 && (m < 0xD800 || m >= 0xE000)) c = static_cast<char16_t>(m);
    }
  }
  return vm.Str(Utf16ToUtf8(u));
}
// Both charAt and charCodeAt (magic 1). Outside the text the first gives the empty text and the
// second NaN; a negative index does not count from the end.
Value StringCharAt(Vm& vm, const Value& self, Args a, int n, Object* f) {
  const std::u16string s = ThisUnits(vm, self);
  const std::int64_t i = IntArg(vm, a, n, 0);
  const bool code = static_cast<Function*>(f)->magic;
  if (i < 0 || i >= static_cast<std::int64_t>(s.size())) return code ? Value(Nan()) : vm.Str("");
  const char16_t c = s[static_cast<std::size_t>(i)];
  return code ? Value(static_cast<double>(c)) : vm.Str(FromUnits(vm, std::u16string_view(&c, 1)));
}
// Both indexOf and lastIndexOf (magic 1), with positions in units. A call with no argument gives
// undefined, not -1.
Value StringIndexOf(Vm& vm, const Value& self, Args a, int n, Object* f) {
  if (n == 0) return {};
  const std::u16string s = ThisUnits(vm, self);
  const std::u16string what = ToUnits(vm, vm.ToString(a[0]));
  const auto size = static_cast<std::int64_t>(s.size());
  if (!static_cast<Function*>(f)->magic) {
    const std::int64_t from = std::max<std::int64_t>(n > 1 ? IntArg(vm, a, n, 1) : 0, 0);
    // A start equal to the size is still searched, so an empty text is found there: in "abc" it is
    // at 3 from position 3, but -1 from 4.
    if (from > size) return Value(-1);
    const std::size_t r = s.find(what, static_cast<std::size_t>(from));
    return Value(r == std::u16string::npos ? -1.0 : static_cast<double>(r));
  }
  // Here the position is the last place a match may start, and a negative one finds nothing where
  // indexOf would use 0. In "abcabc", "abc" from 2 gives 0.
  const std::int64_t from = Given(a, n, 1) ? IntArg(vm, a, n, 1) : size;
  if (from < 0) return Value(-1);
  const std::size_t r = s.rfind(what, static_cast<std::size_t>(std::min(from, size)));
  return Value(r == std::u16string::npos ? -1.0 : static_cast<double>(r));
}
Value StringSubstring(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return {};
  const std::u16string s = ThisUnits(vm, self);
  std::size_t from = Clamped(IntArg(vm, a, n, 0), s.size());
  std::size_t to = Given(a, n, 1) ? Clamped(IntArg(vm, a, n, 1), s.size()) : s.size();
  // Ends in the wrong order are swapped, after clamping: "hello" with 4 and 1 gives "ell". The
  // swap also keeps to - from from wrapping below zero.
  if (from > to) std::swap(from, to);
  return vm.Str(FromUnits(vm, std::u16string_view(s).substr(from, to - from)));
}
Value StringSubstr(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return {};
  const std::u16string s = ThisUnits(vm, self);
  const auto size = static_cast<std::int64_t>(s.size());
  const auto from = static_cast<std::int64_t>(FromEnd(IntArg(vm, a, n, 0), s.size()));
  std::int64_t len = Given(a, n, 1) ? IntArg(vm, a, n, 1) : size;
  // A negative length counts from the end of the text, and gives nothing
  // when that reaches the end from the start.
  if (len < 0) {
    // For "hello", start 1 and length -2 become length 3 and give "ell"; from start 2 the same
    // length reaches the end, 2 + 3 = 5, and gives nothing.
    len += size;
    if (from + len >= size) return vm.Str("");
  }
  // A length still negative after the sum must stop here, as the cast to size_t would make it
  // huge. One that is too long needs no check: substr cuts it at the end.
  if (len <= 0) return vm.Str("");
  return vm.Str(FromUnits(vm, std::u16string_view(s).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(len))));
}
Value StringSlice(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return {};
  const std::u16string s = ThisUnits(vm, self);
  const std::size_t from = FromEnd(IntArg(vm, a, n, 0), s.size());
  // Both ends may count from the end of the text, and they are not swapped as in substring:
  // "hello" with -3 and -1 gives "ll", with 3 and 1 nothing.
  const std::size_t to = Given(a, n, 1) ? FromEnd(IntArg(vm, a, n, 1), s.size()) : s.size();
  return vm.Str(from < to ? FromUnits(vm, std::u16string_view(s).substr(from, to - from)) : "");
}
Value StringSplit(Vm& vm, const Value& self, Args a, int n, Object*) {
  const std::string s = ThisString(vm, self);
  ArrayObject* out = vm.NewArray();
  // With no separator the whole text is the single item, and the limit is not looked at.
  if (n == 0 || a[0].IsUndefined()) {
    out->items.push_back(vm.Str(s));
    return Value(static_cast<Object*>(out));
  }
  const std::string sep = vm.ToString(a[0]);
  std::size_t limit = Vm::kMaxArrayLength;
  if (n > 1 && !a[1].IsUndefined()) {
    const double l = vm.ToNumber(a[1]);
    // NaN fails the comparison, so it gives 0 like a negative limit. The minimum is taken before
    // the cast, because converting a double too large for size_t is undefined.
    limit = l >= 0 ? static_cast<std::size_t>(std::min(l, static_cast<double>(Vm::kMaxArrayLength))) : 0;
  }
  // An empty separator needs its own loop: the search below would match it at i each time and
  // never move on.
  if (sep.empty()) {
    const std::u16string u = ToUnits(vm, s);
    for (std::size_t i = 0; i < u.size() && out->items.size() < limit; ++i)
      out->items.push_back(vm.Str(FromUnits(vm, std::u16string_view(u).substr(i, 1))));
    return Value(static_cast<Object*>(out));
  }
  std::size_t i = 0;
  while (out->items.size() < limit) {
    // The search can run on bytes, as a match of whole UTF-8 characters falls on character
    // borders. "a,b," gives "a", "b" and an empty last item.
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
    // Checked after each argument, so that a long list cannot grow the text far past the limit
    // before the script is stopped.
    if (s.size() > Vm::kMaxStringBytes) throw ScriptAbort{};
  }
  return vm.Str(s);
}
// The codes are 16-bit; a code 0 ends the text, as in a C string.
Value StringFromCharCode(Vm& vm, const Value&, Args a, int n, Object*) {
  std::u16string u;
  bool ended = false;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<char16_t>(static_cast<std::uint32_t>(ToInt32(vm.ToNumber(a[i]))) & 0xFFFF);
    // The loop goes on after a 0 so that the later arguments are still converted, which may run
    // script code. 65, 0, 66 gives "A"; 65536 also ends the text, its low 16 bits being 0.
    ended = ended || c == 0;
    if (!ended) u.push_back(c);
  }
  return vm.Str(FromUnits(vm, u));
}

}  // namespace

void InstallString(Vm& vm) {
  // The prototype is made first: DefineClass and the methods need it, and StringCtor compares
  // against it to recognise new.
  vm.stringProto = vm.NewObject();
  Object* sp = vm.stringProto;
  Function* string = vm.DefineClass(vm.global, "String", StringCtor, sp);
  vm.Method(sp, "toString", StringValueOf);
  vm.Method(sp, "valueOf", StringValueOf);
  // The trailing number is what the shared functions read as magic, so it must match the name on
  // its line.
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
