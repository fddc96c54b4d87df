// Math: its constants and functions; random numbers come from the machine's fixed seed.

#include <cmath>

#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

namespace {

template <double (*F)(double)>
Value Unary(Vm& vm, const Value&, Args args) {
  // F is fixed at compile time, so each Math function becomes its own native with the same
  // signature. A missing argument would count as NaN.
  return Value::Number(F(NumberArg(vm, args, 0, std::nan(""))));
}

// These wrappers give Unary plain functions of one double; the std names are overloaded for other
// types too.
double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }
// Halves go up (-2.5 rounds to -2); what rounds to zero is +0, as the player gives it.
double Round(double x) {
  // NaN and the infinities are returned unchanged.
  if (!std::isfinite(x)) return x;
  // 2.5 gives floor(3.0) = 3, while -2.6 gives floor(-2.1) = -3.
  const double r = std::floor(x + 0.5);
  return r == 0 ? 0.0 : r;
}

Value Atan2(Vm& vm, const Value&, Args args) {
  // As in C, the first argument is y and the second x.
  return Value::Number(std::atan2(NumberArg(vm, args, 0, std::nan("")), NumberArg(vm, args, 1, std::nan(""))));
}

Value Pow(Vm& vm, const Value&, Args args) {
  const double x = NumberArg(vm, args, 0, std::nan(""));
  // Both arguments are converted before any special case returns, so a conversion with side
  // effects runs whatever the other value is.
  const double y = NumberArg(vm, args, 1, std::nan(""));
  // 1 to the power of anything but NaN is 1; to Infinity it is NaN in the language.
  if (std::isnan(y)) return Value::Number(std::nan(""));
  // std::pow would return 1 for a base of 1 or -1 with an infinite exponent, and also for 1 to the
  // power of NaN, which is why these cases are taken out first.
  if ((x == 1 || x == -1) && std::isinf(y)) return Value::Number(std::nan(""));
  // The player's negative infinity to a negative power is always -0.
  if (std::isinf(x) && x < 0 && y < 0) return Value::Number(-0.0);
  // What is left follows std::pow, including a result of 1 for an exponent of 0, even when x is
  // NaN.
  return Value::Number(std::pow(x, y));
}

Value Extreme(Vm& vm, Args args, bool max) {
  // These starting values are also the results without arguments: max() is -Infinity and min() is
  // Infinity.
  double best = max ? -HUGE_VAL : HUGE_VAL;
  for (const Value& arg : args) {
    const double x = vm.ToNumber(arg);
    // Returns at the first NaN, so the arguments after it are never converted.
    if (std::isnan(x)) return Value::Number(std::nan(""));
    // Zeros compare equal, so the sign decides between them: max(-0, 0) replaces -0 with 0, and
    // min(0, -0) replaces 0 with -0.
    if (max ? (x > best || (x == 0 && best == 0 && !std::signbit(x)))
            : (x < best || (x == 0 && best == 0 && std::signbit(x)))) {
      best = x;
    }
  }
  return Value::Number(best);
}

Value Max(Vm& vm, const Value&, Args args) { return Extreme(vm, args, true); }
Value Min(Vm& vm, const Value&, Args args) { return Extreme(vm, args, false); }
Value Random(Vm& vm, const Value&, Args) { return Value::Number(vm.Random()); }

// There is no return statement: Throw does not come back.
Value NotAFunction(Vm& vm, const Value&, Args) { vm.Throw(ErrorType::kTypeError, 1075); }
Value NotAConstructor(Vm& vm, const Value&, Args) { vm.Throw(ErrorType::kTypeError, 1076); }

}  // namespace

// Shared with Number, so it adds members only and leaves it to the caller to say what calling or
// constructing the class does.
void DeclareMathMembers(ClassBuilder& c) {
  c.Constant("E", Value::Number(2.718281828459045))
      .Constant("LN10", Value::Number(2.302585092994046))
      .Constant("LN2", Value::Number(0.6931471805599453))
      .Constant("LOG10E", Value::Number(0.4342944819032518))
      .Constant("LOG2E", Value::Number(1.4426950408889634))
      .Constant("PI", Value::Number(3.141592653589793))
      .Constant("SQRT1_2", Value::Number(0.7071067811865476))
      .Constant("SQRT2", Value::Number(1.4142135623730951))
      .StaticMethod("abs", Unary<Abs>, 1, 1)
      .StaticMethod("acos", Unary<Acos>, 1, 1)
      .StaticMethod("asin", Unary<Asin>, 1, 1)
      .StaticMethod("atan", Unary<Atan>, 1, 1)
      .StaticMethod("atan2", Atan2, 2, 2)
      .StaticMethod("ceil", Unary<Ceil>, 1, 1)
      .StaticMethod("cos", Unary<Cos>, 1, 1)
      .StaticMethod("exp", Unary<Exp>, 1, 1)
      .StaticMethod("floor", Unary<Floor>, 1, 1)
      .StaticMethod("log", Unary<Log>, 1, 1)
      .StaticMethod("max", Max)
      .Length(2)
      .StaticMethod("min", Min)
      .Length(2)
      .StaticMethod("pow", Pow, 2, 2)
      .StaticMethod("random", Random, 0, 0)
      .StaticMethod("round", Unary<Round>, 1, 1)
      .StaticMethod("sin", Unary<Sin>, 1, 1)
      .StaticMethod("sqrt", Unary<Sqrt>, 1, 1)
      .StaticMethod("tan", Unary<Tan>, 1, 1);
}

void DeclareMath(ClassBuilder& c) {
  // Math() throws TypeError 1075 and new Math() throws 1076.
  c.Final().Call(NotAFunction).Construct(NotAConstructor);
  DeclareMathMembers(c);
}

}  // namespace vela::avm2
