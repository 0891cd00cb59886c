// The standard built-ins: Object, Function, Array, String, Number, Boolean,
// Math, Date, Error, the global functions, AsBroadcaster, System.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "base/Utf8.h"
#include "swf/avm1/classes/StandardClasses.h"

namespace zodi::swf::avm1 {

namespace {

using Args = const Value*;

Value Arg(Args a, int n, int i) { return i < n ? a[i] : Value(); }
double Nan() { return std::numeric_limits<double>::quiet_NaN(); }

// --- Object ---

Value ObjectCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n > 0 && !a[0].IsNullish()) return Value(vm.ToObject(a[0]));
  if (self.IsObject() && self.o->proto == vm.objectProto) return self;
  return Value(vm.NewObject());
}
Value ObjectToString(Vm& vm, const Value& self, Args, int, Object*) {
  if (self.IsObject() && self.o->clip) return vm.Str(vm.ToString(self));
  return vm.Str("[object Object]");
}
Value ObjectValueOf(Vm&, const Value& self, Args, int, Object*) { return self; }
Value ObjectHasOwn(Vm& vm, const Value& self, Args a, int n, Object*) {
  return Value(vm.HasOwn(self.AsObject(), vm.ToString(Arg(a, n, 0))));
}
Value ObjectAddProperty(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  const std::string name = vm.ToString(Arg(a, n, 0));
  Object* getter = Arg(a, n, 1).AsObject();
  Object* setter = Arg(a, n, 2).AsObject();
  if (!o || name.empty() || !getter || getter->kind != ObjectKind::Function) return Value(false);
  Property& p = o->Put(vm.Key(name), name, Value());
  p.getter = getter;
  p.setter = setter && setter->kind == ObjectKind::Function ? setter : nullptr;
  return Value(true);
}
Value ObjectWatch(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  Object* handler = Arg(a, n, 1).AsObject();
  if (!o || !handler || handler->kind != ObjectKind::Function) return Value(false);
  o->SetWatch(vm.Key(vm.ToString(Arg(a, n, 0))), handler, Arg(a, n, 2));
  return Value(true);
}
Value ObjectUnwatch(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  return Value(o && o->RemoveWatch(vm.Key(vm.ToString(Arg(a, n, 0)))));
}
Value ObjectIsPrototypeOf(Vm&, const Value& self, Args a, int n, Object*) {
  Object* o = Arg(a, n, 0).AsObject();
  for (Object* p = o ? o->proto : nullptr; p; p = p->proto)
    if (p == self.AsObject()) return Value(true);
  return Value(false);
}
Value ObjectIsEnumerable(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return Value(false);
  Property* p = o->FindOwn(vm.Key(vm.ToString(Arg(a, n, 0))));
  return Value(p && !(p->flags & kDontEnum));
}
Value ObjectRegisterClass(Vm&, const Value&, Args, int, Object*) { return Value(true); }

// ASSetPropFlags(object, names, set, clear)
Value AsSetPropFlags(Vm& vm, const Value&, Args a, int n, Object*) {
  Object* o = Arg(a, n, 0).AsObject();
  if (!o) return {};
  const auto set = static_cast<std::uint8_t>(ToInt32(vm.ToNumber(Arg(a, n, 2))) & 7);
  const auto clear = static_cast<std::uint8_t>(n > 3 ? ToInt32(vm.ToNumber(a[3])) & 7 : 0);
  std::vector<std::string> names;
  const Value list = Arg(a, n, 1);
  if (list.IsNull()) {
    o->ForEachOwn([&](Property& p) { p.flags = static_cast<std::uint8_t>((p.flags & ~clear) | set); });
    return {};
  }
  if (auto* arr = dynamic_cast<ArrayObject*>(list.AsObject())) {
    for (const auto& v : arr->items) names.push_back(vm.ToString(v));
  } else {
    const std::string s = vm.ToString(list);
    std::size_t i = 0;
    while (i <= s.size()) {
      std::size_t j = s.find(',', i);
      if (j == std::string::npos) j = s.size();
      names.push_back(s.substr(i, j - i));
      i = j + 1;
    }
  }
  for (const auto& name : names)
    if (Property* p = o->FindOwn(vm.Key(name))) p->flags = static_cast<std::uint8_t>((p->flags & ~clear) | set);
  return {};
}

// --- Function ---

Value FunctionCall(Vm& vm, const Value& self, Args a, int n, Object*) {
  const Value thisArg = Arg(a, n, 0);
  return vm.Call(self, thisArg, n > 1 ? a + 1 : nullptr, std::max(0, n - 1));
}
Value FunctionApply(Vm& vm, const Value& self, Args a, int n, Object*) {
  std::vector<Value> args;
  if (auto* arr = dynamic_cast<ArrayObject*>(Arg(a, n, 1).AsObject())) args = arr->items;
  return vm.Call(self, Arg(a, n, 0), args);
}
Value FunctionCtor(Vm& vm, const Value&, Args, int, Object*) { return Value(vm.NewObject()); }

// --- Array ---

ArrayObject* ThisArray(const Value& self) { return dynamic_cast<ArrayObject*>(self.AsObject()); }

Value ArrayCtor(Vm& vm, const Value&, Args a, int n, Object*) {
  ArrayObject* arr = vm.NewArray();
  if (n == 1 && a[0].IsNumber()) {
    const double len = a[0].n;
    if (len >= 0 && len <= Vm::kMaxArrayLength) arr->items.resize(static_cast<std::size_t>(len));
  } else {
    arr->items.assign(a, a + n);
  }
  return Value(static_cast<Object*>(arr));
}
Value ArrayPush(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  if (arr->items.size() + static_cast<std::size_t>(n) > Vm::kMaxArrayLength) {
    vm.ReportOnce("array", "Un guion de la película creó una lista demasiado larga y se detuvo.");
    throw ScriptAbort{};
  }
  arr->items.insert(arr->items.end(), a, a + n);
  return Value(static_cast<double>(arr->items.size()));
}
Value ArrayPop(Vm&, const Value& self, Args, int, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr || arr->items.empty()) return {};
  Value v = arr->items.back();
  arr->items.pop_back();
  return v;
}
Value ArrayShift(Vm&, const Value& self, Args, int, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr || arr->items.empty()) return {};
  Value v = arr->items.front();
  arr->items.erase(arr->items.begin());
  return v;
}
Value ArrayUnshift(Vm&, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  arr->items.insert(arr->items.begin(), a, a + n);
  return Value(static_cast<double>(arr->items.size()));
}
std::string JoinArray(Vm& vm, ArrayObject* arr, const std::string& sep, int depth) {
  std::string out;
  for (std::size_t i = 0; i < arr->items.size(); ++i) {
    if (i) out += sep;
    const Value& v = arr->items[i];
    if (v.IsUndefined()) {
      out += vm.Version() >= 7 ? "undefined" : "";
    } else if (auto* inner = dynamic_cast<ArrayObject*>(v.AsObject()); inner && depth < 32) {
      out += JoinArray(vm, inner, ",", depth + 1);
    } else {
      out += vm.ToString(v);
    }
    if (out.size() > Vm::kMaxStringBytes) {
      vm.ReportOnce("string", "Un guion de la película creó un texto demasiado largo y se detuvo.");
      throw ScriptAbort{};
    }
  }
  return out;
}
Value ArrayJoin(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  const std::string sep = n > 0 && !a[0].IsUndefined() ? vm.ToString(a[0]) : ",";
  return vm.Str(JoinArray(vm, arr, sep, 0));
}
Value ArrayToString(Vm& vm, const Value& self, Args, int, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return vm.Str("[object Object]");
  return vm.Str(JoinArray(vm, arr, ",", 0));
}
Value ArrayReverse(Vm&, const Value& self, Args, int, Object*) {
  if (ArrayObject* arr = ThisArray(self)) std::reverse(arr->items.begin(), arr->items.end());
  return self;
}
Value ArrayConcat(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (arr) out->items = arr->items;
  for (int i = 0; i < n; ++i) {
    if (auto* other = dynamic_cast<ArrayObject*>(a[i].AsObject()))
      out->items.insert(out->items.end(), other->items.begin(), other->items.end());
    else
      out->items.push_back(a[i]);
    if (out->items.size() > Vm::kMaxArrayLength) throw ScriptAbort{};
  }
  return Value(static_cast<Object*>(out));
}
std::size_t RelativeIndex(double d, std::size_t size) {
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d < 0) d = std::max(0.0, static_cast<double>(size) + d);
  return static_cast<std::size_t>(std::min(d, static_cast<double>(size)));
}
Value ArraySlice(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (!arr) return Value(static_cast<Object*>(out));
  const std::size_t size = arr->items.size();
  const std::size_t from = n > 0 ? RelativeIndex(vm.ToNumber(a[0]), size) : 0;
  const std::size_t to = n > 1 && !a[1].IsUndefined() ? RelativeIndex(vm.ToNumber(a[1]), size) : size;
  if (from < to) out->items.assign(arr->items.begin() + static_cast<std::ptrdiff_t>(from), arr->items.begin() + static_cast<std::ptrdiff_t>(to));
  return Value(static_cast<Object*>(out));
}
Value ArraySplice(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  ArrayObject* removed = vm.NewArray();
  if (!arr || n == 0) return Value(static_cast<Object*>(removed));
  const std::size_t size = arr->items.size();
  const std::size_t from = RelativeIndex(vm.ToNumber(a[0]), size);
  std::size_t count = size - from;
  if (n > 1) {
    const double c = vm.ToNumber(a[1]);
    count = std::isnan(c) || c < 0 ? 0 : std::min(static_cast<std::size_t>(c), size - from);
  }
  const auto at = arr->items.begin() + static_cast<std::ptrdiff_t>(from);
  removed->items.assign(at, at + static_cast<std::ptrdiff_t>(count));
  arr->items.erase(at, at + static_cast<std::ptrdiff_t>(count));
  if (n > 2) arr->items.insert(arr->items.begin() + static_cast<std::ptrdiff_t>(from), a + 2, a + n);
  return Value(static_cast<Object*>(removed));
}

// sort flags
constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16;

int CompareValues(Vm& vm, const Value& x, const Value& y, int flags) {
  if (flags & kNumeric) {
    const double a = vm.ToNumber(x), b = vm.ToNumber(y);
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
  }
  std::string a = vm.ToString(x), b = vm.ToString(y);
  if (flags & kCaseInsensitive) {
    for (auto& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

Value SortCommon(Vm& vm, ArrayObject* arr, const std::vector<Value>& keys, int flags,
                 const std::function<int(std::size_t, std::size_t)>& compare) {
  std::vector<std::size_t> order(arr->items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    const int c = compare(i, j);
    return (flags & kDescending) ? c > 0 : c < 0;
  });
  if (flags & kUniqueSort)
    for (std::size_t i = 1; i < order.size(); ++i)
      if (compare(order[i - 1], order[i]) == 0) return Value(0);
  if (flags & kReturnIndexedArray) {
    ArrayObject* out = vm.NewArray();
    for (std::size_t i : order) out->items.push_back(Value(static_cast<double>(i)));
    return Value(static_cast<Object*>(out));
  }
  std::vector<Value> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(arr->items[i]);
  arr->items = std::move(sorted);
  return Value(static_cast<Object*>(arr));
}

Value ArraySort(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr) return {};
  Value fn;
  int flags = 0;
  if (n > 0 && a[0].IsObject() && a[0].o->kind == ObjectKind::Function) {
    fn = a[0];
    if (n > 1) flags = ToInt32(vm.ToNumber(a[1]));
  } else if (n > 0) {
    flags = ToInt32(vm.ToNumber(a[0]));
  }
  const std::vector<Value> items = arr->items;
  return SortCommon(vm, arr, items, flags, [&](std::size_t i, std::size_t j) {
    if (fn.IsObject()) {
      const Value args[2] = {items[i], items[j]};
      const double r = vm.ToNumber(vm.Call(fn, Value(), args, 2));
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    // Undefined values go last.
    if (items[i].IsUndefined() || items[j].IsUndefined())
      return items[i].IsUndefined() == items[j].IsUndefined() ? 0 : items[i].IsUndefined() ? 1 : -1;
    return CompareValues(vm, items[i], items[j], flags);
  });
}

Value ArraySortOn(Vm& vm, const Value& self, Args a, int n, Object*) {
  ArrayObject* arr = ThisArray(self);
  if (!arr || n == 0) return {};
  std::vector<std::string> fields;
  std::vector<int> fieldFlags;
  if (auto* list = dynamic_cast<ArrayObject*>(a[0].AsObject())) {
    for (const auto& v : list->items) fields.push_back(vm.ToString(v));
  } else {
    fields.push_back(vm.ToString(a[0]));
  }
  int flags = 0;
  if (n > 1) {
    if (auto* list = dynamic_cast<ArrayObject*>(a[1].AsObject())) {
      for (const auto& v : list->items) fieldFlags.push_back(ToInt32(vm.ToNumber(v)));
    } else {
      flags = ToInt32(vm.ToNumber(a[1]));
    }
  }
  const std::vector<Value> items = arr->items;
  // Descending and the other whole-sort flags come from the first field's flags
  // when given per field.
  const int sortFlags = fieldFlags.empty() ? flags : fieldFlags[0];
  return SortCommon(vm, arr, items, sortFlags, [&](std::size_t i, std::size_t j) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const int f = k < fieldFlags.size() ? fieldFlags[k] : flags;
      const Value x = vm.GetMember(items[i], vm.Str(fields[k]));
      const Value y = vm.GetMember(items[j], vm.Str(fields[k]));
      int c = CompareValues(vm, x, y, f);
      if (k > 0 && ((f & kDescending) != (sortFlags & kDescending))) c = -c;
      if (c) return c;
    }
    return 0;
  });
}

// --- String ---

std::string ThisString(Vm& vm, const Value& self) {
  if (self.IsObject() && self.o->kind == ObjectKind::String) return vm.ToString(self.o->primitive);
  return vm.ToString(self);
}
Value StringCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const Value s = vm.Str(n > 0 ? vm.ToString(a[0]) : "");
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.stringProto) {
    self.o->kind = ObjectKind::String;
    self.o->primitive = s;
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

// --- Number, Boolean ---

Value NumberCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const double d = n > 0 ? vm.ToNumber(a[0]) : 0;
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.numberProto) {
    self.o->kind = ObjectKind::Number;
    self.o->primitive = Value(d);
    return self;
  }
  return Value(d);
}
double ThisNumber(Vm& vm, const Value& self) {
  if (self.IsObject() && self.o->kind == ObjectKind::Number) return vm.ToNumber(self.o->primitive);
  return vm.ToNumber(self);
}
Value NumberToString(Vm& vm, const Value& self, Args a, int n, Object*) {
  const double d = ThisNumber(vm, self);
  const int radix = n > 0 && !a[0].IsUndefined() ? ClampToInt(vm.ToNumber(a[0])) : 10;
  return vm.Str(NumberToRadix(d, radix));
}
Value NumberValueOf(Vm& vm, const Value& self, Args, int, Object*) { return Value(ThisNumber(vm, self)); }
Value BooleanCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  const bool b = n > 0 && vm.ToBoolean(a[0]);
  if (self.IsObject() && self.o->kind == ObjectKind::Object && self.o->proto == vm.booleanProto) {
    self.o->kind = ObjectKind::Boolean;
    self.o->primitive = Value(b);
    return self;
  }
  return Value(b);
}
Value BooleanToString(Vm& vm, const Value& self, Args, int, Object*) {
  const Value v = self.IsObject() && self.o->kind == ObjectKind::Boolean ? self.o->primitive : self;
  return vm.Str(vm.ToBoolean(v) ? "true" : "false");
}
Value BooleanValueOf(Vm& vm, const Value& self, Args, int, Object*) {
  const Value v = self.IsObject() && self.o->kind == ObjectKind::Boolean ? self.o->primitive : self;
  return Value(vm.ToBoolean(v));
}

// --- Math ---

Value MathUnary(Vm& vm, const Value&, Args a, int n, Object* f) {
  const double x = vm.ToNumber(Arg(a, n, 0));
  switch (static_cast<Function*>(f)->magic) {
    case 0: return Value(std::fabs(x));
    case 1: return Value(std::acos(x));
    case 2: return Value(std::asin(x));
    case 3: return Value(std::atan(x));
    case 4: return Value(std::ceil(x));
    case 5: return Value(std::cos(x));
    case 6: return Value(std::exp(x));
    case 7: return Value(std::floor(x));
    case 8: return Value(std::log(x));
    case 9: return Value(std::floor(x + 0.5));  // round
    case 10: return Value(std::sin(x));
    case 11: return Value(std::sqrt(x));
    case 12: return Value(std::tan(x));
  }
  return Value(Nan());
}
Value MathBinary(Vm& vm, const Value&, Args a, int n, Object* f) {
  const double x = vm.ToNumber(Arg(a, n, 0)), y = vm.ToNumber(Arg(a, n, 1));
  switch (static_cast<Function*>(f)->magic) {
    case 0: return Value(std::atan2(x, y));
    case 1: return Value(std::pow(x, y));
    case 2:
      if (n == 0) return Value(-std::numeric_limits<double>::infinity());
      if (n == 1) return Value(x);
      return Value(std::isnan(x) || std::isnan(y) ? Nan() : std::max(x, y));
    case 3:
      if (n == 0) return Value(std::numeric_limits<double>::infinity());
      if (n == 1) return Value(x);
      return Value(std::isnan(x) || std::isnan(y) ? Nan() : std::min(x, y));
  }
  return Value(Nan());
}
Value MathRandom(Vm& vm, const Value&, Args, int, Object*) { return Value(vm.NextRandom()); }

// --- Date (local time) ---

double ThisTime(const Value& self) {
  return self.IsObject() && self.o->kind == ObjectKind::Date && self.o->primitive.IsNumber() ? self.o->primitive.n : Nan();
}
std::tm LocalParts(double ms) {
  const auto secs = static_cast<std::time_t>(std::clamp(std::floor(ms / 1000), -1e13, 1e13));
  std::tm t{};
  localtime_r(&secs, &t);
  return t;
}
double MakeLocal(std::tm t, double ms) {
  t.tm_isdst = -1;
  const std::time_t s = std::mktime(&t);
  return static_cast<double>(s) * 1000 + ms;
}
Value DateCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  double time;
  if (n == 0) {
    time = std::floor(vm.GetHost().WallClock());
  } else if (n == 1) {
    time = vm.ToNumber(a[0]);
  } else {
    std::tm t{};
    t.tm_year = ClampToInt(vm.ToNumber(a[0])) - 1900;
    t.tm_mon = ClampToInt(vm.ToNumber(a[1]));
    t.tm_mday = n > 2 ? ClampToInt(vm.ToNumber(a[2])) : 1;
    t.tm_hour = n > 3 ? ClampToInt(vm.ToNumber(a[3])) : 0;
    t.tm_min = n > 4 ? ClampToInt(vm.ToNumber(a[4])) : 0;
    t.tm_sec = n > 5 ? ClampToInt(vm.ToNumber(a[5])) : 0;
    time = MakeLocal(t, n > 6 ? vm.ToNumber(a[6]) : 0);
  }
  Object* o = self.AsObject();
  if (!o || o->proto != vm.dateProto) return vm.Str("");  // Date() as a function
  o->kind = ObjectKind::Date;
  o->primitive = Value(time);
  return self;
}
Value DateGet(Vm&, const Value& self, Args, int, Object* f) {
  const double ms = ThisTime(self);
  if (std::isnan(ms)) return Value(Nan());
  const int magic = static_cast<Function*>(f)->magic;
  if (magic == 9) return Value(ms);
  const std::tm t = LocalParts(ms);
  switch (magic) {
    case 0: return Value(t.tm_year + 1900);
    case 1: return Value(t.tm_mon);
    case 2: return Value(t.tm_mday);
    case 3: return Value(t.tm_wday);
    case 4: return Value(t.tm_hour);
    case 5: return Value(t.tm_min);
    case 6: return Value(t.tm_sec);
    case 7: {
      double r = std::fmod(ms, 1000);
      if (r < 0) r += 1000;
      return Value(r);
    }
    case 8: return Value(t.tm_year);
    case 10: return Value(static_cast<double>(-t.tm_gmtoff / 60));
  }
  return Value(Nan());
}
Value DateSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o || o->kind != ObjectKind::Date) return {};
  const int magic = static_cast<Function*>(f)->magic;
  const double value = vm.ToNumber(Arg(a, n, 0));
  if (magic == 9) {
    o->primitive = Value(value);
    return o->primitive;
  }
  double ms = o->primitive.IsNumber() ? o->primitive.n : 0;
  if (std::isnan(ms)) ms = 0;
  std::tm t = LocalParts(ms);
  double frac = std::fmod(ms, 1000);
  if (frac < 0) frac += 1000;
  const int v = ClampToInt(value);
  switch (magic) {
    case 0: t.tm_year = v - 1900; break;
    case 1: t.tm_mon = v; break;
    case 2: t.tm_mday = v; break;
    case 4: t.tm_hour = v; break;
    case 5: t.tm_min = v; break;
    case 6: t.tm_sec = v; break;
    case 7: frac = value; break;
  }
  o->primitive = Value(std::isnan(value) ? Nan() : MakeLocal(t, frac));
  return o->primitive;
}
Value DateToString(Vm& vm, const Value& self, Args, int, Object*) {
  const double ms = ThisTime(self);
  if (std::isnan(ms)) return vm.Str("Invalid Date");
  const std::tm t = LocalParts(ms);
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long off = t.tm_gmtoff / 60;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %d", days[t.tm_wday], months[t.tm_mon],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, off < 0 ? '-' : '+', std::labs(off) / 60, std::labs(off) % 60,
                t.tm_year + 1900);
  return vm.Str(buf);
}
Value DateUtc(Vm& vm, const Value&, Args a, int n, Object*) {
  std::tm t{};
  t.tm_year = ClampToInt(vm.ToNumber(Arg(a, n, 0))) - 1900;
  t.tm_mon = ClampToInt(vm.ToNumber(Arg(a, n, 1)));
  t.tm_mday = n > 2 ? ClampToInt(vm.ToNumber(a[2])) : 1;
  t.tm_hour = n > 3 ? ClampToInt(vm.ToNumber(a[3])) : 0;
  t.tm_min = n > 4 ? ClampToInt(vm.ToNumber(a[4])) : 0;
  t.tm_sec = n > 5 ? ClampToInt(vm.ToNumber(a[5])) : 0;
  return Value(static_cast<double>(timegm(&t)) * 1000 + (n > 6 ? vm.ToNumber(a[6]) : 0));
}

// --- Error ---

Value ErrorCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (o && n > 0) vm.Set(o, "message", a[0]);
  if (o) o->kind = ObjectKind::Error;
  return self;
}
Value ErrorToString(Vm& vm, const Value& self, Args, int, Object*) {
  return vm.Str(vm.ToString(vm.Get(self.AsObject(), "message")));
}

// --- global functions ---

Value GlobalParseInt(Vm& vm, const Value&, Args a, int n, Object*) {
  const int radix = n > 1 && !a[1].IsUndefined() ? ClampToInt(vm.ToNumber(a[1])) : 0;
  return Value(ParseInt(vm.ToString(Arg(a, n, 0)), radix));
}
Value GlobalParseFloat(Vm& vm, const Value&, Args a, int n, Object*) { return Value(ParseFloat(vm.ToString(Arg(a, n, 0)))); }
Value GlobalIsNaN(Vm& vm, const Value&, Args a, int n, Object*) { return Value(std::isnan(vm.ToNumber(Arg(a, n, 0)))); }
Value GlobalIsFinite(Vm& vm, const Value&, Args a, int n, Object*) { return Value(std::isfinite(vm.ToNumber(Arg(a, n, 0)))); }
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
Value GlobalUnescape(Vm& vm, const Value&, Args a, int n, Object*) {
  const std::string s = vm.ToString(Arg(a, n, 0));
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return vm.Str(out);
}
Value GlobalSetInterval(Vm& vm, const Value&, Args a, int n, Object*) {
  if (n < 2) return {};
  if (a[0].IsObject() && a[0].o->kind == ObjectKind::Function) {
    std::vector<Value> rest(a + 2, a + n);
    return Value(vm.AddTimer(a[0], nullptr, "", vm.ToNumber(a[1]), std::move(rest)));
  }
  Object* o = a[0].AsObject();
  if (!o || n < 3) return {};
  std::vector<Value> rest(a + 3, a + n);
  return Value(vm.AddTimer(Value(), o, vm.ToString(a[1]), vm.ToNumber(a[2]), std::move(rest)));
}
Value GlobalClearInterval(Vm& vm, const Value&, Args a, int n, Object*) {
  vm.RemoveTimer(ClampToInt(vm.ToNumber(Arg(a, n, 0))));
  return {};
}
Value GlobalGetTimer(Vm& vm, const Value&, Args, int, Object*) { return Value(std::floor(vm.GetHost().Timer())); }
Value GlobalTrace(Vm& vm, const Value&, Args a, int n, Object*) {
  const Value v = Arg(a, n, 0);
  vm.GetHost().Trace(v.IsUndefined() ? "undefined" : vm.ToString(v));
  return {};
}

// AsBroadcaster
Value BroadcasterAddListener(Vm& vm, const Value& self, Args a, int n, Object*) {
  Object* o = self.AsObject();
  if (!o) return Value(false);
  auto* list = dynamic_cast<ArrayObject*>(vm.Get(o, "_listeners").AsObject());
  if (!list) {
    list = vm.NewArray();
    vm.Hidden(o, "_listeners", Value(static_cast<Object*>(list)));
  }
  const Value l = Arg(a, n, 0);
  for (const auto& v : list->items)
    if (v.IsObject() && v.o == l.AsObject()) return Value(true);
  if (l.IsObject()) list->items.push_back(l);
  return Value(true);
}
Value BroadcasterRemoveListener(Vm& vm, const Value& self, Args a, int n, Object*) {
  auto* list = dynamic_cast<ArrayObject*>(vm.Get(self.AsObject(), "_listeners").AsObject());
  if (!list) return Value(false);
  const Object* l = Arg(a, n, 0).AsObject();
  for (auto it = list->items.begin(); it != list->items.end(); ++it)
    if (it->AsObject() == l) {
      list->items.erase(it);
      return Value(true);
    }
  return Value(false);
}
Value BroadcasterBroadcast(Vm& vm, const Value& self, Args a, int n, Object*) {
  if (n == 0) return {};
  std::vector<Value> rest(a + 1, a + n);
  vm.Broadcast(self.AsObject(), vm.ToString(a[0]), rest);
  return Value(true);
}
Value BroadcasterInitialize(Vm& vm, const Value&, Args a, int n, Object*) {
  Object* o = Arg(a, n, 0).AsObject();
  if (!o) return {};
  vm.Method(o, "addListener", BroadcasterAddListener);
  vm.Method(o, "removeListener", BroadcasterRemoveListener);
  vm.Method(o, "broadcastMessage", BroadcasterBroadcast);
  vm.Hidden(o, "_listeners", Value(static_cast<Object*>(vm.NewArray())));
  return {};
}

// Key, Mouse, Stage
Value KeyIsDown(Vm& vm, const Value&, Args a, int n, Object*) {
  const int code = ClampToInt(vm.ToNumber(Arg(a, n, 0)));
  return Value(code >= 0 && code < 256 && vm.input.keys[code]);
}
Value KeyGetCode(Vm& vm, const Value&, Args, int, Object*) { return Value(vm.input.lastCode); }
Value KeyGetAscii(Vm& vm, const Value&, Args, int, Object*) { return Value(vm.input.lastAscii); }
Value MouseShow(Vm& vm, const Value&, Args, int, Object* f) {
  vm.input.pointerHidden = static_cast<Function*>(f)->magic == 0;
  return Value(1);
}
Value StageSize(Vm& vm, const Value&, Args, int, Object* f) {
  return Value(static_cast<Function*>(f)->magic ? vm.input.stageHeight : vm.input.stageWidth);
}
Value StageScaleMode(Vm& vm, const Value&, Args, int, Object*) { return vm.Str("exactFit"); }

}  // namespace

void InstallStandardClasses(Vm& vm) {
  Object* g = vm.global;
  // Object
  Object* op = vm.objectProto;
  Function* object = vm.DefineClass(vm.global, "Object", ObjectCtor, op);
  vm.Method(op, "toString", ObjectToString);
  vm.Method(op, "toLocaleString", ObjectToString);
  vm.Method(op, "valueOf", ObjectValueOf);
  vm.Method(op, "hasOwnProperty", ObjectHasOwn);
  vm.Method(op, "addProperty", ObjectAddProperty);
  vm.Method(op, "watch", ObjectWatch);
  vm.Method(op, "unwatch", ObjectUnwatch);
  vm.Method(op, "isPrototypeOf", ObjectIsPrototypeOf);
  vm.Method(op, "isPropertyEnumerable", ObjectIsEnumerable);
  vm.Method(object, "registerClass", ObjectRegisterClass);
  vm.Method(g, "ASSetPropFlags", AsSetPropFlags);
  // Function
  Object* fp = vm.functionProto;
  vm.DefineClass(vm.global, "Function", FunctionCtor, fp);
  vm.Method(fp, "call", FunctionCall);
  vm.Method(fp, "apply", FunctionApply);
  // Array
  vm.arrayProto = vm.NewObject();
  Object* ap = vm.arrayProto;
  Function* array = vm.DefineClass(vm.global, "Array", ArrayCtor, ap);
  vm.Method(ap, "push", ArrayPush);
  vm.Method(ap, "pop", ArrayPop);
  vm.Method(ap, "shift", ArrayShift);
  vm.Method(ap, "unshift", ArrayUnshift);
  vm.Method(ap, "join", ArrayJoin);
  vm.Method(ap, "toString", ArrayToString);
  vm.Method(ap, "reverse", ArrayReverse);
  vm.Method(ap, "concat", ArrayConcat);
  vm.Method(ap, "slice", ArraySlice);
  vm.Method(ap, "splice", ArraySplice);
  vm.Method(ap, "sort", ArraySort);
  vm.Method(ap, "sortOn", ArraySortOn);
  for (auto [name, v] : std::initializer_list<std::pair<const char*, int>>{
           {"CASEINSENSITIVE", 1}, {"DESCENDING", 2}, {"UNIQUESORT", 4}, {"RETURNINDEXEDARRAY", 8}, {"NUMERIC", 16}})
    vm.Hidden(array, name, Value(v), kDontEnum | kDontDelete | kReadOnly);
  // String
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
  // Number
  vm.numberProto = vm.NewObject();
  Object* np = vm.numberProto;
  Function* number = vm.DefineClass(vm.global, "Number", NumberCtor, np);
  vm.Method(np, "toString", NumberToString);
  vm.Method(np, "valueOf", NumberValueOf);
  const std::uint8_t fixed = kDontEnum | kDontDelete | kReadOnly;
  vm.Hidden(number, "MAX_VALUE", Value(std::numeric_limits<double>::max()), fixed);
  vm.Hidden(number, "MIN_VALUE", Value(std::numeric_limits<double>::denorm_min()), fixed);
  vm.Hidden(number, "NaN", Value(Nan()), fixed);
  vm.Hidden(number, "POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()), fixed);
  vm.Hidden(number, "NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()), fixed);
  vm.Hidden(g, "NaN", Value(Nan()), fixed);
  vm.Hidden(g, "Infinity", Value(std::numeric_limits<double>::infinity()), fixed);
  // Boolean
  vm.booleanProto = vm.NewObject();
  vm.DefineClass(vm.global, "Boolean", BooleanCtor, vm.booleanProto);
  vm.Method(vm.booleanProto, "toString", BooleanToString);
  vm.Method(vm.booleanProto, "valueOf", BooleanValueOf);
  // Math
  Object* math = vm.NewObject();
  vm.Hidden(g, "Math", Value(math));
  const char* unary[] = {"abs", "acos", "asin", "atan", "ceil", "cos", "exp", "floor", "log", "round", "sin", "sqrt", "tan"};
  for (int i = 0; i < 13; ++i) vm.Method(math, unary[i], MathUnary, i);
  const char* binary[] = {"atan2", "pow", "max", "min"};
  for (int i = 0; i < 4; ++i) vm.Method(math, binary[i], MathBinary, i);
  vm.Method(math, "random", MathRandom);
  for (auto [name, v] : std::initializer_list<std::pair<const char*, double>>{
           {"PI", M_PI}, {"E", M_E}, {"LN2", M_LN2}, {"LN10", M_LN10}, {"LOG2E", M_LOG2E}, {"LOG10E", M_LOG10E},
           {"SQRT2", M_SQRT2}, {"SQRT1_2", M_SQRT1_2}})
    vm.Hidden(math, name, Value(v), fixed);
  // Date
  vm.dateProto = vm.NewObject();
  Function* date = vm.DefineClass(vm.global, "Date", DateCtor, vm.dateProto);
  const char* getters[] = {"getFullYear", "getMonth", "getDate", "getDay", "getHours", "getMinutes",
                           "getSeconds", "getMilliseconds", "getYear", "getTime", "getTimezoneOffset"};
  for (int i = 0; i < 11; ++i) vm.Method(vm.dateProto, getters[i], DateGet, i);
  vm.Method(vm.dateProto, "valueOf", DateGet, 9);
  const char* setters[] = {"setFullYear", "setMonth", "setDate", "", "setHours", "setMinutes", "setSeconds",
                           "setMilliseconds", "", "setTime"};
  for (int i = 0; i < 10; ++i)
    if (*setters[i]) vm.Method(vm.dateProto, setters[i], DateSet, i);
  vm.Method(vm.dateProto, "toString", DateToString);
  vm.Method(date, "UTC", DateUtc);
  // Error
  vm.errorProto = vm.NewObject();
  vm.DefineClass(vm.global, "Error", ErrorCtor, vm.errorProto);
  vm.Hidden(vm.errorProto, "message", vm.Str("Error"));
  vm.Hidden(vm.errorProto, "name", vm.Str("Error"));
  vm.Method(vm.errorProto, "toString", ErrorToString);
  // Global functions
  vm.Method(g, "parseInt", GlobalParseInt);
  vm.Method(g, "parseFloat", GlobalParseFloat);
  vm.Method(g, "isNaN", GlobalIsNaN);
  vm.Method(g, "isFinite", GlobalIsFinite);
  vm.Method(g, "escape", GlobalEscape);
  vm.Method(g, "unescape", GlobalUnescape);
  vm.Method(g, "setInterval", GlobalSetInterval);
  vm.Method(g, "clearInterval", GlobalClearInterval);
  vm.Method(g, "getTimer", GlobalGetTimer);
  vm.Method(g, "trace", GlobalTrace);
  // AsBroadcaster
  Object* broadcaster = vm.NewObject();
  vm.Hidden(g, "AsBroadcaster", Value(broadcaster));
  vm.Method(broadcaster, "initialize", BroadcasterInitialize);
  vm.Method(broadcaster, "addListener", BroadcasterAddListener);
  vm.Method(broadcaster, "removeListener", BroadcasterRemoveListener);
  vm.Method(broadcaster, "broadcastMessage", BroadcasterBroadcast);
  // Key, Mouse and Stage: broadcasters the player feeds.
  auto broadcasterObject = [&](const char* name) {
    Object* o = vm.NewObject();
    vm.Hidden(g, name, Value(o));
    const Value args[1] = {Value(o)};
    BroadcasterInitialize(vm, Value(), args, 1, nullptr);
    return o;
  };
  vm.keyObject = broadcasterObject("Key");
  vm.Method(vm.keyObject, "isDown", KeyIsDown);
  vm.Method(vm.keyObject, "getCode", KeyGetCode);
  vm.Method(vm.keyObject, "getAscii", KeyGetAscii);
  for (auto [name, v] : std::initializer_list<std::pair<const char*, int>>{
           {"BACKSPACE", 8}, {"TAB", 9}, {"ENTER", 13}, {"SHIFT", 16}, {"CONTROL", 17}, {"CAPSLOCK", 20},
           {"ESCAPE", 27}, {"SPACE", 32}, {"PGUP", 33}, {"PGDN", 34}, {"END", 35}, {"HOME", 36}, {"LEFT", 37},
           {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40}, {"INSERT", 45}, {"DELETEKEY", 46}})
    vm.Hidden(vm.keyObject, name, Value(v), fixed);
  vm.mouseObject = broadcasterObject("Mouse");
  vm.Method(vm.mouseObject, "hide", MouseShow, 0);
  vm.Method(vm.mouseObject, "show", MouseShow, 1);
  vm.stageObject = broadcasterObject("Stage");
  {
    Property& w = vm.stageObject->Put(vm.Key("width"), "width", Value());
    w.getter = vm.NewNative(StageSize, 0);
    Property& h = vm.stageObject->Put(vm.Key("height"), "height", Value());
    h.getter = vm.NewNative(StageSize, 1);
    Property& m = vm.stageObject->Put(vm.Key("scaleMode"), "scaleMode", Value());
    m.getter = vm.NewNative(StageScaleMode);
  }
  // System.capabilities: a plausible Flash Player 8 on Linux.
  Object* system = vm.NewObject();
  vm.Hidden(g, "System", Value(system));
  Object* caps = vm.NewObject();
  vm.Hidden(system, "capabilities", Value(caps));
  vm.Set(caps, "version", vm.Str("LNX 8,0,24,0"));
  vm.Set(caps, "os", vm.Str("Linux"));
  vm.Set(caps, "manufacturer", vm.Str("Macromedia Linux"));
  vm.Set(caps, "playerType", vm.Str("StandAlone"));
  vm.Set(caps, "language", vm.Str("es"));
  vm.Set(caps, "screenResolutionX", Value(1024));
  vm.Set(caps, "screenResolutionY", Value(768));
  vm.Set(caps, "screenDPI", Value(72));
  vm.Set(caps, "screenColor", vm.Str("color"));
  vm.Set(caps, "hasAudio", Value(true));
  vm.Set(caps, "hasMP3", Value(true));
  vm.Set(caps, "hasVideoEncoder", Value(false));
  vm.Set(caps, "isDebugger", Value(false));
  vm.Set(caps, "localFileReadDisable", Value(true));
  // Things that would leave the movie: present, inert, reported once.
  auto blocked = [&](const char* name) {
    Function* f = vm.NewNative([](Vm& vm, const Value& self, Args, int, Object* callee) -> Value {
      const std::string what = static_cast<Function*>(callee)->name;
      vm.ReportOnce(what, "La película pidió " + what + "; no se usa nada fuera del programa.");
      return {};
    });
    f->name = name;
    return f;
  };
  for (const char* cls : {"XML", "LoadVars", "LocalConnection", "XMLSocket"}) {
    Function* ctor = vm.NewNative([](Vm&, const Value& self, Args, int, Object*) { return self; });
    Object* proto = vm.NewObject();
    vm.Hidden(ctor, "prototype", Value(proto));
    vm.Hidden(g, cls, Value(static_cast<Object*>(ctor)));
    for (const char* m : {"load", "sendAndLoad", "send", "connect", "close"}) {
      Function* f = vm.NewNative([](Vm& vm, const Value& self, Args, int, Object* callee) -> Value {
        const std::string what = static_cast<Function*>(callee)->name;
        vm.ReportOnce(what, "La película pidió " + what + "; no se carga nada de fuera.");
        // A failed load: onLoad(false) and onData(undefined) as the player calls them.
        if (Object* o = self.AsObject()) vm.CallHandler(o, "onLoad", {Value(false)});
        return Value(false);
      });
      f->name = std::string(cls) + "." + m;
      vm.Hidden(proto, m, Value(static_cast<Object*>(f)));
    }
  }
  Object* shared = vm.NewObject();
  vm.Hidden(g, "SharedObject", Value(shared));
  vm.Hidden(shared, "getLocal", Value(static_cast<Object*>(blocked("SharedObject.getLocal"))));
  vm.Method(g, "fscommand", [](Vm& vm, const Value&, Args, int, Object*) -> Value {
    vm.ReportOnce("fscommand", "La película pidió fscommand; no se atiende.");
    return {};
  });
}

}  // namespace zodi::swf::avm1
