// Error: a name and a message on its prototype, the message given to the constructor on the
// error itself; toString gives the message.

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

Value SetMessage(Vm& vm, const Value& self, Args& args) {
  if (self.IsObject() && !Arg(args, 0).IsUndefined()) vm.SetMember(self.object, "message", args[0]);
  return Value();
}

Value ToString(Vm& vm, const Value& self, Args&) {
  return self.IsObject() ? vm.GetMember(self.object, "message") : Value();
}

}  // namespace

void InstallError(Vm& vm) {
  const BuiltinClass error = DefineClass(vm, {.name = "Error", .call = SetMessage});
  DefineMembers(vm, error.prototype,
                {Constant("name", Value("Error"), kDontEnum), Constant("message", Value("Error"), kDontEnum),
                 Method("toString", ToString)});
}

}  // namespace vela::avm1
