// Boolean.

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// A Boolean wrapper object is judged by the primitive inside it, so a wrapped false reads as false
// instead of being converted as an object. Any other receiver goes through the ordinary
// conversion.
bool ThisBoolean(Vm& vm, const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    return vm.ToBoolean(static_cast<PrimitiveObject*>(self.object)->primitive);
  }
  return vm.ToBoolean(self);
}

Value BooleanOf(Vm& vm, const Value&, Args& args) { return Value(!args.empty() && vm.ToBoolean(args[0])); }

// With no argument the wrapped value is false, without `ToBoolean` being asked. The wrapper gets
// the prototype that `InstallBoolean` keeps under `BooleanPrototype`.
Value NewBoolean(Vm& vm, const Value&, Args& args) {
  return Wrap(vm, Value(!args.empty() && vm.ToBoolean(args[0])), vm.Builtin(BuiltinId::BooleanPrototype));
}

Value ToString(Vm& vm, const Value& self, Args&) { return Value(ThisBoolean(vm, self) ? "true" : "false"); }

Value ValueOf(Vm& vm, const Value& self, Args&) { return Value(ThisBoolean(vm, self)); }

}  // namespace

void InstallBoolean(Vm& vm) {
  const BuiltinClass boolean = DefineClass(
      vm,
      {.name = "Boolean", .call = BooleanOf, .construct = NewBoolean, .keepPrototype = BuiltinId::BooleanPrototype});
  DefineMembers(vm, boolean.prototype, {Method("toString", ToString), Method("valueOf", ValueOf)});
}

}  // namespace vela::avm1
