// The control-flow actions: jumps, return, throw and try, with, and the functions the code
// defines.

#include <algorithm>
#include <optional>

#include "flash/avm1/interpreter.h"
#include "flash/avm1/native_stack.h"

namespace vela::avm1 {

// The offset is signed and counts from the end of this action: 0xFFFB is -5 and moves back five
// bytes.
void Interpreter::ActionJump(ByteReader& args, std::size_t& pc) {
  const auto offset = static_cast<std::int16_t>(ArgU16(args));
  pc = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
}

// The condition is popped whether or not the jump is taken, so both paths leave the same stack.
void Interpreter::ActionIf(ByteReader& args, std::size_t& pc) {
  const auto offset = static_cast<std::int16_t>(ArgU16(args));
  if (vm.ToBoolean(Pop())) pc = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
}

// The value waits in the frame while Exit::Return passes up through enclosing with and try blocks.
Interpreter::Exit Interpreter::ActionReturn() {
  f.returned = Pop();
  return Exit::Return;
}

// The value travels as a C++ exception until an ActionTry with a catch block takes it.
void Interpreter::ActionThrow() { throw ScriptThrow{Pop()}; }

// The three blocks follow the record back to back, and each is run by a nested Exec. With pc at
// 100 and sizes of 20, 10 and 5, they end at 120, 130 and 135. Each end is held to the code's
// length.
Interpreter::Exit Interpreter::ActionTry(ByteReader& in, std::size_t& pc) {
  const std::uint8_t flags = ArgU8(in);
  const std::size_t trySize = ArgU16(in);
  const std::size_t catchSize = ArgU16(in);
  const std::size_t finallySize = ArgU16(in);
  const bool inRegister = (flags & try_flags::kCatchInRegister) != 0;
  std::string catchName;
  std::uint8_t catchRegister = 0;
  // The register or name is read even when there is no catch block, because the record holds it
  // either way.
  if (inRegister) {
    catchRegister = ArgU8(in);
  } else {
    catchName = ArgString(in);
  }
  // The nested Exec calls use the native stack, so the room left is checked before any block runs.
  if (NativeStackIsLow()) throw ScriptAbort{"a script nested too deeply"};
  const std::size_t tryStart = pc;
  const std::size_t tryEnd = std::min(f.code.size(), tryStart + trySize);
  const std::size_t catchEnd = std::min(f.code.size(), tryEnd + catchSize);
  const std::size_t finallyEnd = std::min(f.code.size(), catchEnd + finallySize);
  const bool hasCatch = (flags & try_flags::kCatch) != 0;
  const bool hasFinally = (flags & try_flags::kFinally) != 0;
  const std::size_t stackSize = vm.stack_.size();

  std::size_t at = tryStart;
  Exit exit = Exit::End;
  // What was thrown and not caught: the finally block runs before it goes on up.
  std::optional<Value> pending;
  try {
    exit = Exec(at, tryStart, tryEnd);
  } catch (const ScriptThrow& error) {
    if (hasCatch) {
      // Values the try block left are dropped before the catch block starts. The min keeps the
      // resize from growing the stack when the try block had popped below its starting size.
      vm.stack_.resize(std::min(vm.stack_.size(), stackSize));
      if (inRegister) {
        if (Value* held = vm.Register(f, catchRegister)) *held = error.value;
      } else {
        SetVariable(catchName, error.value);
      }
      at = tryEnd;
      try {
        exit = Exec(at, tryEnd, catchEnd);
      } catch (const ScriptThrow& again) {
        // A throw from the catch block is also held back, so that the finally block runs first.
        pending = again.value;
      }
    } else {
      pending = error.value;
    }
  }
  if (hasFinally) {
    // Kept aside so that the finally block cannot change the value of a return already made in the
    // try or catch block.
    const Value returned = f.returned;
    std::size_t finallyAt = catchEnd;
    // A return in the finally block ends the function, whatever was thrown.
    if (Exec(finallyAt, catchEnd, finallyEnd) == Exit::Return) return Exit::Return;
    f.returned = returned;
  }
  if (pending) throw ScriptThrow{*pending};
  if (exit == Exit::Return) return exit;
  // Ending a block, or jumping to a place within the try and catch code, goes on after the finally
  // block. A jump out of them is kept: with the sizes above, 120 leads to 135, but 300 stays 300.
  pc = (at >= tryStart && at <= catchEnd) ? finallyEnd : at;
  return Exit::End;
}

Interpreter::Exit Interpreter::ActionWith(ByteReader& args, std::size_t& pc) {
  const std::size_t size = ArgU16(args);
  const std::size_t bodyEnd = std::min(f.code.size(), pc + size);
  // A primitive is taken as its object; with undefined or null the body is passed by.
  Object* object = vm.ToObject(Pop());
  if (object == nullptr) {
    pc = bodyEnd;
    return Exit::End;
  }
  if (NativeStackIsLow()) throw ScriptAbort{"a script nested too deeply"};
  // The object heads the scope chain while the body runs, and is taken off before the exit is
  // looked at, so a return leaves the chain as it was.
  f.scope.push_back({object, true});
  std::size_t at = pc;
  const Exit exit = Exec(at, pc, bodyEnd);
  f.scope.pop_back();
  if (exit == Exit::Return) return exit;
  // This is the end of the body, or the target of a jump out of it.
  pc = at;
  return Exit::End;
}

// Reads the record's header and builds the function with its prototype. The constants, scope and
// target come from the frame that defines it, not from a later caller. A named function is stored
// as a local and undefined is returned; an unnamed one is returned for the caller to push.
Value Interpreter::DefineFunction(ByteReader& in, bool version2, std::span<const std::uint8_t> body) {
  auto code = std::make_unique<ScriptCode>();
  code->name = ArgString(in);
  const std::uint16_t count = ArgU16(in);
  code->version2 = version2;
  if (version2) {
    code->registerCount = ArgU8(in);
    code->flags = ArgU16(in);
  }
  // A count larger than the record holds ends at its last byte.
  for (std::uint16_t i = 0; i < count && !in.AtEnd(); ++i) {
    // Version 1 records have no registers; the 0 keeps this list in step with the names.
    code->parameterRegisters.push_back(version2 ? ArgU8(in) : 0);
    code->parameters.push_back(ArgString(in));
  }
  code->code = body;
  code->constants = f.constants;
  code->scope = f.scope;
  code->target = f.base;
  if (f.base) code->targetPath = vm.ClipOf(*f.base)->path;
  FunctionObject* function = vm.MakeNative(nullptr);
  // Copied now because `code` is moved away on the next line.
  const std::string name = code->name;
  function->script = std::move(code);
  Object* prototype = vm.MakeObject();
  prototype->Define(vm.Key("constructor"), "constructor", Value(function), kDontEnum);
  function->Define(vm.Key("prototype"), "prototype", Value(prototype), kDontEnum | kDontDelete);
  if (!name.empty()) {
    DefineLocal(name, Value(function));
    return Value();
  }
  return Value(function);
}

// DefineFunction and DefineFunction2: the body follows the record; its size ends the payload.
void Interpreter::ActionDefineFunction(SwfAction action, std::span<const std::uint8_t> payload, std::size_t& pc) {
  const auto code = f.code;
  ByteReader header(payload);
  // The size is little-endian: last bytes 0x34 0x02 mean 0x0234, or 564 bytes.
  const std::size_t size = payload.size() >= 2 ? (payload[payload.size() - 2] | (payload[payload.size() - 1] << 8)) : 0;
  const std::size_t bodyEnd = std::min(code.size(), pc + size);
  const Value function = DefineFunction(header, action == SwfAction::DefineFunction2, code.subspan(pc, bodyEnd - pc));
  // Stepping over the body keeps it from running at its definition.
  pc = bodyEnd;
  if (!function.IsUndefined()) Push(function);
}

}  // namespace vela::avm1
