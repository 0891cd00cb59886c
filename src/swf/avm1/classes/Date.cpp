// Date in local time: the constructor, the getters and setters, toString and Date.UTC.
#include "swf/avm1/classes/Date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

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

}  // namespace

void InstallDate(Vm& vm) {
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
}

}  // namespace zodi::swf::avm1
