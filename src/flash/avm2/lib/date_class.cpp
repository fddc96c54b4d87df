// Date: times on the frame clock, the language's calendar arithmetic, the player's texts of dates
// and its parser of them. Dates start at 2000-01-01 00:00:00 UTC and move with the clock, so that
// a movie's dates are the same on every run; local time is UTC, as in the ActionScript 1/2
// runtime.

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "flash/avm2/lib/natives.h"
#include "flash/format/utf16_text.h"

namespace vela::avm2 {

namespace {

// Milliseconds since 1970-01-01 UTC, the unit of all times here: 10957 days of 86400000 ms.
constexpr double kStartDate = 946684800000.0;
constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerSecond = 1000.0;
// The local time zone, east of UTC, and its daylight saving: none.
constexpr double kLocalOffset = 0;

// Indexed by Fields::day, so Sunday must stay first. ParseDate also matches the first three
// letters of a word against these names and the months, so they must keep to three letters.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A date is one number, in UTC milliseconds; NaN marks a date of no time and is what a new object
// holds until DateInit runs. Calendar fields are not stored but worked out from it on each call.
class DateObject final : public Object {
 public:
  explicit DateObject(ClassObject* of) : Object(ObjectKind::kDate, of, of->instanceTraits.get(), of->prototype) {}
  double time = std::nan("");
};

// Shares its name with the day-and-time arithmetic below; the parameter types tell the two apart
// where DeclareDate passes it to Allocate.
Object* MakeDate(Vm& vm, ClassObject* of) { return vm.Make<DateObject>(of); }

// The date a method works on. Date.prototype is a date (of no time), and the prototype's
// functions called on anything else work on it, as the player's do: they neither fail nor
// change the object they were called on.
DateObject* AsDate(Vm& vm, const Value& self) {
  if (self.IsObject() && self.AsObject()->Kind() == ObjectKind::kDate) return static_cast<DateObject*>(self.AsObject());
  ClassObject* date = vm.LibraryClass(u"Date");
  // The kind is checked before the cast, since a prototype that is a plain object has no time to
  // read. Without a usable prototype the call ends in ThisAs.
  if (date != nullptr && date->prototype != nullptr && date->prototype->Kind() == ObjectKind::kDate) {
    return static_cast<DateObject*>(date->prototype);
  }
  return ThisAs<DateObject>(vm, self, ObjectKind::kDate, u"Date");
}

// Rounds down rather than toward zero, so that times before 1970 land in the right day: -1 ms is
// in day -1, not day 0.
double Day(double t) { return std::floor(t / kMsPerDay); }

// fmod keeps the sign of a, so a negative remainder is lifted by b and the result lies from 0 up
// to b: Positive(-1, 7) is 6. This gives correct weekdays, months and clock times before 1970.
double Positive(double a, double b) {
  const double r = std::fmod(a, b);
  return r < 0 ? r + b : r;
}

// Days from 1970-01-01 to January 1 of year y. The floor terms add the leap days of earlier years:
// 1973 gives 365 * 3 + 1 = 1096, the 1 being that of 1972.
double DayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

bool LeapYear(double y) { return std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0); }

double YearFromTime(double t) {
  // A guess from the mean year length, which the two loops then correct by a step near a year's
  // edge. Day 365 gives 1970 at first; since 1971 starts on day 365, the second loop moves on to
  // 1971.
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (DayFromYear(y) * kMsPerDay > t) --y;
  while (DayFromYear(y + 1) * kMsPerDay <= t) ++y;
  return y;
}

// Days before each month, in a common year.
constexpr std::array<int, 13> kMonthStarts = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The leap day counts only from March on: March starts at day 59 of a common year and 60 of a leap
// year, while February starts at 31 in both.
double MonthStart(int month, bool leap) {
  return kMonthStarts[static_cast<std::size_t>(month)] + (leap && month >= 2 ? 1 : 0);
}

// The calendar parts of a time that has already been shifted to the wanted zone; nothing in it
// records whether that was local time or UTC.
struct Fields {
  double year = 0;
  int month = 0;  // from 0
  int date = 1;   // from 1
  int day = 0;    // of the week, from Sunday
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
};

// Needs a finite time, because NaN can't be converted to the int fields; the callers deal with NaN
// first. For kStartDate, day 10957 is day 0 of 2000, which gives month 0 and date 1.
Fields FieldsOf(double t) {
  Fields f;
  f.year = YearFromTime(t);
  const bool leap = LeapYear(f.year);
  const double inYear = Day(t) - DayFromYear(f.year);
  while (f.month < 11 && inYear >= MonthStart(f.month + 1, leap)) ++f.month;
  f.date = static_cast<int>(inYear - MonthStart(f.month, leap)) + 1;
  // Day 0 was a Thursday, index 4, hence the shift. For 2000-01-01, (10957 + 4) mod 7 is 6,
  // Saturday.
  f.day = static_cast<int>(Positive(Day(t) + 4, 7));
  // Counts from midnight even before 1970: -1 ms becomes 86399999, which reads as 23:59:59.999.
  const double inDay = Positive(t, kMsPerDay);
  f.hours = static_cast<int>(inDay / kMsPerHour);
  f.minutes = static_cast<int>(Positive(std::floor(inDay / kMsPerMinute), 60));
  f.seconds = static_cast<int>(Positive(std::floor(inDay / kMsPerSecond), 60));
  f.milliseconds = static_cast<int>(Positive(inDay, 1000));
  return f;
}

// Drops the fraction toward zero. Infinity passes through, so MakeTime, MakeDay and TimeClip test
// for finite values before they call it.
double Integer(double x) { return std::isnan(x) ? 0 : std::trunc(x); }

// Parts outside their usual range are kept and carry over: 25 hours give 90000000 ms, which
// MakeDate turns into one day and one hour. Fractions are dropped part by part, so 1.9 hours count
// as 1.
double MakeTime(double h, double m, double s, double ms) {
  if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return std::nan("");
  return Integer(h) * kMsPerHour + Integer(m) * kMsPerMinute + Integer(s) * kMsPerSecond + Integer(ms);
}

// Month counts from 0 and date from 1, and both may overflow. Month 12 of 1999 is January 2000,
// month -1 is December of the year before, and date 0 is the last day of the previous month.
double MakeDay(double year, double month, double date) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return std::nan("");
  year = Integer(year);
  month = Integer(month);
  date = Integer(date);
  const double y = year + std::floor(month / 12);
  const int m = static_cast<int>(Positive(month, 12));
  // Tested after the month has carried into the year. The limit lies well outside the roughly
  // 273,800 years either side of 1970 that TimeClip accepts.
  if (std::fabs(y) > 400000) return std::nan("");
  return DayFromYear(y) + MonthStart(m, LeapYear(y)) + date - 1;
}

double MakeDate(double day, double time) {
  if (!std::isfinite(day) || !std::isfinite(time)) return std::nan("");
  return day * kMsPerDay + time;
}

// Gives NaN beyond 100 million days either side of 1970 and drops fractions of a millisecond.
// Adding 0.0 turns a negative zero, as from -0.5, into plain 0.
double TimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return std::nan("");
  return Integer(t) + 0.0;
}

// LocalTime and Utc are inverses. Code that reads or builds local fields goes through them even
// though the offset is zero, so kLocalOffset stays the one place that sets the zone.
double LocalTime(double t) { return t + kLocalOffset; }
double Utc(double t) { return t - kLocalOffset; }

// The clock's fraction is dropped, so a date made from it holds whole milliseconds like those that
// pass TimeClip.
double Now(Vm& vm) { return kStartDate + std::floor(vm.Clock()); }

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string YearText(double year) { return Utf8(NumberToString(year)); }

std::string OffsetText() {
  const int minutes = static_cast<int>(kLocalOffset / kMsPerMinute);
  // The sign is split off first so that the hours and minutes come from a positive number: -90
  // minutes would print as GMT-0130.
  const int magnitude = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "GMT%c%02d%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

enum class DateText : std::uint8_t { kFull, kDate, kTime, kLocale, kLocaleDate, kLocaleTime, kUtc };

// The UTC form reads the time as it is and the others shift it to local time first. For kStartDate
// the full form is "Sat Jan 1 00:00:00 GMT+0000 2000".
std::string TextOf(double t, DateText form) {
  if (std::isnan(t)) return "Invalid Date";
  const Fields f = FieldsOf(form == DateText::kUtc ? t : LocalTime(t));
  const std::string dayMonth = std::string(kDays[static_cast<std::size_t>(f.day)]) + " " +
                               kMonths[static_cast<std::size_t>(f.month)] + " " + std::to_string(f.date);
  const std::string clock = Two(f.hours) + ":" + Two(f.minutes) + ":" + Two(f.seconds);
  // Hours 0 and 12 both show as 12, so 00:05 reads "12:05:00 AM" and 13:05 reads "01:05:00 PM".
  const int twelve = f.hours % 12 == 0 ? 12 : f.hours % 12;
  std::string localeClock = Two(twelve) + ":" + Two(f.minutes) + ":" + Two(f.seconds) + (f.hours < 12 ? " AM" : " PM");
  switch (form) {
    case DateText::kFull:
      return dayMonth + " " + clock + " " + OffsetText() + " " + YearText(f.year);
    case DateText::kDate:
    case DateText::kLocaleDate:
      return dayMonth + " " + YearText(f.year);
    case DateText::kTime:
      return clock + " " + OffsetText();
    case DateText::kLocale:
      return dayMonth + " " + YearText(f.year) + " " + localeClock;
    case DateText::kLocaleTime:
      return localeClock;
    case DateText::kUtc:
      return dayMonth + " " + clock + " " + YearText(f.year) + " UTC";
  }
  return {};
}

// The player's reader of dates as text: the forms its own texts take ("Thu Jan 1 00:00:00
// GMT+0000 1970", "... 1970 UTC"), month/day/year, month names, times with AM or PM, an offset
// after GMT or UTC. NaN for anything else.
double ParseDate(std::u16string_view text) {
  // NaN and -1 mean that a part has not been read yet. The branches below test them to decide what
  // a bare number stands for and to turn away a second month or year.
  double year = std::nan("");
  int month = -1;
  double date = std::nan("");
  double hours = 0, minutes = 0, seconds = 0;
  bool haveTime = false;
  // Set once GMT, UTC or the like has been read. Only then is a + or - accepted, so "2000-01-01"
  // gives NaN at its first dash.
  std::optional<double> offset;  // minutes east of UTC
  int meridiem = 0;              // 1 AM, 2 PM
  std::size_t i = 0;
  // Reads digits from i on and returns how many there were, which lets callers tell a missing
  // number from a written 0.
  auto number = [&](double& value) {
    std::size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') value = value * 10 + (text[i++] - u'0');
    return i - start;
  };
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u' ' || c == u',' || c == u'\t' || c == u'\n' || c == u'\r') {
      ++i;
    } else if (c == u'(') {
      // Skips a remark in parentheses, nested ones included; one that is never closed runs to the
      // end of the text.
      for (int depth = 0; i < text.size();) {
        if (text[i] == u'(') ++depth;
        if (text[i++] == u')' && --depth == 0) break;
      }
    } else if ((c == u'+' || c == u'-') && offset.has_value()) {
      ++i;
      double value = 0;
      const std::size_t digits = number(value);
      if (digits == 0) return std::nan("");
      // One or two digits are hours, more are hours and minutes together: +5 gives 300, and +0530
      // gives 5 * 60 + 30 = 330.
      const double minutesEast = digits <= 2 ? value * 60 : std::floor(value / 100) * 60 + std::fmod(value, 100);
      offset = c == u'-' ? -minutesEast : minutesEast;
    } else if (c >= u'0' && c <= u'9') {
      double value = 0;
      number(value);
      if (i < text.size() && text[i] == u':') {
        // A number before a colon is the hour. Minutes must follow, seconds may, and a second time
        // in the text is refused.
        if (haveTime) return std::nan("");
        haveTime = true;
        hours = value;
        ++i;
        if (number(minutes) == 0) return std::nan("");
        if (i < text.size() && text[i] == u':') {
          ++i;
          if (number(seconds) == 0) return std::nan("");
        }
      } else if (i < text.size() && text[i] == u'/') {
        // Month/day, with the year optional here because it may also stand alone later, as in "1/2
        // 2000".
        if (month >= 0) return std::nan("");
        month = static_cast<int>(value) - 1;
        ++i;
        if (number(date) == 0) return std::nan("");
        if (i < text.size() && text[i] == u'/') {
          ++i;
          if (number(year) == 0) return std::nan("");
        }
      } else if (std::isnan(date) && value <= 31 && (month >= 0 || !std::isnan(year))) {
        // A bare number up to 31 is the day only once a month or year is known. In "Jan 1 2000"
        // the 1 is the day and 2000 the year; a number that comes before both is taken as the
        // year.
        date = value;
      } else if (std::isnan(year)) {
        year = value;
      } else {
        return std::nan("");
      }
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      std::string word;
      while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z'))) {
        // Setting this bit lowers an ASCII letter, and the loop condition lets only such letters
        // through.
        word.push_back(static_cast<char>(text[i] | 0x20));
        ++i;
      }
      if (word == "am" || word == "pm") {
        // AM and PM need a time before them, with an hour from 1 to 12.
        if (!haveTime || hours > 12 || hours == 0) return std::nan("");
        meridiem = word == "am" ? 1 : 2;
      } else if (word == "gmt" || word == "utc" || word == "ut" || word == "z") {
        // Starts at zero; a sign and digits after it, as in "GMT+0100", replace the value.
        offset = 0;
      } else if (word.size() >= 3) {
        // Only the first three letters count, so "Jan" and "January" both match. A weekday name is
        // accepted and then ignored, without a check against the date.
        bool known = false;
        for (std::size_t m = 0; m < kMonths.size(); ++m) {
          std::string name = kMonths[m];
          name[0] = static_cast<char>(name[0] | 0x20);
          if (word.compare(0, 3, name) == 0) {
            if (month >= 0) return std::nan("");
            month = static_cast<int>(m);
            known = true;
          }
        }
        for (const char* day : kDays) {
          std::string name = day;
          name[0] = static_cast<char>(name[0] | 0x20);
          if (word.compare(0, 3, name) == 0) known = true;
        }
        if (!known) return std::nan("");
      } else {
        return std::nan("");
      }
    } else {
      return std::nan("");
    }
  }
  // Day, month and year are all required, while a missing time means midnight.
  if (month < 0 || std::isnan(date) || std::isnan(year)) return std::nan("");
  if (year < 100) year += 1900;
  // 12 AM is hour 0, and 12 PM stays 12 because only hours below 12 are raised.
  if (meridiem == 1 && hours == 12) hours = 0;
  if (meridiem == 2 && hours < 12) hours += 12;
  const double local = MakeDate(MakeDay(year, month, date), MakeTime(hours, minutes, seconds, 0));
  // An offset in the text takes the place of the local zone, so Utc is not applied. It is
  // subtracted because it counts eastward: 05:30 GMT+0530 is 00:00 UTC.
  if (offset) return TimeClip(local - *offset * kMsPerMinute);
  return TimeClip(Utc(local));
}

// new Date(), new Date(time or text), new Date(year, month, date = 1, hours = 0, minutes = 0,
// seconds = 0, ms = 0) in local time; years 0 to 99 are of the 1900s.
double TimeOfArguments(Vm& vm, Args args) {
  if (args.empty()) return Now(vm);
  if (args.size() == 1) {
    // An object is reduced to a primitive first, so that one which yields a string is parsed as
    // text and not converted to a number.
    const Value value = args[0].IsObject() ? vm.ToPrimitive(args[0], Hint::kNone) : args[0];
    if (value.IsString()) return ParseDate(vm.ToText(value));
    return TimeClip(vm.ToNumber(value));
  }
  double year = vm.ToNumber(args[0]);
  // The range test works on the whole part, so 99.5 becomes 1999 while 100 stays the year 100.
  if (!std::isnan(year) && Integer(year) >= 0 && Integer(year) <= 99) year = 1900 + Integer(year);
  const double day = MakeDay(year, vm.ToNumber(args[1]), NumberArg(vm, args, 2, 1));
  const double time = MakeTime(NumberArg(vm, args, 3, 0), NumberArg(vm, args, 4, 0), NumberArg(vm, args, 5, 0),
                               NumberArg(vm, args, 6, 0));
  return TimeClip(Utc(MakeDate(day, time)));
}

Value DateInit(Vm& vm, const Value& self, Args args) {
  AsDate(vm, self)->time = TimeOfArguments(vm, args);
  return Value();
}

// Date(...) as a function: the time now as text, whatever the arguments.
Value DateCall(Vm& vm, const Value&, Args) { return Value(vm.NewStringUtf8(TextOf(Now(vm), DateText::kFull))); }

// The form is a template parameter so that each text method is a function of its own with the
// plain native signature DeclareDate registers.
template <DateText form>
Value Text(Vm& vm, const Value& self, Args) {
  return Value(vm.NewStringUtf8(TextOf(AsDate(vm, self)->time, form)));
}

Value GetTime(Vm& vm, const Value& self, Args) { return Value::Number(AsDate(vm, self)->time); }

Value SetTime(Vm& vm, const Value& self, Args args) {
  DateObject* date = AsDate(vm, self);
  // A missing argument counts as NaN and leaves the date with no time.
  date->time = TimeClip(NumberArg(vm, args, 0, std::nan("")));
  return Value::Number(date->time);
}

Value GetTimezoneOffset(Vm& vm, const Value& self, Args) {
  const double t = AsDate(vm, self)->time;
  if (std::isnan(t)) return Value::Number(t);
  // The script-side sign is the reverse of kLocalOffset: minutes are positive west of UTC. Adding
  // 0.0 keeps the negated zero from reaching scripts as -0.
  return Value::Number(-kLocalOffset / kMsPerMinute + 0.0);
}

// The order matters: Set computes array positions from these values, with the date fields before
// kDay and the clock fields after it.
enum class Field : std::uint8_t { kYear, kMonth, kDate, kDay, kHours, kMinutes, kSeconds, kMilliseconds };

// NaN has to be returned before FieldsOf, which can't split it; every getter of a date with no
// time therefore gives NaN.
template <Field field, bool utc>
Value Get(Vm& vm, const Value& self, Args) {
  const double t = AsDate(vm, self)->time;
  if (std::isnan(t)) return Value::Number(t);
  const Fields f = FieldsOf(utc ? t : LocalTime(t));
  switch (field) {
    case Field::kYear:
      return Value::Number(f.year);
    case Field::kMonth:
      return Value::Number(f.month);
    case Field::kDate:
      return Value::Number(f.date);
    case Field::kDay:
      return Value::Number(f.day);
    case Field::kHours:
      return Value::Number(f.hours);
    case Field::kMinutes:
      return Value::Number(f.minutes);
    case Field::kSeconds:
      return Value::Number(f.seconds);
    case Field::kMilliseconds:
      return Value::Number(f.milliseconds);
  }
  return Value();
}

// setFullYear(year, month, date), setHours(hours, minutes, seconds, ms) and the others: the
// fields from `first` on take the arguments given, the rest keep the date's own. A date that is
// no time stays none, except that setFullYear starts it from +0.
template <Field first, bool utc>
Value Set(Vm& vm, const Value& self, Args args) {
  DateObject* date = AsDate(vm, self);
  double t = date->time;
  if (std::isnan(t)) {
    if (first != Field::kYear) return Value::Number(t);
    // Starts from 1970-01-01 00:00, so setFullYear(2001) alone on such a date gives January 1,
    // 2001.
    t = 0;
  }
  const double local = utc ? t : LocalTime(t);
  const Fields f = FieldsOf(local);
  // In the order MakeDay and then MakeTime take them; the weekday is left out since it follows
  // from the date.
  double values[] = {f.year,
                     static_cast<double>(f.month),
                     static_cast<double>(f.date),
                     static_cast<double>(f.hours),
                     static_cast<double>(f.minutes),
                     static_cast<double>(f.seconds),
                     static_cast<double>(f.milliseconds)};
  // kYear..kDate are 0..2; kHours..kMilliseconds 3..6 (kDay takes no place).
  const int start = first <= Field::kDate ? static_cast<int>(first) : static_cast<int>(first) - 1;
  // Stops at the end of the group, so a date setter can't reach the clock fields. setMonth starts
  // at 1 and takes 2 values, setHours starts at 3 and takes 4.
  const int count = first <= Field::kDate ? 3 - start : 7 - start;
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // The first field is replaced even with no argument, which makes the date NaN; later ones keep
    // their value if omitted.
    if (index < args.size() || i == 0) values[start + i] = NumberArg(vm, args, index, std::nan(""));
  }
  // Overflow carries on as in MakeDay: setMonth(1) on January 31, 2000 asks for February 31 and
  // gives March 2.
  double result =
      MakeDate(MakeDay(values[0], values[1], values[2]), MakeTime(values[3], values[4], values[5], values[6]));
  if (!utc) result = Utc(result);
  date->time = TimeClip(result);
  return Value::Number(date->time);
}

Value Parse(Vm& vm, const Value&, Args args) {
  const Value& value = Arg(args, 0);
  return Value::Number(ParseDate(vm.ToText(value)));
}

// Takes its fields as the constructor with several arguments does, but reads them as UTC, so no
// Utc shift follows. It returns a number rather than a date, and a missing year or month gives
// NaN.
Value DateUtc(Vm& vm, const Value&, Args args) {
  double year = NumberArg(vm, args, 0, std::nan(""));
  if (!std::isnan(year) && Integer(year) >= 0 && Integer(year) <= 99) year = 1900 + Integer(year);
  const double day = MakeDay(year, NumberArg(vm, args, 1, std::nan("")), NumberArg(vm, args, 2, 1));
  const double time = MakeTime(NumberArg(vm, args, 3, 0), NumberArg(vm, args, 4, 0), NumberArg(vm, args, 5, 0),
                               NumberArg(vm, args, 6, 0));
  return Value::Number(TimeClip(MakeDate(day, time)));
}

// The accessors of AS3 (date.fullYear = 2000) are the methods under other names.
template <Field field, bool utc>
void Accessor(ClassBuilder& c, std::string_view name, bool writable = true) {
  c.Getter(name, Get<field, utc>);
  // An assignment carries a single value, so Set replaces only its first field: writing fullYear
  // keeps month and date.
  if (writable) c.Setter(name, Set<field, utc>);
}

}  // namespace

void DeclareDate(ClassBuilder& c) {
  // AsDate's fallback relies on the prototype being a date itself. In the setters' entries the
  // last number equals the count Set works out for that first field, such as 3 for the year and 4
  // for the hours, so the two must change together.
  c.Dynamic()
      .Allocate(MakeDate)
      .PrototypeOfOwnKind()
      .Init(DateInit, 0, 7)
      .Call(DateCall)
      .StaticMethod("parse", Parse, 0, 1)
      .StaticMethod("UTC", DateUtc, 0, 7)
      .Length(7)
      .Method("valueOf", GetTime, 0, 0)
      .Method("getTime", GetTime, 0, 0)
      .Method("setTime", SetTime, 0, 1)
      .Method("toString", Text<DateText::kFull>, 0, 0)
      .Method("toDateString", Text<DateText::kDate>, 0, 0)
      .Method("toTimeString", Text<DateText::kTime>, 0, 0)
      .Method("toLocaleString", Text<DateText::kLocale>, 0, 0)
      .Method("toLocaleDateString", Text<DateText::kLocaleDate>, 0, 0)
      .Method("toLocaleTimeString", Text<DateText::kLocaleTime>, 0, 0)
      .Method("toUTCString", Text<DateText::kUtc>, 0, 0)
      .Method("getTimezoneOffset", GetTimezoneOffset, 0, 0)
      .Method("getFullYear", Get<Field::kYear, false>, 0, 0)
      .Method("getUTCFullYear", Get<Field::kYear, true>, 0, 0)
      .Method("getMonth", Get<Field::kMonth, false>, 0, 0)
      .Method("getUTCMonth", Get<Field::kMonth, true>, 0, 0)
      .Method("getDate", Get<Field::kDate, false>, 0, 0)
      .Method("getUTCDate", Get<Field::kDate, true>, 0, 0)
      .Method("getDay", Get<Field::kDay, false>, 0, 0)
      .Method("getUTCDay", Get<Field::kDay, true>, 0, 0)
      .Method("getHours", Get<Field::kHours, false>, 0, 0)
      .Method("getUTCHours", Get<Field::kHours, true>, 0, 0)
      .Method("getMinutes", Get<Field::kMinutes, false>, 0, 0)
      .Method("getUTCMinutes", Get<Field::kMinutes, true>, 0, 0)
      .Method("getSeconds", Get<Field::kSeconds, false>, 0, 0)
      .Method("getUTCSeconds", Get<Field::kSeconds, true>, 0, 0)
      .Method("getMilliseconds", Get<Field::kMilliseconds, false>, 0, 0)
      .Method("getUTCMilliseconds", Get<Field::kMilliseconds, true>, 0, 0)
      .Method("setFullYear", Set<Field::kYear, false>, 0, 3)
      .Method("setUTCFullYear", Set<Field::kYear, true>, 0, 3)
      .Method("setMonth", Set<Field::kMonth, false>, 0, 2)
      .Method("setUTCMonth", Set<Field::kMonth, true>, 0, 2)
      .Method("setDate", Set<Field::kDate, false>, 0, 1)
      .Method("setUTCDate", Set<Field::kDate, true>, 0, 1)
      .Method("setHours", Set<Field::kHours, false>, 0, 4)
      .Method("setUTCHours", Set<Field::kHours, true>, 0, 4)
      .Method("setMinutes", Set<Field::kMinutes, false>, 0, 3)
      .Method("setUTCMinutes", Set<Field::kMinutes, true>, 0, 3)
      .Method("setSeconds", Set<Field::kSeconds, false>, 0, 2)
      .Method("setUTCSeconds", Set<Field::kSeconds, true>, 0, 2)
      .Method("setMilliseconds", Set<Field::kMilliseconds, false>, 0, 1)
      .Method("setUTCMilliseconds", Set<Field::kMilliseconds, true>, 0, 1);
  Accessor<Field::kYear, false>(c, "fullYear");
  Accessor<Field::kYear, true>(c, "fullYearUTC");
  Accessor<Field::kMonth, false>(c, "month");
  Accessor<Field::kMonth, true>(c, "monthUTC");
  Accessor<Field::kDate, false>(c, "date");
  Accessor<Field::kDate, true>(c, "dateUTC");
  // The weekday is read-only because Set has no place for it among its values.
  Accessor<Field::kDay, false>(c, "day", false);
  Accessor<Field::kDay, true>(c, "dayUTC", false);
  Accessor<Field::kHours, false>(c, "hours");
  Accessor<Field::kHours, true>(c, "hoursUTC");
  Accessor<Field::kMinutes, false>(c, "minutes");
  Accessor<Field::kMinutes, true>(c, "minutesUTC");
  Accessor<Field::kSeconds, false>(c, "seconds");
  Accessor<Field::kSeconds, true>(c, "secondsUTC");
  Accessor<Field::kMilliseconds, false>(c, "milliseconds");
  Accessor<Field::kMilliseconds, true>(c, "millisecondsUTC");
  // These accessors share the functions of getTime and setTime, so assigning time is clipped in
  // the same way.
  c.Getter("timezoneOffset", GetTimezoneOffset).Getter("time", GetTime).Setter("time", SetTime);
}

}  // namespace vela::avm2
