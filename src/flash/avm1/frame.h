#pragma once
// One running activation of the machine: code, stack, registers and scope chain.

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
  std::vector<Object*> scope;
  Object* locals = nullptr;  // where DefineLocal puts variables
  Value self;
  Object* superObject = nullptr;
  Object* superPrototype = nullptr;
  std::vector<Value> registers;
  std::shared_ptr<const std::vector<std::string>> constants;
  std::shared_ptr<DisplayObject> base;    // the timeline the code belongs to
  std::shared_ptr<DisplayObject> target;  // tellTarget's clip; none when it named nothing
  std::vector<Value> stack;
  Value returned;
  // A function's arguments and super, made when the code first names them.
  FunctionObject* callee = nullptr;
  std::vector<Value> arguments;
  Object* argumentsObject = nullptr;
  bool lazyArguments = false;
  bool lazySuper = false;

  void Trace(std::vector<Object*>& out) const {
    for (Object* object : scope) out.push_back(object);
    if (locals) out.push_back(locals);
    if (superObject) out.push_back(superObject);
    if (argumentsObject) out.push_back(argumentsObject);
    if (callee) out.push_back(callee);
    for (const Value& value : arguments) TraceValue(value, out);
    TraceValue(self, out);
    TraceValue(returned, out);
    for (const Value& value : registers) TraceValue(value, out);
    for (const Value& value : stack) TraceValue(value, out);
  }
};

}  // namespace vela::avm1
