// The flash package of Flash 8 movies and its flash.geom classes.

#include "flash/avm1/builtins/geom.h"

namespace vela::avm1 {

namespace {

// Hides a property from movies before version 8 (an ASSetPropFlags version bit).
constexpr std::uint16_t kVersion8 = 0x1000;

}  // namespace

double NumberMember(Vm& vm, const Value& target, const char* name) { return vm.ToNumber(vm.Get(target, name)); }

Value NewPoint(Vm& vm, Value x, Value y) {
  return vm.Construct(Value(vm.Builtin(BuiltinId::Point)), {std::move(x), std::move(y)});
}

void InstallGeom(Vm& vm) {
  Object* flash = vm.MakeObject();
  Object* geom = vm.MakeObject();
  DefineMembers(vm, flash, {Constant("geom", Value(geom), kDontEnum)});
  DefineMembers(vm, vm.Global(), {Constant("flash", Value(flash), kDontEnum | kVersion8)});
  vm.SetBuiltin(BuiltinId::Flash, flash);
  InstallPoint(vm, geom);
  InstallRectangle(vm, geom);
  InstallMatrix(vm, geom);
  InstallColorTransform(vm, geom);
  InstallTransform(vm, geom);
}

}  // namespace vela::avm1
