// SPDX-License-Identifier: GPL-3.0-or-later
// Date in local time and in UTC: the constructor, the getters and setters, toString and Date.UTC.
#include "swf/avm1/classes/Date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "swf/avm1/classes/ClassSupport.h"

namespace zodi::swf::avm1 {

namespace {

// --- time values: milliseconds since 1970 in UTC, days and fields ---------------------

constexpr double kDayMs = 86400000.0;
// The furthest a time may lie from 1970 either way, 100,000,000 days; TimeClip turns anything
// beyond into NaN.
constexpr double kMaxTime = 8.64e15;

// Rounds down, not towards zero, so one millisecond before 1970 is in day -1.
double Day(double t) { return std::floor(t / kDayMs); }
double TimeWithinDay(double t) {
  // fmod keeps the sign of `t`, so times before 1970 need a day added: -1 becomes 86399999.
  const double r = std::fmod(t, kDayMs);
  return r < 0 ? r + kDayMs : r;
}
bool Leap(double y) { return (std::fmod(y, 4) == 0 && std::fmod(y, 100) != 0) || std::fmod(y, 400) == 0; }
// Days from 1 January 1970 to 1 January of `y`. The divisions count the leap days already over:
// 1972 gives 730, and 1973, after one leap day, 1096.
double DaysFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
double YearFromTime(double t) {
  // The average year length gives only a first guess, which the two loops correct. Day 365 gives
  // 1970 at first, but 1971 starts on that very day, so the year moves up by one.
  double y = std::floor(Day(t) / 365.2425) + 1970;
  while (DaysFromYear(y) * kDayMs > t) --y;
  while (DaysFromYear(y + 1) * kDayMs <= t) ++y;
  return y;
}
// Days before each month, in a common year and in a leap year.
const int kMonthStart[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
struct Fields {
  double year, month, date, weekday, hours, minutes, seconds, ms;
};
// `t` must not be NaN, because the day within the year is converted to an int for the table
// lookup. The fields are those of `t` read as UTC; for local ones the caller shifts `t` first.
Fields FieldsOf(double t) {
  Fields f{};
  f.year = YearFromTime(t);
  const int leap = Leap(f.year) ? 1 : 0;
  const int inYear = static_cast<int>(Day(t) - DaysFromYear(f.year));
  // Month and day in the year count from 0. Day 59 of a common year passes the starts 31 and 59
  // but not 90, giving month 2 and date 1, the first of March.
  int m = 0;
  while (m < 11 && inYear >= kMonthStart[leap][m + 1]) ++m;
  f.month = m;
  f.date = inYear - kMonthStart[leap][m] + 1;
  // Day 0 was a Thursday, hence the 4, with Sunday as 0. The second fmod brings days before 1970
  // into 0..6: day -5 gives -1, then 6, a Saturday.
  f.weekday = std::fmod(std::fmod(Day(t) + 4, 7) + 7, 7);
  const double inDay = TimeWithinDay(t);
  f.hours = std::floor(inDay / 3600000);
  f.minutes = std::fmod(std::floor(inDay / 60000), 60);
  f.seconds = std::fmod(std::floor(inDay / 1000), 60);
  f.ms = std::fmod(inDay, 1000);
  return f;
}
double MakeTime(double h, double m, double s, double ms) {
  // One field that is not finite makes the whole time NaN, which TimeClip passes on as an invalid
  // date.
  if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return Nan();
  // Fields are not held to their usual range; 25 hours simply gives more than a day, and MakeDate
  // carries it over.
  return std::trunc(h) * 3600000 + std::trunc(m) * 60000 + std::trunc(s) * 1000 + std::trunc(ms);
}
double MakeDay(double year, double month, double date) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return Nan();
  year = std::trunc(year);
  month = std::trunc(month);
  // Months outside 0..11 carry into the year, rounding down: month 14 of 2001 is month 2 of 2002,
  // and month -1 is December of the year before.
  const double y = year + std::floor(month / 12);
  if (std::fabs(y) > 400000) return Nan();
  const int m = static_cast<int>(std::fmod(std::fmod(month, 12) + 12, 12));
  // The date is not checked against the month's length, so date 0 is the last day of the month
  // before.
  return DaysFromYear(y) + kMonthStart[Leap(y) ? 1 : 0][m] + std::trunc(date) - 1;
}
double MakeDate(double day, double time) { return day * kDayMs + time; }
// Adding 0.0 turns the negative zero that trunc gives for -0.5 into a plain 0.
double TimeClip(double t) { return std::isfinite(t) && std::fabs(t) <= kMaxTime ? std::trunc(t) + 0.0 : Nan(); }

// --- local time ---------------------------------------------------------------------

// Local time as Flash Player keeps it: the time zone's present rules
// (its offset and summer time now) apply to every date, so an old date in a
// zone whose offset changed since reads in today's offset. A date's summer
// time is looked up in a year from now on that starts on the same weekday
// and has the same length.
int Jan1Weekday(long long y) { return static_cast<int>(std::fmod(std::fmod(DaysFromYear(static_cast<double>(y)) + 4, 7) + 7, 7)); }
long long PresentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  return t.tm_year + 1900LL;
}
// The offset from UTC in milliseconds at the UTC time `t`.
double OffsetAt(double t) {
  // With no offset NaN passes through LocalTime and UtcOf unchanged, and FieldsOf never sees it.
  if (!std::isfinite(t)) return 0;
  const Fields f = FieldsOf(t);
  // Worked out on the first call and then kept for as long as the program runs.
  static const long long present = PresentYear();
  long long like = present;
  const bool leap = Leap(f.year);
  // The search ends because each pairing of first weekday and year length recurs. If the present
  // year were 2024, a date in 1970, a common year starting on a Thursday, would be looked up in
  // 2026.
  const int weekday = Jan1Weekday(static_cast<long long>(f.year));
  while (Leap(static_cast<double>(like)) != leap || Jan1Weekday(like) != weekday) ++like;
  std::tm u{};
  u.tm_year = static_cast<int>(like - 1900);
  u.tm_mon = static_cast<int>(f.month);
  u.tm_mday = static_cast<int>(f.date);
  u.tm_hour = static_cast<int>(f.hours);
  u.tm_min = static_cast<int>(f.minutes);
  u.tm_sec = static_cast<int>(f.seconds);
  // timegm reads the fields as UTC, giving the same day and clock time in the matching year;
  // mktime would already apply the zone.
  const std::time_t moved = timegm(&u);
  std::tm local{};
  localtime_r(&moved, &local);
  // tm_gmtoff is in seconds and positive east of Greenwich.
  return static_cast<double>(local.tm_gmtoff) * 1000;
}
double LocalTime(double t) { return t + OffsetAt(t); }
double UtcOf(double local) {
  // OffsetAt expects a UTC time, so the local one stands in for a first guess and the offset is
  // then looked up again. If a zone goes from +1 to +2 hours at 01:00 UTC, local 01:30 first gives
  // +2, hence 23:30 the day before, where the offset is +1: the result is 00:30 UTC.
  double offset = OffsetAt(local - OffsetAt(local));
  return local - offset;
}

// --- the methods -----------------------------------------------------------------------

double ThisTime(const Value& self) {
  // Anything but a Date object holding a number reads as NaN, so getters return NaN and toString
  // "Invalid Date".
  return self.IsObject() && self.o->kind == ObjectKind::Date && self.o->primitive.IsNumber() ? self.o->primitive.n : Nan();
}

// The fields by number (a method's magic), plus kUtc for the UTC methods.
enum Field { kFullYear, kMonth, kDate, kWeekday, kHours, kMinutes, kSeconds, kMilliseconds, kYear, kTime, kOffset };
// Must stay a bit above every Field value, since DateGet and DateSet split the magic with a mask.
constexpr int kUtc = 16;

// An argument of a date method: a missing one is NaN in every version.
double NumberArg(Vm& vm, Args a, int n, int i) { return i < n ? vm.ToNumber(a[i]) : Nan(); }
// A two-digit year means 19xx.
double FullYear(double y) {
  const double t = std::trunc(y);
  // 99.7 becomes 1999, while 100 and -1 stay as they are.
  return std::isfinite(y) && t >= 0 && t <= 99 ? 1900 + t : y;
}
// The time of year/month/... given as numbers (Date(...) and Date.UTC).
double TimeFromParts(Vm& vm, Args a, int n) {
  // Year and month are required, and a missing one makes the result NaN; the date falls back to 1
  // and the time fields to 0.
  const double year = FullYear(NumberArg(vm, a, n, 0));
  const double month = NumberArg(vm, a, n, 1);
  const double date = n > 2 ? vm.ToNumber(a[2]) : 1;
  const double h = n > 3 ? vm.ToNumber(a[3]) : 0, m = n > 4 ? vm.ToNumber(a[4]) : 0;
  const double s = n > 5 ? vm.ToNumber(a[5]) : 0, ms = n > 6 ? vm.ToNumber(a[6]) : 0;
  return MakeDate(MakeDay(year, month, date), MakeTime(h, m, s, ms));
}

Value DateCtor(Vm& vm, const Value& self, Args a, int n, Object*) {
  double time;
  if (n == 0)
    time = std::floor(vm.GetHost().WallClock());
  else if (n == 1)
    time = TimeClip(vm.ToNumber(a[0]));
  else
    time = TimeClip(UtcOf(TimeFromParts(vm, a, n)));
  Object* o = self.AsObject();
  if (!o || o->proto != vm.dateProto) return vm.Str("");  // Date() as a function
  // The kind marks the object as a date for ThisTime and DateSet, which turn away others.
  o->kind = ObjectKind::Date;
  o->primitive = Value(time);
  return self;
}
Value DateGet(Vm&, const Value& self, Args, int, Object* f) {
  const double ms = ThisTime(self);
  if (std::isnan(ms)) return Value(Nan());
  // One native serves all the getters; the function object it was called through tells which field
  // is wanted.
  const int magic = static_cast<Function*>(f)->magic;
  const int field = magic & ~kUtc;
  if (field == kTime) return Value(ms);
  // The sign is turned round: a zone one hour ahead of UTC gives -60.
  if (field == kOffset) return Value(-OffsetAt(ms) / 60000);
  const Fields t = FieldsOf(magic & kUtc ? ms : LocalTime(ms));
  switch (field) {
    case kFullYear: return Value(t.year);
    case kMonth: return Value(t.month);
    case kDate: return Value(t.date);
    case kWeekday: return Value(t.weekday);
    case kHours: return Value(t.hours);
    case kMinutes: return Value(t.minutes);
    case kSeconds: return Value(t.seconds);
    case kMilliseconds: return Value(t.ms);
    case kYear: return Value(t.year - 1900);
  }
  return Value(Nan());
}
// A setter changes its field and the ones after it given (setHours(h, m,
// s, ms), setFullYear(y, month, date)...); the others stay. On a date that
// is not valid it starts from 0.
Value DateSet(Vm& vm, const Value& self, Args a, int n, Object* f) {
  Object* o = self.AsObject();
  if (!o || o->kind != ObjectKind::Date) return {};
  const int magic = static_cast<Function*>(f)->magic;
  const int field = magic & ~kUtc;
  const bool utc = magic & kUtc;
  if (field == kTime) {
    o->primitive = Value(TimeClip(NumberArg(vm, a, n, 0)));
    return o->primitive;
  }
  double ms = o->primitive.IsNumber() ? o->primitive.n : 0;
  if (std::isnan(ms)) ms = 0;
  const Fields t = FieldsOf(utc ? ms : LocalTime(ms));
  double year = t.year, month = t.month, date = t.date;
  double h = t.hours, m = t.minutes, s = t.seconds, milli = t.ms;
  // The first argument is always read, so a setter called without any makes the date NaN; later
  // ones keep the current field when left out.
  auto arg = [&](int i, double current) { return i == 0 || i < n ? NumberArg(vm, a, n, i) : current; };
  switch (field) {
    // Only setYear takes 99 as 1999; setFullYear(99) means the year 99.
    case kYear: year = FullYear(arg(0, year)); break;
    case kFullYear: year = arg(0, year), month = arg(1, month), date = arg(2, date); break;
    case kMonth: month = arg(0, month), date = arg(1, date); break;
    case kDate: date = arg(0, date); break;
    case kHours: h = arg(0, h), m = arg(1, m), s = arg(2, s), milli = arg(3, milli); break;
    case kMinutes: m = arg(0, m), s = arg(1, s), milli = arg(2, milli); break;
    case kSeconds: s = arg(0, s), milli = arg(1, milli); break;
    case kMilliseconds: milli = arg(0, milli); break;
  }
  // Fields that overflow roll on: setMonth(1) on 31 January of a common year asks for 31 February
  // and gives 3 March. For the UTC setters this is already the UTC time, in spite of its name.
  const double local = MakeDate(MakeDay(year, month, date), MakeTime(h, m, s, milli));
  o->primitive = Value(TimeClip(utc ? local : UtcOf(local)));
  return o->primitive;
}
Value DateToString(Vm& vm, const Value& self, Args, int, Object*) {
  const double ms = ThisTime(self);
  if (std::isnan(ms)) return vm.Str("Invalid Date");
  const Fields t = FieldsOf(LocalTime(ms));
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The sign is printed apart from the digits, so -210 minutes gives "GMT-0330".
  const long off = std::lround(OffsetAt(ms) / 60000);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %.0f", days[static_cast<int>(t.weekday)],
                months[static_cast<int>(t.month)], static_cast<int>(t.date), static_cast<int>(t.hours),
                static_cast<int>(t.minutes), static_cast<int>(t.seconds), off < 0 ? '-' : '+', std::labs(off) / 60,
                std::labs(off) % 60, t.year);
  return vm.Str(buf);
}
// The parts are taken as UTC, without UtcOf, and the result is a number, not a Date object.
Value DateUtc(Vm& vm, const Value&, Args a, int n, Object*) { return Value(TimeClip(TimeFromParts(vm, a, n))); }

}  // namespace

void InstallDate(Vm& vm) {
  vm.dateProto = vm.NewObject();
  Object* dp = vm.dateProto;
  Function* date = vm.DefineClass(vm.global, "Date", DateCtor, dp);
  // Pairs a script name with the magic that DateGet or DateSet reads back. A new field needs an
  // entry in Field, a case in their switches and its rows here.
  struct Named {
    const char* name;
    int magic;
  };
  for (const Named& m : {Named{"getFullYear", kFullYear}, {"getYear", kYear}, {"getMonth", kMonth}, {"getDate", kDate},
                         {"getDay", kWeekday}, {"getHours", kHours}, {"getMinutes", kMinutes},
                         {"getSeconds", kSeconds}, {"getMilliseconds", kMilliseconds}, {"getTime", kTime},
                         {"getTimezoneOffset", kOffset}, {"getUTCFullYear", kFullYear | kUtc},
                         {"getUTCYear", kYear | kUtc}, {"getUTCMonth", kMonth | kUtc}, {"getUTCDate", kDate | kUtc},
                         {"getUTCDay", kWeekday | kUtc}, {"getUTCHours", kHours | kUtc},
                         {"getUTCMinutes", kMinutes | kUtc}, {"getUTCSeconds", kSeconds | kUtc},
                         {"getUTCMilliseconds", kMilliseconds | kUtc}})
    vm.Method(dp, m.name, DateGet, m.magic);
  vm.Method(dp, "valueOf", DateGet, kTime);
  for (const Named& m : {Named{"setFullYear", kFullYear}, {"setYear", kYear}, {"setMonth", kMonth}, {"setDate", kDate},
                         {"setHours", kHours}, {"setMinutes", kMinutes}, {"setSeconds", kSeconds},
                         {"setMilliseconds", kMilliseconds}, {"setTime", kTime}, {"setUTCFullYear", kFullYear | kUtc},
                         {"setUTCMonth", kMonth | kUtc}, {"setUTCDate", kDate | kUtc}, {"setUTCHours", kHours | kUtc},
                         {"setUTCMinutes", kMinutes | kUtc}, {"setUTCSeconds", kSeconds | kUtc},
                         {"setUTCMilliseconds", kMilliseconds | kUtc}})
    vm.Method(dp, m.name, DateSet, m.magic);
  vm.Method(dp, "toString", DateToString);
  vm.Method(date, "UTC", DateUtc);
}

}  // namespace zodi::swf::avm1
