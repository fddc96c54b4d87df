// Number: its constants, and toString in any radix.

#include <cmath>

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// A Primitive object is unwrapped to the value it holds before conversion, so toString and valueOf
// work alike on 5 and on new Number(5). Any other value goes straight to vm.ToNumber.
double ThisNumber(Vm& vm, const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    return vm.ToNumber(static_cast<PrimitiveObject*>(self.object)->primitive);
  }
  return vm.ToNumber(self);
}

Value NumberOf(Vm& vm, const Value&, Args& args) { return Value(args.empty() ? 0.0 : vm.ToNumber(args[0])); }

// The prototype comes from the builtin slot, not from the constructor's current prototype
// property. Without an argument the wrapped value is 0.
Value NewNumber(Vm& vm, const Value&, Args& args) {
  return Wrap(vm, Value(args.empty() ? 0.0 : vm.ToNumber(args[0])), vm.Builtin(BuiltinId::NumberPrototype));
}

Value ToString(Vm& vm, const Value& self, Args& args) {
  // A missing or undefined radix means 10. One that converts to NaN or infinity also becomes 10 on
  // the next line, and a fraction is cut off there, so 16.9 reaches NumberText as 16.
  const double radix = args.empty() || args[0].IsUndefined() ? 10 : vm.ToNumber(args[0]);
  return Value(NumberText(ThisNumber(vm, self), std::isfinite(radix) ? ToInt32(radix) : 10));
}

Value ValueOf(Vm& vm, const Value& self, Args&) { return Value(ThisNumber(vm, self)); }

}  // namespace

void InstallNumber(Vm& vm) {
  const BuiltinClass number = DefineClass(
      vm, {.name = "Number", .call = NumberOf, .construct = NewNumber, .keepPrototype = BuiltinId::NumberPrototype});
  DefineMembers(vm, number.constructor,
                {Constant("MAX_VALUE", Value(1.7976931348623157e308)),
                 Constant("MIN_VALUE", Value(4.9406564584124654e-324)), Constant("NaN", Value(std::nan(""))),
                 Constant("POSITIVE_INFINITY", Value(HUGE_VAL)), Constant("NEGATIVE_INFINITY", Value(-HUGE_VAL))});
  DefineMembers(vm, number.prototype, {Method("toString", ToString), Method("valueOf", ValueOf)});
}

}  // namespace vela::avm1
