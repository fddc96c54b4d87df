#pragma once
// One running activation of the machine: code, registers and scope chain. The operand stack and
// the four registers of code without registers of its own belong to the machine: every script
// of a tick shares them, as the player's do.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

struct Vm::Frame {
  std::span<const std::uint8_t> code;
  // Global first, the timeline next (where undeclared variables go), then with-objects and
  // function activations.
  ScopeChain scope;
  Value self;
  // DefineFunction2's own registers; empty for code that uses the machine's four.
  std::vector<Value> registers;
  std::shared_ptr<const std::vector<std::string>> constants;
  std::shared_ptr<DisplayObject> base;    // the timeline the code belongs to
  std::shared_ptr<DisplayObject> target;  // tellTarget's clip; none when it named nothing
  Value returned;
  // Why the activation runs, for the recursion limits; a frame script is none of these.
  CallReason reason = CallReason::Special;
  std::uint32_t property = 0;  // the property a getter, setter or watcher runs for
  // Functions and calls by the player this activation is nested in, itself included, since the
  // player last started a script.
  int functions = 0;
  int specials = 0;
  // A function's arguments and super, made when the code first names them.
  FunctionObject* callee = nullptr;
  FunctionObject* caller = nullptr;  // the function that called it, for arguments.caller
  std::vector<Value> arguments;
  Object* argumentsObject = nullptr;
  Value superThis;     // the object `super` stands for; none when the call had no object
  int superDepth = 0;  // how far up its prototype chain the method was found
  Object* superObject = nullptr;
  bool lazyArguments = false;
  bool lazySuper = false;

  // The activation object, where DefineLocal puts variables: the innermost scope that is no
  // with-object.
  Object* Locals() const {
    for (std::size_t i = scope.size(); i-- > 0;) {
      if (!scope[i].with) return scope[i].object;
    }
    return nullptr;
  }

  void Trace(std::vector<Object*>& out) const {
    for (const ScopeLink& link : scope) out.push_back(link.object);
    if (superObject) out.push_back(superObject);
    if (argumentsObject) out.push_back(argumentsObject);
    if (callee) out.push_back(callee);
    if (caller) out.push_back(caller);
    for (const Value& value : arguments) TraceValue(value, out);
    TraceValue(self, out);
    TraceValue(superThis, out);
    TraceValue(returned, out);
    for (const Value& value : registers) TraceValue(value, out);
  }
};

}  // namespace vela::avm1
