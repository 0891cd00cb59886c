// SPDX-License-Identifier: GPL-3.0-or-later
// ASnative(class, index) gives a built-in function by its number, and
// ASSetNative(object, class, "name1,name2", first) puts a run of them on
// an object. The numbers name the functions the standard classes
// installed, looked up once when the table is made.
#include "swf/avm1/classes/NativeTable.h"

#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// A run of numbers of one class: index `first` is the first path, and so
// on; an empty path is a number this table does not know.
struct NativeRun {
  int cls;
  int first;
  const char* owner;  // a global, or a global's prototype ("String.prototype")
  std::vector<const char*> names;
};

const std::vector<NativeRun>& Runs() {
  static const std::vector<NativeRun> runs = {
      {100, 0, "", {"escape", "unescape", "parseInt", "parseFloat", "trace"}},
      {103, 0, "Date.prototype", {"getFullYear", "getYear", "getMonth", "getDate", "getDay", "getHours", "getMinutes",
                                  "getSeconds", "getMilliseconds", "setFullYear", "setMonth", "setDate", "setHours",
                                  "setMinutes", "setSeconds", "setMilliseconds", "getTime", "setTime",
                                  "getTimezoneOffset", "toString"}},
      {103, 256, "", {"Date"}},
      {103, 257, "Date", {"UTC"}},
      {106, 0, "Number.prototype", {"valueOf", "toString"}},
      {106, 2, "", {"Number"}},
      {107, 0, "Boolean.prototype", {"valueOf", "toString"}},
      {107, 2, "", {"Boolean"}},
      {200, 0, "Math", {"abs", "min", "max", "sin", "cos", "atan2", "tan", "exp", "log", "sqrt", "round", "random",
                        "floor", "ceil", "atan", "asin", "acos", "pow"}},
      {200, 18, "", {"isNaN", "isFinite"}},
      {250, 0, "", {"setInterval", "clearInterval"}},
      {251, 0, "", {"String"}},
      {251, 1, "String.prototype", {"valueOf", "toString", "toUpperCase", "toLowerCase", "charAt", "charCodeAt",
                                    "concat", "indexOf", "lastIndexOf", "slice", "substring", "split", "substr"}},
      {251, 14, "String", {"fromCharCode"}},
      {252, 0, "", {"Array"}},
      {252, 1, "Array.prototype", {"push", "pop", "concat", "shift", "unshift", "slice", "join", "splice", "toString",
                                   "sort", "reverse", "sortOn"}},
  };
  return runs;
}

std::string Key(std::int32_t cls, std::int32_t index) { return std::to_string(cls) + "," + std::to_string(index); }

// The table: an object of the functions by "class,index", kept by ASnative
// and ASSetNative themselves.
Object* TableOf(Object* f) { return f ? f->primitive.AsObject() : nullptr; }

// A new function object doing what the numbered one does, or undefined.
// Every number of Math's class is a function (one it does not have gives NaN).
Value Native(Vm& vm, Object* table, std::int32_t cls, std::int32_t index) {
  if (!table) return {};
  auto* known = dynamic_cast<Function*>(vm.Get(table, Key(cls, index)).AsObject());
  int magic = known ? known->magic : -1;
  if (!known && cls == 200) known = dynamic_cast<Function*>(vm.Get(table, Key(200, 0)).AsObject());
  if (!known || !known->native) return {};
  Function* f = vm.NewNative(known->native, magic);
  f->primitive = known->primitive;
  return Value(static_cast<Object*>(f));
}

// ASnative(class, index): both are int32 numbers; exactly two arguments.
Value AsNative(Vm& vm, const Value&, Args a, int n, Object* f) {
  if (n != 2) return {};
  const std::int32_t cls = ToInt32(vm.ToNumber(a[0]));
  const std::int32_t index = ToInt32(vm.ToNumber(a[1]));
  return Native(vm, TableOf(f), cls, index);
}

// A name may start with the SWF version it is for ("8name": SWF 8 on,
// "10name"; a leading "1" is no version). In an older movie such a name
// is not made, though one already there still gets the function.
struct VersionedName {
  std::string name;
  int version = 0;
};
VersionedName WithoutVersion(const std::string& name) {
  if (name.size() > 1 && name[0] >= '6' && name[0] <= '9') return {name.substr(1), name[0] - '0'};
  if (name.size() > 2 && name[0] == '1' && name[1] == '0') return {name.substr(2), 10};
  if (name.size() > 1 && name[0] == '1') return {name.substr(1), 0};
  return {name, 0};
}

// ASSetNative(object, class, "a,b,c", first): a is (class, first), b the
// next number and so on; an empty name skips a number.
Value AsSetNative(Vm& vm, const Value&, Args a, int n, Object* f) {
  if (n < 3) return {};
  Object* o = a[0].AsObject();
  const std::int32_t cls = ToInt32(vm.ToNumber(a[1]));
  const std::string names = vm.ToString(a[2]);
  std::int64_t index = n > 3 ? ToInt32(vm.ToNumber(a[3])) : 0;
  if (!o) return {};
  vm.SpendOnText(names.size());
  std::size_t i = 0;
  while (i <= names.size()) {
    std::size_t j = names.find(',', i);
    if (j == std::string::npos) j = names.size();
    const VersionedName v = WithoutVersion(names.substr(i, j - i));
    if (!v.name.empty()) {
      const Value fn = Native(vm, TableOf(f), cls, static_cast<std::int32_t>(index));
      // A name for a later version than the movie's is still made, hidden
      // from the movie's reads (one it already has is simply set).
      if (fn.IsUndefined()) {
      } else if (v.version <= vm.Version() || vm.HasOwn(o, v.name)) {
        vm.Set(o, v.name, fn);
      } else {
        const std::uint16_t hide = v.version >= 10 ? kFromVersion10 : v.version == 9 ? kFromVersion9
                                   : v.version == 8 ? kFromVersion8 : v.version == 7 ? kFromVersion7 : kFromVersion6;
        vm.Hidden(o, v.name, fn, hide);
      }
    }
    ++index;
    i = j + 1;
  }
  return {};
}

}  // namespace

void InstallNativeTable(Vm& vm) {
  Object* g = vm.global;
  Object* table = vm.NewObject(nullptr);
  for (const NativeRun& run : Runs()) {
    Object* owner = g;
    std::string path = run.owner;
    while (owner && !path.empty()) {
      const std::size_t dot = path.find('.');
      owner = vm.Get(owner, path.substr(0, dot)).AsObject();
      path = dot == std::string::npos ? "" : path.substr(dot + 1);
    }
    if (!owner) continue;
    for (std::size_t k = 0; k < run.names.size(); ++k) {
      const Value fn = vm.Get(owner, run.names[k]);
      if (fn.IsObject() && fn.o->kind == ObjectKind::Function)
        vm.Hidden(table, Key(run.cls, run.first + static_cast<int>(k)), fn);
    }
  }
  vm.Method(g, "ASnative", AsNative)->primitive = Value(table);
  vm.Method(g, "ASSetNative", AsSetNative)->primitive = Value(table);
}

}  // namespace zodi::swf::avm1
