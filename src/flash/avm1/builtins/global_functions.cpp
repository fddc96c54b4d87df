// The global functions: numbers from text, escape and unescape, the clock and its timers, and the
// host's commands and links, which a conversion never follows.

#include <cmath>

#include "flash/avm1/builtins/data_loads.h"
#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

// Reads an integer as far as its digits go, so "12px" gives 12; the rest of the text is ignored.
// No argument gives undefined, while text with no usable digit gives NaN. The result builds up in
// a double, so long numbers lose precision instead of wrapping.
Value ParseInt(Vm& vm, const Value&, Args& args) {
  if (args.empty()) return Value();
  std::string text = vm.ToString(Arg(args, 0));
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // The sign comes before any 0x prefix, so "-0x10" gives -16.
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const bool radixGiven = args.size() > 1;
  // Radix 0 stands for "find it from the text". A given radix outside 2 to 36, including an
  // explicit 0, ends in NaN on the next line and never gets that far.
  int radix = radixGiven ? ToInt32(vm.ToNumber(args[1])) : 0;
  if (radixGiven && (radix < 2 || radix > 36)) return Value(std::nan(""));
  if ((radix == 0 || radix == 16) && i + 1 < text.size() && text[i] == '0' &&
      (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    // The prefix is skipped only for a radix of 16 or none. With radix 10, "0x1F" stops at the x
    // and gives 0; bare "0x" has no digits left and gives NaN.
    radix = 16;
    i += 2;
  } else if (radix == 0 && i + 1 < text.size() && text[i] == '0') {
    // The leading 0 is not skipped, as it counts as a digit: "010" gives 8, and "09" gives 0
    // because 9 ends the number. A lone "0" stays decimal.
    radix = 8;
  }
  if (radix == 0) radix = 10;
  if (radix < 2 || radix > 36) return Value(std::nan(""));
  double result = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // 99 is above every radix, so any character but a letter or digit ends the number.
    const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99);
    if (digit >= radix) break;
    result = result * radix + digit;
    any = true;
  }
  if (!any) return Value(std::nan(""));
  return Value(negative ? -result : result);
}

namespace {

Value ParseFloat(Vm& vm, const Value&, Args& args) {
  if (args.empty()) return Value();
  // The qualifier matters: a plain ParseFloat here would name this native and not the text parser
  // of the enclosing namespace.
  return Value(avm1::ParseFloat(vm.ToString(args[0])));
}

Value IsNaN(Vm& vm, const Value&, Args& args) { return Value(std::isnan(vm.ToNumber(Arg(args, 0)))); }

Value IsFinite(Vm& vm, const Value&, Args& args) { return Value(std::isfinite(vm.ToNumber(Arg(args, 0)))); }

// Escaping can make text three times as long, so the result goes through vm.Checked.
Value Escape(Vm& vm, const Value&, Args& args) { return Value(vm.Checked(EscapeUrl(vm.ToString(Arg(args, 0))))); }

// Turns %XX into one byte and + into a space, so "a%20b+c" gives "a b c". Bytes are put out raw,
// and several escapes may together form one UTF-8 character.
Value Unescape(Vm& vm, const Value&, Args& args) {
  const std::string text = vm.ToString(Arg(args, 0));
  std::string result;
  // False past the end of the text, so an escape cut off at the end is never read beyond it.
  auto hex = [&](std::size_t at) { return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      result.push_back(text[i] == '+' ? ' ' : text[i]);
    } else if (hex(i + 1) && hex(i + 2)) {
      result.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      // A broken escape is dropped up to its first character that is not a hex digit.
      i += hex(i + 1) ? 2 : 1;
    }
  }
  return Value(result);
}

Value GetTimer(Vm& vm, const Value&, Args&) { return Value(std::floor(vm.ClockMilliseconds())); }

// setInterval and setTimeout: (function, delay, arguments...) or (object, "method", delay,
// arguments...). A timeout runs once.
Value StartTimer(Vm& vm, Args& args, bool once) {
  Vm::Interval interval;
  interval.once = once;
  std::size_t next = 2;
  // A function as first argument picks the first form; its extra arguments start at index 2.
  // Otherwise the method name takes a place and they start at index 3.
  if (Arg(args, 0).IsObject() && Arg(args, 0).object->kind == ObjectKind::Function) {
    interval.function = args[0];
    interval.period = vm.ToNumber(Arg(args, 1));
  } else {
    interval.self = Arg(args, 0);
    // The method is looked up once, now. Assigning another function to that member later does not
    // change what this timer holds.
    interval.function = vm.Get(interval.self, vm.ToString(Arg(args, 1)));
    interval.period = vm.ToNumber(Arg(args, 2));
    next = 3;
  }
  // Periods are at least 10 ms. NaN needs the finite test, since NaN < 10 is false.
  if (!std::isfinite(interval.period) || interval.period < 10) interval.period = 10;
  for (std::size_t i = next; i < args.size(); ++i) interval.args.push_back(args[i]);
  interval.next = vm.ClockMilliseconds() + interval.period;
  // With 1000 timers waiting, a new one is refused with undefined and uses up no id.
  if (vm.Intervals().size() >= 1000) return Value();
  interval.id = vm.NextIntervalId();
  vm.Intervals().push_back(interval);
  return Value(interval.id);
}

Value SetInterval(Vm& vm, const Value&, Args& args) { return StartTimer(vm, args, false); }

Value SetTimeout(Vm& vm, const Value&, Args& args) { return StartTimer(vm, args, true); }

// clearInterval and clearTimeout.
Value ClearTimer(Vm& vm, const Value&, Args& args) {
  const int id = ToInt32(vm.ToNumber(Arg(args, 0)));
  // An unknown id removes nothing. A timer's own function may call this, so code that walks the
  // list while running scripts must expect it to shrink.
  std::erase_if(vm.Intervals(), [id](const Vm::Interval& interval) { return interval.id == id; });
  return Value();
}

Value Fscommand(Vm& vm, const Value&, Args& args) {
  // Only the command name is read; further arguments are not even converted.
  vm.IgnoreHostCommand(vm.ToString(Arg(args, 0)));
  return Value();
}

// getURL.
Value OpenNothing(Vm& vm, const Value&, Args& args) {
  vm.OpenNothing(vm.ToString(Arg(args, 0)));
  return Value();
}

}  // namespace

// Every byte except ASCII letters and digits becomes % and two uppercase hex digits, so a space is
// %20 and never +. LoadVars relies on this: & and = inside names or values cannot be mistaken for
// separators.
std::string EscapeUrl(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    // The index below needs the unsigned byte; a negative char would reach before the start of the
    // digit table.
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      result.push_back(c);
    } else {
      static const char* const kHex = "0123456789ABCDEF";
      result += '%';
      result += kHex[byte >> 4];
      result += kHex[byte & 15];
    }
  }
  return result;
}

// Both clear names share one function because intervals and timeouts sit in one list and draw ids
// from the same source.
void InstallGlobalFunctions(Vm& vm) {
  DefineMembers(vm, vm.Global(),
                {Method("parseInt", ParseInt), Method("parseFloat", ParseFloat), Method("isNaN", IsNaN),
                 Method("isFinite", IsFinite), Method("escape", Escape), Method("unescape", Unescape),
                 Method("getTimer", GetTimer), Method("setInterval", SetInterval), Method("setTimeout", SetTimeout),
                 Method("clearInterval", ClearTimer), Method("clearTimeout", ClearTimer),
                 Method("fscommand", Fscommand), Method("getURL", OpenNothing), Method("loadVariables", LoadVariables),
                 Method("loadVariablesNum", LoadVariablesNum), Constant("NaN", Value(std::nan(""))),
                 Constant("Infinity", Value(HUGE_VAL))});
}

}  // namespace vela::avm1
