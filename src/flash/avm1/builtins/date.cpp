// Date: times on the frame clock. Dates start at 2000-01-01 00:00:00 UTC and move with the clock,
// so that a movie's dates are the same on every run; every date is in UTC.

#include <cmath>
#include <ctime>

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// Milliseconds from 1970 to the start of 2000: 10957 days of 86400000.
constexpr double kStartDate = 946684800000.0;

// A date is a primitive wrapper around its milliseconds since 1970. Any other wrapped number
// passes as well, and everything else gives NaN.
double DateValue(const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    const Value& primitive = static_cast<PrimitiveObject*>(self.object)->primitive;
    if (primitive.IsNumber()) return primitive.number;
  }
  return std::nan("");
}

// Date(): the time now as text.
Value DateText(Vm& vm, const Value&, Args&) {
  const std::time_t seconds = static_cast<std::time_t>((kStartDate + vm.ClockMilliseconds()) / 1000);
  char text[64];
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  // The zone is literal text, as gmtime_r has already given UTC. %e pads the day with a space, so
  // the clock's start reads "Sat Jan  1 00:00:00 GMT+0000 2000".
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S GMT+0000 %Y", &parts);
  return Value(text);
}

Value NewDate(Vm& vm, const Value&, Args& args) {
  // The clock may hold fractions of a millisecond; a date made from it is whole.
  double time = kStartDate + std::floor(vm.ClockMilliseconds());
  if (args.size() == 1) {
    // A single argument is a time in milliseconds since 1970, not a year.
    time = vm.ToNumber(args[0]);
  } else if (args.size() >= 2) {
    std::tm parts{};
    // tm counts years from 1900, so 2004 is stored as 104. Months count from 0 both here and in
    // scripts.
    parts.tm_year = ToInt32(vm.ToNumber(args[0])) - 1900;
    parts.tm_mon = ToInt32(vm.ToNumber(args[1]));
    parts.tm_mday = args.size() > 2 ? ToInt32(vm.ToNumber(args[2])) : 1;
    parts.tm_hour = args.size() > 3 ? ToInt32(vm.ToNumber(args[3])) : 0;
    parts.tm_min = args.size() > 4 ? ToInt32(vm.ToNumber(args[4])) : 0;
    parts.tm_sec = args.size() > 5 ? ToInt32(vm.ToNumber(args[5])) : 0;
    // timegm carries fields that are out of range, so month 12 of 2000 is January 2001 and day 0
    // is the last day of the month before. Milliseconds are added afterwards because tm has no
    // field for them.
    time = static_cast<double>(timegm(&parts)) * 1000 + (args.size() > 6 ? vm.ToNumber(args[6]) : 0);
  }
  return Wrap(vm, Value(time), vm.Builtin(BuiltinId::DatePrototype), true);
}

Value GetTime(Vm&, const Value& self, Args&) { return Value(DateValue(self)); }

Value ValueOf(Vm&, const Value& self, Args&) { return Value(DateValue(self)); }

// These small functions are the template arguments of GetField, one for each part of a date.
int FullYear(const std::tm& t) { return t.tm_year + 1900; }
// Counted from 1900, so 2004 gives 104.
int Year(const std::tm& t) { return t.tm_year; }
int Month(const std::tm& t) { return t.tm_mon; }
int DayOfMonth(const std::tm& t) { return t.tm_mday; }
int DayOfWeek(const std::tm& t) { return t.tm_wday; }
int Hours(const std::tm& t) { return t.tm_hour; }
int Minutes(const std::tm& t) { return t.tm_min; }
int Seconds(const std::tm& t) { return t.tm_sec; }

// A field of the date's time in UTC; NaN for a date that is no time.
template <int (*Field)(const std::tm&)>
Value GetField(Vm&, const Value& self, Args&) {
  const double time = DateValue(self);
  // Converting NaN or infinity to time_t would be undefined, so such dates stop here.
  if (!std::isfinite(time)) return Value(std::nan(""));
  // floor, not truncation, keeps times before 1970 in the right second: -1 ms falls in second -1,
  // which is 23:59:59 on 31 December 1969.
  const std::time_t seconds = static_cast<std::time_t>(std::floor(time / 1000));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return Value(Field(parts));
}

Value GetMilliseconds(Vm&, const Value& self, Args&) {
  const double time = DateValue(self);
  return Value(std::isfinite(time) ? std::fmod(time, 1000) : std::nan(""));
}

Value GetTimezoneOffset(Vm&, const Value&, Args&) { return Value(0); }

}  // namespace

void InstallDate(Vm& vm) {
  // Called without new, Date ignores its arguments and gives the current time as text through
  // DateText.
  const BuiltinClass date = DefineClass(
      vm, {.name = "Date", .call = DateText, .construct = NewDate, .keepPrototype = BuiltinId::DatePrototype});
  // Each local getter shares its function with the UTC one, since dates here know no other zone.
  DefineMembers(vm, date.prototype,
                {Method("getTime", GetTime),
                 Method("valueOf", ValueOf),
                 Method("getFullYear", GetField<FullYear>),
                 Method("getUTCFullYear", GetField<FullYear>),
                 Method("getYear", GetField<Year>),
                 Method("getUTCYear", GetField<Year>),
                 Method("getMonth", GetField<Month>),
                 Method("getUTCMonth", GetField<Month>),
                 Method("getDate", GetField<DayOfMonth>),
                 Method("getUTCDate", GetField<DayOfMonth>),
                 Method("getDay", GetField<DayOfWeek>),
                 Method("getUTCDay", GetField<DayOfWeek>),
                 Method("getHours", GetField<Hours>),
                 Method("getUTCHours", GetField<Hours>),
                 Method("getMinutes", GetField<Minutes>),
                 Method("getUTCMinutes", GetField<Minutes>),
                 Method("getSeconds", GetField<Seconds>),
                 Method("getUTCSeconds", GetField<Seconds>),
                 Method("getMilliseconds", GetMilliseconds),
                 Method("getTimezoneOffset", GetTimezoneOffset)});
}

}  // namespace vela::avm1
