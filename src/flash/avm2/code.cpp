/*
 * Turns the raw bytecode of a method body into decoded instructions, or refuses it with an error
 * message where it breaks the rules of the virtual machine. BuildCode makes one verifier per body:
 * a linear pass decodes the bytes, checks operands and rewrites byte offsets as instruction
 * indices, then a second pass follows the control flow from instruction 0 and tracks stack and
 * scope depths. The second pass needs the instruction list, switch tables and handlers that the
 * first has filled. Operand errors count anywhere in the body, depth and branch errors just in
 * code a path reaches.
 */
#include "flash/avm2/code.h"

#include <deque>
#include <unordered_map>

#include "flash/format/abc_file.h"
#include "flash/format/dump_text.h"

namespace vela::avm2 {

namespace {

using abc::Op;

// What one instruction does to the depths. Flow compares `pops` with the stack before it adds
// `pushes`, so an instruction that takes one value and gives two still needs one there. With
// neither `ends` nor `branches` set, the next instruction is the sole successor.
struct Effect {
  int pops = 0;
  int pushes = 0;
  int scopes = 0;         // change of the scope depth
  bool ends = false;      // no fall-through to the next instruction
  bool branches = false;  // `target` is a successor
};

// Good for one Run, which moves `code_` out. It keeps references to the file, the body and the
// name, so these must outlive it.
class Verifier {
 public:
  Verifier(const abc::AbcFile& file, const abc::MethodBodyInfo& body, bool needsActivation, const std::string& name)
      : file_(file), body_(body), needsActivation_(needsActivation), name_(name) {}

  Result<Code> Run();

 private:
  Status Fail(std::string message) { return Status::Error(std::move(message)); }
  Status Decode();
  Status CheckOperands(const abc::Instruction& raw);
  Result<Effect> EffectOf(const Instr& instr) const;
  // How many stack values complete a multiname: one for a runtime namespace and one for a runtime
  // name, so 0 to 2. Index 0 and indices past the pool give 0, which keeps the lookup in bounds.
  int NameParts(std::uint32_t multiname) const {
    if (multiname == 0 || multiname >= file_.multinames.size()) return 0;
    const abc::MultinameInfo& name = file_.multinames[multiname];
    return (name.RuntimeNamespace() ? 1 : 0) + (name.RuntimeName() ? 1 : 0);
  }
  Status Flow();

  const abc::AbcFile& file_;
  const abc::MethodBodyInfo& body_;
  bool needsActivation_;
  const std::string& name_;
  Code code_;
  std::unordered_map<std::uint32_t, std::uint32_t> byOffset_;  // code offset -> instruction
};

// Checks both operands against the pool, table or register count their kind refers to, then the
// rules that hold for single opcodes. Decode calls it for unreachable instructions too, so a bad
// index fails the method even in dead code.
Status Verifier::CheckOperands(const abc::Instruction& raw) {
  const abc::OpInfo& info = abc::InfoOf(static_cast<std::uint8_t>(raw.op));
  auto within = [&](abc::Operand kind, std::uint32_t value) -> Status {
    // An index equal to the size is already out of range: in a pool of 3, indices 0 to 2 pass.
    // Index 0 fails just when the pool is empty.
    auto pool = [&](std::size_t size) {
      if (value >= size) return Status::Error(Format("Error #1032: Cpool index %u is out of range %zu.", value, size));
      return Status::Ok();
    };
    switch (kind) {
      case abc::Operand::kInt:
        return pool(file_.ints.size());
      case abc::Operand::kUInt:
        return pool(file_.uints.size());
      case abc::Operand::kDouble:
        return pool(file_.doubles.size());
      case abc::Operand::kString:
        return pool(file_.strings.size());
      case abc::Operand::kNamespace:
        return pool(file_.namespaces.size());
      case abc::Operand::kMultiname:
        return pool(file_.multinames.size());
      case abc::Operand::kMethod:
        if (value >= file_.methods.size()) {
          return Status::Error(
              Format("Error #1027: Method_info %u exceeds method_count=%zu.", value, file_.methods.size()));
        }
        return Status::Ok();
      case abc::Operand::kClass:
        if (value >= file_.classes.size()) {
          return Status::Error(
              Format("Error #1060: ClassInfo %u exceeds class_count=%zu.", value, file_.classes.size()));
        }
        return Status::Ok();
      case abc::Operand::kException:
        return pool(body_.exceptions.size());
      // Registers are bounded by the body's own local count: with 4 locals, registers 0 to 3 pass.
      case abc::Operand::kRegister:
        if (value >= body_.localCount)
          return Status::Error(Format("Error #1025: An invalid register %u was accessed.", value));
        return Status::Ok();
      // The other kinds index no table here. Branch offsets can't be judged until the whole body
      // is decoded, so Decode resolves them afterwards.
      default:
        return Status::Ok();
    }
  };
  if (Status first = within(info.first, raw.a); !first) return first;
  if (Status second = within(info.second, raw.b); !second) return second;
  // The debug name is a string index in `b`, which Decode later moves to `a`, so it has to be
  // valid like any other pool index.
  if (raw.op == Op::kDebug && raw.b >= file_.strings.size()) {
    return Fail(Format("Error #1032: Cpool index %u is out of range %zu.", raw.b, file_.strings.size()));
  }
  // EffectOf lets both opcodes push one value and pop none, which leaves no place for a namespace
  // or name taken from the stack.
  if ((raw.op == Op::kGetLex || raw.op == Op::kFindDef) && NameParts(raw.a) > 0) {
    return Fail(Format("Error #1078: Illegal opcode/multiname combination: %s<%u>.", info.name, raw.a));
  }
  // The instruction keeps the object in one register and the index in the other; with a single
  // register one would overwrite the other.
  if (raw.op == Op::kHasNext2 && raw.a == raw.b) {
    return Fail("Error #1124: OP_hasnext2 requires object and index to be distinct registers.");
  }
  return Status::Ok();
}

// Goes over the instructions twice, because a forward branch names an offset whose instruction
// number is unknown until the bytes after it are decoded. The first loop fills `byOffset_`; the
// second resolves targets and appends to `code_.instrs` in the same order, which keeps the numbers
// in the map right.
Status Verifier::Decode() {
  ByteReader in(body_.code);
  std::vector<abc::Instruction> raw;
  while (!in.AtEnd()) {
    abc::Instruction instruction;
    // Kept because a failed decode may have moved the reader. The byte at this place tells an
    // unknown opcode, which has no name, from a known one whose operands run past the end.
    const std::size_t at = in.Position();
    if (!abc::DecodeInstruction(in, instruction)) {
      if (abc::InfoOf(body_.code[at]).name == nullptr) {
        return Fail(Format("Error #1011: Method %s contained illegal opcode %u at offset %zu.", name_.c_str(),
                           body_.code[at], at));
      }
      return Fail("Error #1012: The last instruction exceeded code size.");
    }
    if (Status checked = CheckOperands(instruction); !checked) return checked;
    byOffset_[instruction.offset] = static_cast<std::uint32_t>(raw.size());
    raw.push_back(std::move(instruction));
  }
  // Takes 64 bits so that a bad sum can't wrap into a valid offset: -1 narrows to 4294967295 for
  // the lookup, but the range check refuses it. A target in the middle of an instruction fails
  // too, having no entry in the map.
  auto targetOf = [&](std::int64_t offset, std::int32_t& target) {
    const auto found = byOffset_.find(static_cast<std::uint32_t>(offset));
    if (offset < 0 || offset >= static_cast<std::int64_t>(body_.code.size()) || found == byOffset_.end()) return false;
    target = static_cast<std::int32_t>(found->second);
    return true;
  };
  for (const abc::Instruction& instruction : raw) {
    Instr instr;
    instr.op = instruction.op;
    instr.a = instruction.a;
    instr.b = instruction.b;
    instr.offset = instruction.offset;
    const abc::OpInfo& info = abc::InfoOf(static_cast<std::uint8_t>(instruction.op));
    // A target that is no instruction is an error only where the branch can be reached.
    if (info.first == abc::Operand::kBranch) {
      // Counted from the end of the branch instruction: at offset 10, with length 4 and a branch
      // of 6, the target is offset 20. A bad target is stored as -1, which Flow reports if a path
      // gets there.
      const std::int64_t to = std::int64_t{instruction.offset} + instruction.length + instruction.branch;
      if (!targetOf(to, instr.target)) instr.target = -1;
    } else if (instruction.op == Op::kLookupSwitch) {
      std::vector<std::int32_t> targets;
      std::int32_t target = 0;
      // Switch offsets count from the start of the instruction, unlike those of branches: at
      // offset 10 a default of 6 leads to 16. Bad targets stay in the table as -1, so that the
      // cases after them keep their positions.
      if (!targetOf(std::int64_t{instruction.offset} + instruction.branch, target)) target = -1;
      targets.push_back(target);
      for (std::int32_t offset : instruction.cases) {
        if (!targetOf(std::int64_t{instruction.offset} + offset, target)) target = -1;
        targets.push_back(target);
      }
      // For a switch, `target` is the number of its table, so it is read before the table is
      // appended.
      instr.target = static_cast<std::int32_t>(code_.switches.size());
      code_.switches.push_back(std::move(targets));
    } else if (instruction.op == Op::kDebug) {
      instr.a = instruction.b;  // the name; the rest is of no use here
    }
    code_.instrs.push_back(instr);
  }
  // An offset inside the code that is no instruction's start, or the end, as an instruction.
  auto at = [&](std::uint32_t offset, bool allowEnd, std::uint32_t& index) {
    // The end of the code becomes one past the last instruction, which suits the exclusive `to` of
    // a handler.
    if (allowEnd && offset >= body_.code.size()) {
      index = static_cast<std::uint32_t>(code_.instrs.size());
      return true;
    }
    // Rounds up to the next instruction start: with instructions at 0, 2 and 5, offset 3 gives
    // index 2. An offset inside the last instruction gives the instruction count.
    for (std::uint32_t i = 0; i < code_.instrs.size(); ++i) {
      if (code_.instrs[i].offset >= offset) {
        index = i;
        return true;
      }
    }
    index = static_cast<std::uint32_t>(code_.instrs.size());
    return allowEnd;
  };
  for (const abc::ExceptionInfo& exception : body_.exceptions) {
    Handler handler;
    std::int32_t target = 0;
    // A range may begin or end between instruction starts, but the target must be exact, since
    // execution enters there. Unlike a bad branch, a bad handler target fails the body even if no
    // path reaches it.
    if (!at(exception.from, true, handler.from) || !at(exception.to, true, handler.to) ||
        !targetOf(exception.target, target)) {
      return Fail("Error #1054: Illegal range or target offsets in exception handler.");
    }
    handler.target = static_cast<std::uint32_t>(target);
    handler.type = exception.type;
    handler.name = exception.name;
    code_.handlers.push_back(handler);
  }
  return Status::Ok();
}

// Works from the opcode and its operands alone, so an instruction has the same effect on whichever
// path it is reached. Runtime parts of a multiname lie on the stack and add to `pops`.
Result<Effect> Verifier::EffectOf(const Instr& instr) const {
  Effect e;
  const int n = static_cast<int>(instr.b);
  switch (instr.op) {
    case Op::kThrow:
      e.pops = 1;
      e.ends = true;
      break;
    case Op::kGetSuper:
      e.pops = 1 + NameParts(instr.a);
      e.pushes = 1;
      break;
    case Op::kSetSuper:
      e.pops = 2 + NameParts(instr.a);
      break;
    case Op::kDxnsLate:
    case Op::kPop:
    case Op::kIfTrue:
    case Op::kIfFalse:
    case Op::kSetLocal:
    case Op::kSetLocal0:
    case Op::kSetLocal1:
    case Op::kSetLocal2:
    case Op::kSetLocal3:
    case Op::kSetGlobalSlot:
      e.pops = 1;
      e.branches = instr.op == Op::kIfTrue || instr.op == Op::kIfFalse;
      break;
    case Op::kIfNlt:
    case Op::kIfNle:
    case Op::kIfNgt:
    case Op::kIfNge:
    case Op::kIfEq:
    case Op::kIfNe:
    case Op::kIfLt:
    case Op::kIfLe:
    case Op::kIfGt:
    case Op::kIfGe:
    case Op::kIfStrictEq:
    case Op::kIfStrictNe:
      e.pops = 2;
      e.branches = true;
      break;
    case Op::kJump:
      e.branches = true;
      e.ends = true;
      break;
    // `branches` stays false because `target` is a table number here; Flow goes through the table
    // itself.
    case Op::kLookupSwitch:
      e.pops = 1;
      e.ends = true;
      break;
    case Op::kPushWith:
    case Op::kPushScope:
      e.pops = 1;
      e.scopes = 1;
      break;
    case Op::kPopScope:
      e.scopes = -1;
      break;
    case Op::kNextName:
    case Op::kNextValue:
    case Op::kHasNext:
      e.pops = 2;
      e.pushes = 1;
      break;
    // Has its object and index in registers, so unlike kHasNext it takes nothing from the stack.
    case Op::kHasNext2:
    case Op::kPushNull:
    case Op::kPushUndefined:
    case Op::kPushByte:
    case Op::kPushShort:
    case Op::kPushTrue:
    case Op::kPushFalse:
    case Op::kPushNaN:
    case Op::kPushString:
    case Op::kPushInt:
    case Op::kPushUInt:
    case Op::kPushDouble:
    case Op::kPushNamespace:
    case Op::kNewFunction:
    case Op::kNewActivation:
    case Op::kNewCatch:
    case Op::kFindDef:
    case Op::kGetLex:
    case Op::kGetLocal:
    case Op::kGetLocal0:
    case Op::kGetLocal1:
    case Op::kGetLocal2:
    case Op::kGetLocal3:
    case Op::kGetGlobalScope:
    case Op::kGetScopeObject:
    case Op::kGetOuterScope:
    case Op::kGetGlobalSlot:
      e.pushes = 1;
      break;
    case Op::kDup:
      e.pops = 1;
      e.pushes = 2;
      break;
    case Op::kSwap:
      e.pops = 2;
      e.pushes = 2;
      break;
    case Op::kSi8:
    case Op::kSi16:
    case Op::kSi32:
    case Op::kSf32:
    case Op::kSf64:
    case Op::kSetSlot:
      e.pops = 2;
      break;
    // The function and its receiver lie under the arguments: a call with 3 arguments pops 5
    // values.
    case Op::kCall:
      e.pops = 2 + static_cast<int>(instr.a);
      e.pushes = 1;
      break;
    case Op::kConstruct:
    case Op::kApplyType:
      e.pops = 1 + static_cast<int>(instr.a);
      e.pushes = 1;
      break;
    case Op::kConstructSuper:
      e.pops = 1 + static_cast<int>(instr.a);
      break;
    // The argument count is in `b` here, not in `a` as for kCall, and the one extra value is the
    // receiver.
    case Op::kCallMethod:
    case Op::kCallStatic:
      e.pops = 1 + n;
      e.pushes = 1;
      break;
    // Receiver, arguments and runtime name parts: 2 arguments and a runtime name pop 1 + 2 + 1 = 4
    // values.
    case Op::kCallSuper:
    case Op::kCallProperty:
    case Op::kCallPropLex:
    case Op::kConstructProp:
      e.pops = 1 + n + NameParts(instr.a);
      e.pushes = 1;
      break;
    case Op::kCallSuperVoid:
    case Op::kCallPropVoid:
      e.pops = 1 + n + NameParts(instr.a);
      break;
    case Op::kReturnVoid:
      e.ends = true;
      break;
    case Op::kReturnValue:
      e.pops = 1;
      e.ends = true;
      break;
    // `a` counts pairs of name and value, so 3 properties pop 6 values.
    case Op::kNewObject:
      e.pops = 2 * static_cast<int>(instr.a);
      e.pushes = 1;
      break;
    case Op::kNewArray:
      e.pops = static_cast<int>(instr.a);
      e.pushes = 1;
      break;
    case Op::kGetDescendants:
    case Op::kGetProperty:
    case Op::kDeleteProperty:
      e.pops = 1 + NameParts(instr.a);
      e.pushes = 1;
      break;
    case Op::kFindPropStrict:
    case Op::kFindProperty:
      e.pops = NameParts(instr.a);
      e.pushes = 1;
      break;
    case Op::kSetProperty:
    case Op::kInitProperty:
      e.pops = 2 + NameParts(instr.a);
      break;
    case Op::kAsTypeLate:
    case Op::kAdd:
    case Op::kSubtract:
    case Op::kMultiply:
    case Op::kDivide:
    case Op::kModulo:
    case Op::kLShift:
    case Op::kRShift:
    case Op::kURShift:
    case Op::kBitAnd:
    case Op::kBitOr:
    case Op::kBitXor:
    case Op::kEquals:
    case Op::kStrictEquals:
    case Op::kLessThan:
    case Op::kLessEquals:
    case Op::kGreaterThan:
    case Op::kGreaterEquals:
    case Op::kInstanceOf:
    case Op::kIsTypeLate:
    case Op::kIn:
    case Op::kAddI:
    case Op::kSubtractI:
    case Op::kMultiplyI:
      e.pops = 2;
      e.pushes = 1;
      break;
    default:
      // Everything else takes one value and gives one (conversions, unary operators, loads), or
      // neither (labels, debug information, local increments).
      switch (instr.op) {
        case Op::kBkpt:
        case Op::kNop:
        case Op::kDxns:
        case Op::kKill:
        case Op::kLabel:
        case Op::kIncLocal:
        case Op::kDecLocal:
        case Op::kIncLocalI:
        case Op::kDecLocalI:
        case Op::kDebug:
        case Op::kDebugLine:
        case Op::kDebugFile:
        case Op::kBkptLine:
        case Op::kTimestamp:
          break;
        default:
          e.pops = 1;
          e.pushes = 1;
          break;
      }
      break;
  }
  return e;
}

// Walks the body with a work list. An instruction is queued the first time a path reaches it, with
// the depths that path brings, and later paths must bring the same ones. So loops end after one
// visit per instruction, and each reached place has one known depth.
Status Verifier::Flow() {
  const std::size_t count = code_.instrs.size();
  const int maxStack = static_cast<int>(body_.maxStack);
  // Room for the body's own scopes, counted from 0: with a maximum of 5 and an initial depth of 3,
  // it may push 2.
  const int maxScope = static_cast<int>(body_.maxScopeDepth) - static_cast<int>(body_.initScopeDepth);
  // -1 marks an instruction as not reached yet. It can't be mistaken for a depth, because
  // underflow is refused before depths are passed on.
  std::vector<int> stackAt(count, -1);
  std::vector<int> scopeAt(count, -1);
  std::deque<std::uint32_t> work;
  auto reach = [&](std::uint32_t index, int stack, int scope) -> Status {
    // This is the -1 that Decode left for a bad target, seen as unsigned. It has to be tested
    // before the bound below, which would also catch it but with the wrong message.
    if (index == static_cast<std::uint32_t>(-1)) {
      return Fail("Error #1021: At least one branch target was not on a valid instruction in the method.");
    }
    // Also catches the fall-through from the last instruction, where the next index equals the
    // count.
    if (index >= count) return Fail("Error #1020: Code cannot fall off the end of a method.");
    if (stackAt[index] < 0) {
      stackAt[index] = stack;
      scopeAt[index] = scope;
      work.push_back(index);
      return Status::Ok();
    }
    if (stackAt[index] != stack)
      return Fail(Format("Error #1030: Stack depth is unbalanced. %d != %d.", stackAt[index], stack));
    if (scopeAt[index] != scope)
      return Fail(Format("Error #1031: Scope depth is unbalanced. %d != %d.", scopeAt[index], scope));
    return Status::Ok();
  };
  if (Status started = reach(0, 0, 0); !started) return started;
  // Each handler is entered once, from the first reached instruction in its range. Its starting
  // depths are fixed, so entering it again from another instruction would add nothing.
  std::vector<bool> handlersSeen(code_.handlers.size(), false);
  while (!work.empty()) {
    const std::uint32_t index = work.front();
    work.pop_front();
    const Instr& instr = code_.instrs[index];
    int stack = stackAt[index];
    int scope = scopeAt[index];
    // Handlers covering this instruction start with the error alone on the stack.
    for (std::size_t h = 0; h < code_.handlers.size(); ++h) {
      const Handler& handler = code_.handlers[h];
      if (!handlersSeen[h] && index >= handler.from && index < handler.to) {
        handlersSeen[h] = true;
        if (Status handled = reach(handler.target, 1, 0); !handled) return handled;
      }
    }
    Result<Effect> effect = EffectOf(instr);
    if (!effect) return effect.status();
    const Effect& e = effect.value();
    if (instr.op == Op::kNewActivation && !needsActivation_) {
      return Fail("Error #1113: OP_newactivation used in method without NEED_ACTIVATION flag.");
    }
    // Counts the body's own scopes from the bottom: at depth 2, indices 0 and 1 are valid.
    if (instr.op == Op::kGetScopeObject && static_cast<int>(instr.a) >= scope) {
      return Fail(Format("Error #1019: Getscopeobject %u is out of bounds.", instr.a));
    }
    if (instr.op == Op::kCallMethod)
      return Fail(Format("Error #1051: Illegal early binding access to %s.", name_.c_str()));
    // Tested before the net change, which could hide a missing operand: an addition with one value
    // on the stack would end at 1 - 2 + 1 = 0 and look valid.
    if (stack < e.pops) return Fail("Error #1024: Stack underflow occurred.");
    stack += e.pushes - e.pops;
    if (stack > maxStack) return Fail("Error #1023: Stack overflow occurred.");
    scope += e.scopes;
    if (scope < 0) return Fail("Error #1018: Scope stack underflow occurred.");
    if (scope > maxScope) return Fail("Error #1017: Scope stack overflow occurred.");
    // The target and the fall-through get the same depths, those after the operands are popped.
    if (e.branches) {
      if (Status branched = reach(static_cast<std::uint32_t>(instr.target), stack, scope); !branched) return branched;
    }
    if (instr.op == Op::kLookupSwitch) {
      for (std::int32_t target : code_.switches[instr.target]) {
        if (Status branched = reach(static_cast<std::uint32_t>(target), stack, scope); !branched) return branched;
      }
    }
    if (!e.ends) {
      if (Status next = reach(index + 1, stack, scope); !next) return next;
    }
  }
  return Status::Ok();
}

// Stops at the first error. A body without instructions is refused before Flow, with the message
// for running off the end.
Result<Code> Verifier::Run() {
  if (Status decoded = Decode(); !decoded) return decoded;
  if (code_.instrs.empty()) return Fail("Error #1020: Code cannot fall off the end of a method.");
  if (Status flowed = Flow(); !flowed) return flowed;
  code_.maxStack = body_.maxStack;
  code_.localCount = body_.localCount;
  // Both counts are unsigned, so a maximum below the initial depth has to give 0 here rather than
  // wrap to a huge number.
  code_.scopeDepth = body_.maxScopeDepth > body_.initScopeDepth ? body_.maxScopeDepth - body_.initScopeDepth : 0;
  return Result<Code>(std::move(code_));
}

}  // namespace

// The result holds its own instructions, tables and handlers and does not refer to the verifier.
// Its operands are still indices into the pools of `file`, so it is meaningful just together with
// that file.
Result<Code> BuildCode(const abc::AbcFile& file, const abc::MethodBodyInfo& body, bool needsActivation,
                       const std::string& methodName) {
  return Verifier(file, body, needsActivation, methodName).Run();
}

}  // namespace vela::avm2
