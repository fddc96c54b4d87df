#pragma once
// The action loop of one activation: Exec walks the actions of a range of its code and hands each
// to the handler of its action, by name (interpreter.cpp). The handlers are grouped by family:
// the stack (actions_stack.cpp), operators and conversions (actions_operators.cpp), variables
// (actions_variables.cpp), objects and calls (actions_objects.cpp), control flow and functions
// (actions_control.cpp), and what acts on the player: timelines, targets, clips, loading, trace
// (actions_player.cpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flash/avm1/frame.h"
#include "flash/format/action_code.h"
#include "flash/format/byte_stream.h"

namespace vela::avm1 {

// An action's arguments, read from its payload as the player reads them: what runs past the end
// of the payload reads as 0 or as an empty string. Inline, as every action reads through them.
inline std::uint8_t ArgU8(ByteReader& in) {
  if (in.AtEnd()) return 0;
  const std::uint8_t value = *in.Current();
  in.Skip(1);
  return value;
}
inline std::uint16_t ArgU16(ByteReader& in) {
  const std::uint16_t low = ArgU8(in);
  return static_cast<std::uint16_t>(low | (ArgU8(in) << 8));
}
inline std::uint32_t ArgU32(ByteReader& in) {
  const std::uint32_t low = ArgU16(in);
  return low | (static_cast<std::uint32_t>(ArgU16(in)) << 16);
}
// Up to its terminating zero, or to the end of the payload.
inline std::string ArgString(ByteReader& in) {
  if (in.AtEnd()) return {};
  const std::uint8_t* start = in.Current();
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(start, 0, in.Remaining()));
  const std::size_t length = zero != nullptr ? static_cast<std::size_t>(zero - start) : in.Remaining();
  std::string text(reinterpret_cast<const char*>(start), length);
  in.Skip(length + 1);
  return text;
}

struct Interpreter {
  enum class Exit { End, Return };

  Vm& vm;
  Vm::Frame& f;

  // Runs the actions from `pc` while it stays in [begin, end); `pc` is left where it stopped.
  Exit Exec(std::size_t& pc, std::size_t begin, std::size_t end);

  // ---- the stack
  // The stack every script of a tick shares: what one leaves, the next finds.
  Value Pop() {
    if (vm.stack_.empty()) return Value();
    Value value = std::move(vm.stack_.back());
    vm.stack_.pop_back();
    return value;
  }
  void Push(Value value) {
    if (vm.stack_.size() > 1'000'000) throw ScriptAbort{"a script's stack grew past the limit"};
    vm.stack_.push_back(std::move(value));
  }
  double PopNumber() { return vm.ToNumber(Pop()); }
  // Both operands as numbers, the left one converted first (its valueOf runs first).
  std::pair<double, double> PopNumbers() {
    const Value b = Pop();
    const Value a = Pop();
    const double x = vm.ToNumber(a);
    return {x, vm.ToNumber(b)};
  }
  // The same with the right one converted first, as the player does for -, /, % and ==.
  std::pair<double, double> PopNumbersRightFirst() {
    const double b = PopNumber();
    return {PopNumber(), b};
  }
  // A string on the stack is taken as it is, without a copy.
  std::string PopString() {
    Value value = Pop();
    if (value.IsString()) return std::move(value.string);
    return vm.ToString(value);
  }
  // How many of a count of values (or of pairs, `each` 2) the stack holds: compiled code never
  // counts past it, and values made up for a damaged count cost time for nothing.
  std::size_t Held(double count, std::size_t each = 1) const {
    const std::size_t n = count > 0 && count < 4294967296.0 ? static_cast<std::size_t>(count) : 0;
    return std::min(n, (vm.stack_.size() + each - 1) / each);
  }
  std::vector<Value> PopArgs();
  Value Constant(std::size_t index) const;
  void PushValues(ByteReader& in);

  Object* Timeline() { return f.scope.size() > 1 ? f.scope[1].object : vm.Global(); }
  // The clip timeline actions act on; none after a tellTarget that named nothing.
  DisplayObject* Target() { return f.target ? f.target.get() : nullptr; }
  // What stands in for a target that names nothing: the root for paths and variables, the
  // script's own clip for scopes.
  DisplayObject& TargetOrRoot();
  DisplayObject& TargetOrBase();

  // ---- variables and paths
  // A plain name up the scope chain; `holder`, when given, is set to the scope object it was
  // found on.
  Value Lookup(const std::string& name, Object** holder = nullptr);
  // The object a path names from the first scope, innermost first, that it names one from.
  Object* ResolveInScopes(std::string_view path, bool first, bool variable);
  // A name or a path with a variable ("a.b.c", "/a:c"), tried from each scope outwards;
  // `holder` is set to the object it was found on.
  Value GetVariable(const std::string& name, Object** holder = nullptr);
  void SetVariable(const std::string& name, Value value);
  // `var name = value`: on the function's activation, or on a with-object that holds it.
  void DefineLocal(const std::string& name, Value value);
  // Whether the innermost scope that is no with-object is a function's.
  bool InLocalScope() const;

  // ---- timelines and targets
  // The clip an action's target value names: from the target with an empty path naming it, or
  // without a target from the script's clip, where an empty path names nothing.
  DisplayObject* ClipFromValue(const Value& value);
  // The same from the target or the root, an empty path naming that.
  DisplayObject* ClipFromTargetOrRoot(const Value& value);
  void SetTarget(DisplayObject* clip);
  // The timeline scope, where undeclared variables go, becomes `clip`'s.
  void SetTimelineScope(DisplayObject& clip);
  void SetTargetPath(const std::string& path);
  // The script's own clip left the stage: after a call the script stops where it is, as though
  // it returned.
  bool BaseRemoved() const { return f.base && f.base->removed; }
  Exit Halt() {
    f.returned = Value();
    return Exit::Return;
  }
  void CallFrame(const Value& frameValue);

  // ---- objects and functions
  Value DefineFunction(ByteReader& in, bool version2, std::span<const std::uint8_t> body);

  // ---- the handlers, one per action (actions_*.cpp)
  void ActionPush(ByteReader& args);
  void ActionPop();
  void ActionPushDuplicate();
  void ActionStackSwap();
  void ActionStoreRegister(ByteReader& args);
  void ActionConstantPool(ByteReader& args);

  void ActionAdd();
  void ActionSubtract();
  void ActionMultiply();
  void ActionDivide();
  void ActionModulo();
  void ActionEquals();
  void ActionLess();
  void ActionAnd();
  void ActionOr();
  void ActionNot();
  void ActionIncrement();
  void ActionDecrement();
  void ActionBitwise(SwfAction action);
  void ActionAdd2();
  void ActionLess2();
  void ActionGreater();
  void ActionEquals2();
  void ActionStrictEquals();
  void ActionStringEquals();
  void ActionStringLess();
  void ActionStringGreater();
  void ActionStringAdd();
  void ActionStringLength();
  void ActionStringExtract();
  void ActionCharToAscii();
  void ActionAsciiToChar();
  void ActionToInteger();
  void ActionToNumber();
  void ActionToString();
  void ActionTypeOf();

  void ActionGetVariable();
  void ActionSetVariable();
  void ActionDefineLocal();
  void ActionDefineLocal2();
  void ActionDelete();
  void ActionDelete2();

  void ActionGetMember();
  void ActionSetMember();
  void ActionCallFunction();
  void ActionCallMethod();
  void ActionNewObject();
  void ActionNewMethod();
  void ActionInitArray();
  void ActionInitObject();
  void ActionEnumerate(SwfAction action);
  void ActionInstanceOf();
  void ActionCastOp();
  void ActionImplementsOp();
  void ActionExtends();

  void ActionJump(ByteReader& args, std::size_t& pc);
  void ActionIf(ByteReader& args, std::size_t& pc);
  Exit ActionReturn();
  [[noreturn]] void ActionThrow();
  Exit ActionTry(ByteReader& args, std::size_t& pc);
  Exit ActionWith(ByteReader& args, std::size_t& pc);
  void ActionDefineFunction(SwfAction action, std::span<const std::uint8_t> payload, std::size_t& pc);

  void ActionNextFrame();
  void ActionPreviousFrame();
  void ActionPlay();
  void ActionStop();
  void ActionGotoFrame(ByteReader& args);
  void ActionGoToLabel(ByteReader& args);
  void ActionGotoFrame2(ByteReader& args);
  void ActionWaitForFrame(ByteReader& args, std::size_t& pc);
  void ActionWaitForFrame2(ByteReader& args, std::size_t& pc);
  // Passes over `count` actions, as a frame not yet loaded does.
  void SkipActions(std::size_t& pc, std::size_t count);
  void ActionSetTarget(ByteReader& args);
  void ActionSetTarget2();
  void ActionCall();
  void ActionGetProperty();
  void ActionSetProperty();
  void ActionCloneSprite();
  void ActionRemoveSprite();
  void ActionStartDrag();
  void ActionTargetPath();
  void ActionGetURL(ByteReader& args);
  void ActionGetURL2(ByteReader& args);
  void ActionTrace();
  void ActionGetTime();
  void ActionRandomNumber();
};

}  // namespace vela::avm1
