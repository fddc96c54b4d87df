// Math.

#include <cmath>

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// These wrappers give each overloaded std function one plain double(double) address, which Unary
// needs as its template argument.
double Abs(double x) { return std::fabs(x); }
double Ceil(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double Round(double x) { return std::floor(x + 0.5); }
double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }

// A function of one number; NaN without one.
template <double (*Function)(double)>
Value Unary(Vm& vm, const Value&, Args& args) {
  // The function is fixed at compile time, so each use of Unary is a separate native with the
  // usual signature. Arguments after the first are ignored without being converted.
  return Value(args.empty() ? std::nan("") : Function(vm.ToNumber(args[0])));
}

// The y coordinate comes first: atan2(1, 0) is a quarter turn, about 1.571.
Value Atan2(Vm& vm, const Value&, Args& args) {
  return Value(std::atan2(vm.ToNumber(Arg(args, 0)), vm.ToNumber(Arg(args, 1))));
}

// Follows std::pow: a negative base with a fractional exponent gives NaN, and an exponent of 0
// gives 1.
Value Pow(Vm& vm, const Value&, Args& args) {
  return Value(std::pow(vm.ToNumber(Arg(args, 0)), vm.ToNumber(Arg(args, 1))));
}

// No arguments give Infinity, the value that any number would lower.
Value Min(Vm& vm, const Value&, Args& args) {
  if (args.empty()) return Value(HUGE_VAL);
  // Converted before the count is checked, so a lone object argument still has its conversion run
  // although the answer is NaN.
  double result = vm.ToNumber(args[0]);
  // One number is compared with the missing second one.
  if (args.size() == 1) return Value(std::nan(""));
  for (std::size_t i = 1; i < args.size(); ++i) {
    const double x = vm.ToNumber(args[i]);
    // Once the result is NaN it stays so, because x < NaN is false: min(3, NaN, 1) goes from 3 to
    // NaN and skips the 1.
    if (std::isnan(x) || x < result) result = x;
  }
  return Value(result);
}

// The mirror of Min: no arguments give -Infinity, a lone one NaN, and a NaN anywhere wins. Keep
// the two in step when changing either.
Value Max(Vm& vm, const Value&, Args& args) {
  if (args.empty()) return Value(-HUGE_VAL);
  double result = vm.ToNumber(args[0]);
  // One number is compared with the missing second one.
  if (args.size() == 1) return Value(std::nan(""));
  for (std::size_t i = 1; i < args.size(); ++i) {
    const double x = vm.ToNumber(args[i]);
    if (std::isnan(x) || x > result) result = x;
  }
  return Value(result);
}

// The number comes from the VM and no generator is kept here.
Value Random(Vm& vm, const Value&, Args&) { return Value(vm.Random()); }

}  // namespace

// Functions of one number go through Unary; atan2, pow, min and max are registered directly
// because they deal with their own argument counts.
void InstallMath(Vm& vm) {
  DefineMembers(vm, DefineObject(vm, "Math"),
                {Method("abs", Unary<Abs>),
                 Method("ceil", Unary<Ceil>),
                 Method("floor", Unary<Floor>),
                 Method("round", Unary<Round>),
                 Method("sqrt", Unary<Sqrt>),
                 Method("sin", Unary<Sin>),
                 Method("cos", Unary<Cos>),
                 Method("tan", Unary<Tan>),
                 Method("asin", Unary<Asin>),
                 Method("acos", Unary<Acos>),
                 Method("atan", Unary<Atan>),
                 Method("exp", Unary<Exp>),
                 Method("log", Unary<Log>),
                 Method("atan2", Atan2),
                 Method("pow", Pow),
                 Method("min", Min),
                 Method("max", Max),
                 Method("random", Random),
                 Constant("PI", Value(M_PI)),
                 Constant("E", Value(M_E)),
                 Constant("LN2", Value(M_LN2)),
                 Constant("LN10", Value(M_LN10)),
                 Constant("LOG2E", Value(M_LOG2E)),
                 Constant("LOG10E", Value(M_LOG10E)),
                 Constant("SQRT2", Value(M_SQRT2)),
                 Constant("SQRT1_2", Value(M_SQRT1_2))});
}

}  // namespace vela::avm1
