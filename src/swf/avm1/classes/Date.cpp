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
// Local time as Flash Player keeps it: the time zone's present rules
// (its offset and summer time now) apply to every date, so an old date in a
// zone whose offset changed since reads in today's offset. A date's summer
// time is looked up in a year from now on that starts on the same weekday
// and has the same length.
constexpr double kDayMs = 86400000.0;
bool Leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int Jan1Weekday(long long y) {
  const long long p = y - 1;
  return static_cast<int>(((1 + 5 * (p % 4) + 4 * (p % 100) + 6 * (p % 400)) % 7 + 7) % 7);
}
long long PresentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  return t.tm_year + 1900LL;
}
// The offset from UTC in seconds at the UTC time `secs`.
long OffsetAt(std::time_t secs) {
  std::tm t{};
  gmtime_r(&secs, &t);
  const long long year = t.tm_year + 1900LL;
  static const long long present = PresentYear();
  long long like = present;
  while (Leap(like) != Leap(year) || Jan1Weekday(like) != Jan1Weekday(year)) ++like;
  t.tm_year = static_cast<int>(like - 1900);
  const std::time_t moved = timegm(&t);
  std::tm local{};
  localtime_r(&moved, &local);
  return local.tm_gmtoff;
}
std::time_t Seconds(double ms) { return static_cast<std::time_t>(std::clamp(std::floor(ms / 1000), -1e13, 1e13)); }
std::tm LocalParts(double ms) {
  const std::time_t secs = Seconds(ms);
  const long offset = OffsetAt(secs);
  const std::time_t local = secs + offset;
  std::tm t{};
  gmtime_r(&local, &t);
  t.tm_gmtoff = offset;
  return t;
}
double MakeLocal(std::tm t, double ms) {
  const std::time_t asUtc = timegm(&t);
  long offset = OffsetAt(asUtc);
  const long again = OffsetAt(asUtc - offset);
  if (again != offset) offset = again;
  return static_cast<double>(asUtc - offset) * 1000 + ms;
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
