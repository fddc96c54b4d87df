// Function: call and apply.

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// Function(value) gives the value as it is; with none, an object without a prototype.
Value FunctionOf(Vm& vm, const Value&, Args& args) {
  if (!args.empty()) return args[0];
  Object* bare = vm.MakeObject();
  bare->proto = nullptr;
  return Value(bare);
}

// new Function(object) gives the object; anything else, a new object.
Value NewFunctionObject(Vm& vm, const Value&, Args& args) {
  const Value first = Arg(args, 0);
  return first.IsObject() ? first : Value(vm.MakeObject());
}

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
                                                 .call = FunctionOf,
                                                 .construct = NewFunctionObject,
                                                 .prototype = vm.Builtin(BuiltinId::FunctionPrototype)});
  DefineMembers(vm, function.prototype, {Method("call", Call), Method("apply", Apply)});
}

}  // namespace vela::avm1
