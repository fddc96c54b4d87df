// Function: call and apply.

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

Value FunctionItself(Vm&, const Value& self, Args&) { return self; }

Value NewFunctionObject(Vm& vm, const Value&, Args&) { return Value(vm.MakeObject()); }

Value Call(Vm& vm, const Value& self, Args& args) {
  const Value target = Arg(args, 0);
  std::vector<Value> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  return vm.Call(self, target, std::move(rest));
}

Value Apply(Vm& vm, const Value& self, Args& args) {
  std::vector<Value> list;
  if (ArrayObject* array = AsArray(Arg(args, 1))) list = array->items;
  return vm.Call(self, Arg(args, 0), std::move(list));
}

}  // namespace

void InstallFunction(Vm& vm) {
  const BuiltinClass function = DefineClass(vm, {.name = "Function",
                                                 .call = FunctionItself,
                                                 .construct = NewFunctionObject,
                                                 .prototype = vm.Builtin(BuiltinId::FunctionPrototype)});
  DefineMembers(vm, function.prototype, {Method("call", Call), Method("apply", Apply)});
}

}  // namespace vela::avm1
