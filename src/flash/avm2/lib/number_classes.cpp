// Number, int, uint and Boolean: conversions when called or constructed, the constants, and the
// player's toString, toFixed, toPrecision and toExponential.

#include <limits>

#include "flash/avm2/lib/natives.h"
#include "flash/avm2/lib/number_format.h"

namespace vela::avm2 {

namespace {

// The number a method of Number was called on; the prototype object reads as 0.
double ThisNumber(Vm& vm, const Value& self, std::u16string_view method) {
  if (self.IsNumeric()) return self.AsNumber();
  if (self.IsObject()) {
    const ClassObject* number = vm.Classes().number;
    // The prototypes are objects, not numeric values, so they are recognised by identity. A class
    // pointer that is still null is passed over.
    for (ClassObject* c : {vm.Classes().number, vm.Classes().intClass, vm.Classes().uintClass}) {
      if (c != nullptr && self.AsObject() == c->prototype) return 0;
    }
    (void)number;
  }
  // Other receivers, such as strings or plain objects, end here; Throw does not return, so no
  // value is needed.
  vm.Throw(ErrorType::kTypeError, 1004, {method});
}

Value NumberConstruct(Vm& vm, const Value&, Args args) {
  return Value::Number(args.empty() ? 0 : vm.ToNumber(args[0]));
}
// Conversion wraps to 32 bits: int(4294967295) is -1, and in the line below uint(-1) is
// 4294967295.
Value IntConstruct(Vm& vm, const Value&, Args args) { return Value::Int(args.empty() ? 0 : vm.ToInt32(args[0])); }
Value UintConstruct(Vm& vm, const Value&, Args args) { return Value::UInt(args.empty() ? 0 : vm.ToUint32(args[0])); }

Value NumberToStringFn(Vm& vm, const Value& self, Args args) {
  const double value = ThisNumber(vm, self, u"Number.prototype.toString");
  const Value& radixArg = Arg(args, 0);
  // Undefined means 10 even when passed explicitly. Null does not: it converts to 0 and fails the
  // range check.
  const double radix = radixArg.IsUndefined() ? 10 : vm.ToNumber(radixArg);
  // The check is made on the double, before the cast drops the fraction: 2.5 is used as 2, but
  // 36.5 throws. Testing for NaN matters too, as it would pass both comparisons.
  if (radix < 2 || radix > 36 || std::isnan(radix)) {
    vm.Throw(ErrorType::kRangeError, 1003, {NumberToString(radix)});
  }
  return Value(vm.NewString(NumberToString(value, static_cast<int>(radix))));
}

Value NumberValueOf(Vm& vm, const Value& self, Args) {
  return Value::Number(ThisNumber(vm, self, u"Number.prototype.valueOf"));
}

int DigitsArg(Vm& vm, Args args, int low, int high) {
  // A missing argument is 0, while an explicit undefined converts to NaN and takes the lowest
  // count allowed.
  const double digits = NumberArg(vm, args, 0, 0);
  if (std::isnan(digits)) return low;
  // Compared before truncation: with a limit of 20, 2.9 becomes 2, but 20.5 and -0.5 throw.
  if (digits < low || digits > high) vm.Throw(ErrorType::kRangeError, 1002);
  return static_cast<int>(digits);
}

Value ToFixed(Vm& vm, const Value& self, Args args) {
  const double value = ThisNumber(vm, self, u"Number.prototype.toFixed");
  // The receiver has been checked by now, so a wrong receiver is reported before a wrong digit
  // count.
  return Value(vm.NewString(ToFixedText(value, DigitsArg(vm, args, 0, 20))));
}

Value ToPrecision(Vm& vm, const Value& self, Args args) {
  const double value = ThisNumber(vm, self, u"Number.prototype.toPrecision");
  // Has to come before DigitsArg, whose default of 0 lies below the minimum of 1 and would make
  // toPrecision() throw.
  if (Arg(args, 0).IsUndefined()) return Value(vm.NewString(NumberToString(value)));
  return Value(vm.NewString(ToPrecisionText(value, DigitsArg(vm, args, 1, 21))));
}

Value ToExponential(Vm& vm, const Value& self, Args args) {
  const double value = ThisNumber(vm, self, u"Number.prototype.toExponential");
  return Value(vm.NewString(ToExponentialText(value, DigitsArg(vm, args, 0, 20))));
}

// Shared by Number, int and uint. toLocaleString is the same function as toString, so it takes a
// radix as well and ignores the locale.
void DeclareNumberMethods(ClassBuilder& c) {
  c.Final()
      .Method("toString", NumberToStringFn, 0, 1)
      .Method("toLocaleString", NumberToStringFn, 0, 1)
      .Method("valueOf", NumberValueOf, 0, 0)
      .Method("toFixed", ToFixed, 0, 1)
      .Method("toPrecision", ToPrecision, 0, 1)
      .Method("toExponential", ToExponential, 0, 1)
      .Constant("length", Value::Int(1));
}

bool ThisBoolean(Vm& vm, const Value& self, std::u16string_view method) {
  if (self.IsBoolean()) return self.AsBool();
  // Boolean.prototype reads as false, as Number.prototype reads as 0.
  if (self.IsObject() && vm.Classes().boolean != nullptr && self.AsObject() == vm.Classes().boolean->prototype) {
    return false;
  }
  vm.Throw(ErrorType::kTypeError, 1004, {method});
}

// Boolean() without an argument converts undefined, which is false.
Value BooleanConstruct(Vm& vm, const Value&, Args args) { return Value::Bool(vm.ToBoolean(Arg(args, 0))); }

Value BooleanToString(Vm& vm, const Value& self, Args) {
  return Value(ThisBoolean(vm, self, u"Boolean.prototype.toString") ? vm.Strings().trueText : vm.Strings().falseText);
}

Value BooleanValueOf(Vm& vm, const Value& self, Args) {
  return Value::Bool(ThisBoolean(vm, self, u"Boolean.prototype.valueOf"));
}

}  // namespace

void DeclareNumber(ClassBuilder& c) {
  DeclareNumberMethods(c);
  DeclareMathMembers(c);
  // The same function serves new Number(x) and Number(x), so both give a plain number and not a
  // wrapper object. MIN_VALUE uses denorm_min, the smallest positive double; numeric_limits' min()
  // would give the smallest normal one.
  c.Construct(NumberConstruct)
      .Call(NumberConstruct)
      .Constant("MAX_VALUE", Value::Number(std::numeric_limits<double>::max()))
      .Constant("MIN_VALUE", Value::Number(std::numeric_limits<double>::denorm_min()))
      .Constant("NaN", Value::Number(std::nan("")))
      .Constant("NEGATIVE_INFINITY", Value::Number(-HUGE_VAL))
      .Constant("POSITIVE_INFINITY", Value::Number(HUGE_VAL));
}

// MIN_VALUE is written as a subtraction because 2147483648 does not fit an int, so negating it
// would not be an int expression.
void DeclareInt(ClassBuilder& c) {
  DeclareNumberMethods(c);
  c.Construct(IntConstruct)
      .Call(IntConstruct)
      .Constant("MAX_VALUE", Value::Int(2147483647))
      .Constant("MIN_VALUE", Value::Int(-2147483647 - 1));
}

// The maximum needs UInt, being past int's range; the minimum, 0, is stored as an int.
void DeclareUint(ClassBuilder& c) {
  DeclareNumberMethods(c);
  c.Construct(UintConstruct)
      .Call(UintConstruct)
      .Constant("MAX_VALUE", Value::UInt(4294967295u))
      .Constant("MIN_VALUE", Value::Int(0));
}

// Called or constructed, Boolean gives a plain boolean, so ThisBoolean has no wrapper objects to
// unpack.
void DeclareBoolean(ClassBuilder& c) {
  c.Final()
      .Construct(BooleanConstruct)
      .Call(BooleanConstruct)
      .Method("toString", BooleanToString, 0, 0)
      .Method("valueOf", BooleanValueOf, 0, 0)
      .Constant("length", Value::Int(1));
}

}  // namespace vela::avm2
