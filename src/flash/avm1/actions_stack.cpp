// The stack actions: values pushed from the code, registers and the constant pool.

#include <cstring>

#include "flash/avm1/interpreter.h"
#include "flash/format/actions.h"

namespace vela::avm1 {

// The first value popped becomes args[0], so a call's arguments must be pushed last to first, with
// the count on top. A count of -1 wraps to 4294967295 before Held sees it.
std::vector<Value> Interpreter::PopArgs() {
  // The count wraps round as an unsigned 32-bit integer.
  const std::size_t n = Held(static_cast<double>(static_cast<std::uint32_t>(ToInt32(PopNumber()))));
  std::vector<Value> args;
  args.reserve(n);
  for (std::size_t i = 0; i < n; ++i) args.push_back(Pop());
  return args;
}

// An index past the pool, or a frame with no pool yet, gives undefined.
Value Interpreter::Constant(std::size_t index) const {
  if (f.constants && index < f.constants->size()) return Value((*f.constants)[index]);
  return Value();
}

// One action can carry several values, each a type byte and its payload, so the loop runs until
// the arguments end.
void Interpreter::PushValues(ByteReader& in) {
  while (!in.AtEnd()) {
    switch (ArgU8(in)) {
      case TSWF_PushValue::kString:
        Push(Value(ArgString(in)));
        break;
      case TSWF_PushValue::kFloat: {
        const std::uint32_t bits = ArgU32(in);
        float number;
        std::memcpy(&number, &bits, sizeof number);
        Push(Value(static_cast<double>(number)));
        break;
      }
      case TSWF_PushValue::kNull:
        Push(Value::Null());
        break;
      case TSWF_PushValue::kUndefined:
        Push(Value());
        break;
      case TSWF_PushValue::kRegister: {
        const Value* held = vm.Register(f, ArgU8(in));
        Push(held ? *held : Value());
        break;
      }
      case TSWF_PushValue::kBoolean:
        Push(Value(ArgU8(in) != 0));
        break;
      case TSWF_PushValue::kDouble: {  // the high word comes first
        // The two reads stay separate statements because operands of one expression have no fixed
        // order. For 1.0 the words are 0x3FF00000, then 0.
        const std::uint64_t high = ArgU32(in);
        const std::uint64_t low = ArgU32(in);
        const std::uint64_t bits = (high << 32) | low;
        double number;
        std::memcpy(&number, &bits, sizeof number);
        Push(Value(number));
        break;
      }
      case TSWF_PushValue::kInteger:
        // The cast through int32 keeps the sign: 0xFFFFFFFF pushes -1, not 4294967295.
        Push(Value(static_cast<double>(static_cast<std::int32_t>(ArgU32(in)))));
        break;
      case TSWF_PushValue::kConstant8:
        Push(Constant(ArgU8(in)));
        break;
      case TSWF_PushValue::kConstant16:
        Push(Constant(ArgU16(in)));
        break;
      default:
        // An unknown type has no known length, so the next value cannot be found; those already
        // pushed stay.
        return;
    }
  }
}

void Interpreter::ActionPush(ByteReader& args) { PushValues(args); }

void Interpreter::ActionPop() { Pop(); }

void Interpreter::ActionPushDuplicate() {
  // An empty stack still gains one undefined.
  Value top = vm.stack_.empty() ? Value() : vm.stack_.back();
  Push(std::move(top));
}

void Interpreter::ActionStackSwap() {
  Value a = Pop();
  Value b = Pop();
  Push(std::move(a));
  Push(std::move(b));
}

void Interpreter::ActionStoreRegister(ByteReader& args) {
  // The value is read without popping and stays on the stack for the next action.
  if (Value* held = vm.Register(f, ArgU8(args))) *held = vm.stack_.empty() ? Value() : vm.stack_.back();
}

void Interpreter::ActionConstantPool(ByteReader& args) {
  auto pool = std::make_shared<std::vector<std::string>>();
  const std::uint16_t count = ArgU16(args);
  // A count larger than the data stops at the end: 5 announced with 2 strings present makes a pool
  // of 2, and Constant answers undefined for the rest.
  for (std::uint16_t i = 0; i < count && !args.AtEnd(); ++i) pool->push_back(ArgString(args));
  f.constants = std::move(pool);
}

}  // namespace vela::avm1
