/*
 * Decodes ActionScript 3 bytecode one instruction at a time, guided by a table that gives each
 * known opcode its name and up to two operand kinds. The rows are spread once into a 256-entry
 * array indexed by opcode byte, which InfoOf exposes and DecodeInstruction consults. For ordinary
 * opcodes the kinds in the entry choose how ReadOperand reads the bytes; lookupswitch and debug
 * don't fit two operands and are read by hand. The caller's reader is the only state carried
 * between calls: a successful decode leaves it at the next instruction.
 */
#include "flash/format/abc_opcode.h"

#include <array>

#include "flash/format/abc_file.h"

namespace vela::abc {

namespace {

using O = Operand;

// Pairs an opcode with its entry so that the list can be written in any order and without the gaps
// in the code space.
struct Row {
  Op op;
  OpInfo info;
};

// Operands left out of a row default to kNone. The rows of lookupswitch and debug name no operands
// although both have them, so code that walks `first` and `second` must treat these two
// separately. An opcode without a row here is refused by DecodeInstruction, even if Op declares
// it.
constexpr Row kRows[] = {
    {Op::kBkpt, {"bkpt"}},
    {Op::kNop, {"nop"}},
    {Op::kThrow, {"throw"}},
    {Op::kGetSuper, {"getsuper", O::kMultiname}},
    {Op::kSetSuper, {"setsuper", O::kMultiname}},
    {Op::kDxns, {"dxns", O::kString}},
    {Op::kDxnsLate, {"dxnslate"}},
    {Op::kKill, {"kill", O::kRegister}},
    {Op::kLabel, {"label"}},
    {Op::kIfNlt, {"ifnlt", O::kBranch}},
    {Op::kIfNle, {"ifnle", O::kBranch}},
    {Op::kIfNgt, {"ifngt", O::kBranch}},
    {Op::kIfNge, {"ifnge", O::kBranch}},
    {Op::kJump, {"jump", O::kBranch}},
    {Op::kIfTrue, {"iftrue", O::kBranch}},
    {Op::kIfFalse, {"iffalse", O::kBranch}},
    {Op::kIfEq, {"ifeq", O::kBranch}},
    {Op::kIfNe, {"ifne", O::kBranch}},
    {Op::kIfLt, {"iflt", O::kBranch}},
    {Op::kIfLe, {"ifle", O::kBranch}},
    {Op::kIfGt, {"ifgt", O::kBranch}},
    {Op::kIfGe, {"ifge", O::kBranch}},
    {Op::kIfStrictEq, {"ifstricteq", O::kBranch}},
    {Op::kIfStrictNe, {"ifstrictne", O::kBranch}},
    {Op::kLookupSwitch, {"lookupswitch"}},
    {Op::kPushWith, {"pushwith"}},
    {Op::kPopScope, {"popscope"}},
    {Op::kNextName, {"nextname"}},
    {Op::kHasNext, {"hasnext"}},
    {Op::kPushNull, {"pushnull"}},
    {Op::kPushUndefined, {"pushundefined"}},
    {Op::kNextValue, {"nextvalue"}},
    {Op::kPushByte, {"pushbyte", O::kByte}},
    {Op::kPushShort, {"pushshort", O::kShort}},
    {Op::kPushTrue, {"pushtrue"}},
    {Op::kPushFalse, {"pushfalse"}},
    {Op::kPushNaN, {"pushnan"}},
    {Op::kPop, {"pop"}},
    {Op::kDup, {"dup"}},
    {Op::kSwap, {"swap"}},
    {Op::kPushString, {"pushstring", O::kString}},
    {Op::kPushInt, {"pushint", O::kInt}},
    {Op::kPushUInt, {"pushuint", O::kUInt}},
    {Op::kPushDouble, {"pushdouble", O::kDouble}},
    {Op::kPushScope, {"pushscope"}},
    {Op::kPushNamespace, {"pushnamespace", O::kNamespace}},
    {Op::kHasNext2, {"hasnext2", O::kRegister, O::kRegister}},
    {Op::kLi8, {"li8"}},
    {Op::kLi16, {"li16"}},
    {Op::kLi32, {"li32"}},
    {Op::kLf32, {"lf32"}},
    {Op::kLf64, {"lf64"}},
    {Op::kSi8, {"si8"}},
    {Op::kSi16, {"si16"}},
    {Op::kSi32, {"si32"}},
    {Op::kSf32, {"sf32"}},
    {Op::kSf64, {"sf64"}},
    {Op::kNewFunction, {"newfunction", O::kMethod}},
    {Op::kCall, {"call", O::kCount}},
    {Op::kConstruct, {"construct", O::kCount}},
    {Op::kCallMethod, {"callmethod", O::kDispatch, O::kCount}},
    {Op::kCallStatic, {"callstatic", O::kMethod, O::kCount}},
    {Op::kCallSuper, {"callsuper", O::kMultiname, O::kCount}},
    {Op::kCallProperty, {"callproperty", O::kMultiname, O::kCount}},
    {Op::kReturnVoid, {"returnvoid"}},
    {Op::kReturnValue, {"returnvalue"}},
    {Op::kConstructSuper, {"constructsuper", O::kCount}},
    {Op::kConstructProp, {"constructprop", O::kMultiname, O::kCount}},
    {Op::kCallPropLex, {"callproplex", O::kMultiname, O::kCount}},
    {Op::kCallSuperVoid, {"callsupervoid", O::kMultiname, O::kCount}},
    {Op::kCallPropVoid, {"callpropvoid", O::kMultiname, O::kCount}},
    {Op::kSxi1, {"sxi1"}},
    {Op::kSxi8, {"sxi8"}},
    {Op::kSxi16, {"sxi16"}},
    {Op::kApplyType, {"applytype", O::kCount}},
    {Op::kNewObject, {"newobject", O::kCount}},
    {Op::kNewArray, {"newarray", O::kCount}},
    {Op::kNewActivation, {"newactivation"}},
    {Op::kNewClass, {"newclass", O::kClass}},
    {Op::kGetDescendants, {"getdescendants", O::kMultiname}},
    {Op::kNewCatch, {"newcatch", O::kException}},
    {Op::kFindPropStrict, {"findpropstrict", O::kMultiname}},
    {Op::kFindProperty, {"findproperty", O::kMultiname}},
    {Op::kFindDef, {"finddef", O::kMultiname}},
    {Op::kGetLex, {"getlex", O::kMultiname}},
    {Op::kSetProperty, {"setproperty", O::kMultiname}},
    {Op::kGetLocal, {"getlocal", O::kRegister}},
    {Op::kSetLocal, {"setlocal", O::kRegister}},
    {Op::kGetGlobalScope, {"getglobalscope"}},
    {Op::kGetScopeObject, {"getscopeobject", O::kScopeByte}},
    {Op::kGetProperty, {"getproperty", O::kMultiname}},
    {Op::kGetOuterScope, {"getouterscope", O::kCount}},
    {Op::kInitProperty, {"initproperty", O::kMultiname}},
    {Op::kDeleteProperty, {"deleteproperty", O::kMultiname}},
    {Op::kGetSlot, {"getslot", O::kSlot}},
    {Op::kSetSlot, {"setslot", O::kSlot}},
    {Op::kGetGlobalSlot, {"getglobalslot", O::kSlot}},
    {Op::kSetGlobalSlot, {"setglobalslot", O::kSlot}},
    {Op::kConvertS, {"convert_s"}},
    {Op::kEscXElem, {"esc_xelem"}},
    {Op::kEscXAttr, {"esc_xattr"}},
    {Op::kConvertI, {"convert_i"}},
    {Op::kConvertU, {"convert_u"}},
    {Op::kConvertD, {"convert_d"}},
    {Op::kConvertB, {"convert_b"}},
    {Op::kConvertO, {"convert_o"}},
    {Op::kCheckFilter, {"checkfilter"}},
    {Op::kCoerce, {"coerce", O::kMultiname}},
    {Op::kCoerceB, {"coerce_b"}},
    {Op::kCoerceA, {"coerce_a"}},
    {Op::kCoerceI, {"coerce_i"}},
    {Op::kCoerceD, {"coerce_d"}},
    {Op::kCoerceS, {"coerce_s"}},
    {Op::kAsType, {"astype", O::kMultiname}},
    {Op::kAsTypeLate, {"astypelate"}},
    {Op::kCoerceU, {"coerce_u"}},
    {Op::kCoerceO, {"coerce_o"}},
    {Op::kNegate, {"negate"}},
    {Op::kIncrement, {"increment"}},
    {Op::kIncLocal, {"inclocal", O::kRegister}},
    {Op::kDecrement, {"decrement"}},
    {Op::kDecLocal, {"declocal", O::kRegister}},
    {Op::kTypeOf, {"typeof"}},
    {Op::kNot, {"not"}},
    {Op::kBitNot, {"bitnot"}},
    {Op::kAdd, {"add"}},
    {Op::kSubtract, {"subtract"}},
    {Op::kMultiply, {"multiply"}},
    {Op::kDivide, {"divide"}},
    {Op::kModulo, {"modulo"}},
    {Op::kLShift, {"lshift"}},
    {Op::kRShift, {"rshift"}},
    {Op::kURShift, {"urshift"}},
    {Op::kBitAnd, {"bitand"}},
    {Op::kBitOr, {"bitor"}},
    {Op::kBitXor, {"bitxor"}},
    {Op::kEquals, {"equals"}},
    {Op::kStrictEquals, {"strictequals"}},
    {Op::kLessThan, {"lessthan"}},
    {Op::kLessEquals, {"lessequals"}},
    {Op::kGreaterThan, {"greaterthan"}},
    {Op::kGreaterEquals, {"greaterequals"}},
    {Op::kInstanceOf, {"instanceof"}},
    {Op::kIsType, {"istype", O::kMultiname}},
    {Op::kIsTypeLate, {"istypelate"}},
    {Op::kIn, {"in"}},
    {Op::kIncrementI, {"increment_i"}},
    {Op::kDecrementI, {"decrement_i"}},
    {Op::kIncLocalI, {"inclocal_i", O::kRegister}},
    {Op::kDecLocalI, {"declocal_i", O::kRegister}},
    {Op::kNegateI, {"negate_i"}},
    {Op::kAddI, {"add_i"}},
    {Op::kSubtractI, {"subtract_i"}},
    {Op::kMultiplyI, {"multiply_i"}},
    {Op::kGetLocal0, {"getlocal0"}},
    {Op::kGetLocal1, {"getlocal1"}},
    {Op::kGetLocal2, {"getlocal2"}},
    {Op::kGetLocal3, {"getlocal3"}},
    {Op::kSetLocal0, {"setlocal0"}},
    {Op::kSetLocal1, {"setlocal1"}},
    {Op::kSetLocal2, {"setlocal2"}},
    {Op::kSetLocal3, {"setlocal3"}},
    {Op::kDebug, {"debug"}},
    {Op::kDebugLine, {"debugline", O::kLine}},
    {Op::kDebugFile, {"debugfile", O::kString}},
    {Op::kBkptLine, {"bkptline", O::kLine}},
    {Op::kTimestamp, {"timestamp"}},
};

// Built on the first call and constant afterwards, so references into it stay valid for later
// callers.
const std::array<OpInfo, 256>& Table() {
  static const std::array<OpInfo, 256> table = [] {
    std::array<OpInfo, 256> made{};
    // Codes without a row keep the value-initialized entry, whose null name marks them as no
    // instruction; 0x0A is one. If two rows shared a code, the later one would win.
    for (const Row& row : kRows) made[static_cast<std::uint8_t>(row.op)] = row.info;
    return made;
  }();
  return table;
}

// Reads one operand into `value`, or into `branch` for a branch offset; the other output is left
// untouched. False means the data ended inside the operand.
bool ReadOperand(ByteReader& code, Operand kind, std::uint32_t& value, std::int32_t& branch) {
  switch (kind) {
    case Operand::kNone:
      return true;
    case Operand::kByte: {
      std::uint8_t byte = 0;
      if (!code.ReadU8(byte)) return false;
      // Widening through int8_t copies the sign bit upward: byte 0xFF becomes 0xFFFFFFFF, which
      // reads back as -1 when taken as signed. The same byte as a kScopeByte stays 255.
      value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
      return true;
    }
    case Operand::kScopeByte: {
      std::uint8_t byte = 0;
      if (!code.ReadU8(byte)) return false;
      value = byte;
      return true;
    }
    case Operand::kShort: {
      if (!ReadU30(code, value)) return false;
      // Only the low 16 bits count, and bit 15 is the sign: 65535 becomes -1 and 40000 becomes
      // -25536, both held as their unsigned 32-bit patterns.
      value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
      return true;
    }
    case Operand::kBranch:
      return ReadS24(code, branch);
    // Pool indices, registers, slots, counts and lines share the u30 encoding. They are returned
    // as read, with no check against the tables they point into. A new Operand kind encoded
    // differently needs its own case, or it lands here and the following instructions are read
    // from the wrong position.
    default:
      return ReadU30(code, value);
  }
}

}  // namespace

// The array covers every value of a byte, so no range check is needed. Callers must test `name`
// for null before using it.
const OpInfo& InfoOf(std::uint8_t code) { return Table()[code]; }

// On false, `out` may be partly filled and the reader may already have moved past the opcode, so a
// caller that wants to retry or skip must restore the position itself.
bool DecodeInstruction(ByteReader& code, Instruction& out) {
  // Clears what an earlier decode left behind when the caller reuses one Instruction; otherwise
  // the cases of a previous lookupswitch would remain and new ones be appended to them.
  out = Instruction{};
  out.offset = static_cast<std::uint32_t>(code.Position());
  std::uint8_t byte = 0;
  if (!code.ReadU8(byte)) return false;
  const OpInfo& info = InfoOf(byte);
  // Tested before the byte becomes an Op, so `out.op` never holds a code without a table entry.
  if (info.name == nullptr) return false;
  out.op = static_cast<Op>(byte);
  bool read = true;
  // The count is the highest case index, so count + 1 offsets follow the default offset: a count
  // of 2 means three cases.
  if (out.op == Op::kLookupSwitch) {
    std::uint32_t count = 0;
    // Each case offset takes three bytes, so a count that the remaining data can't hold is refused
    // before `cases` grows. With a count of 2 and 8 bytes left, 3 <= 2 fails. The sum is 64-bit
    // because 0xFFFFFFFF + 1 would wrap to 0 in 32 bits and pass.
    read = ReadS24(code, out.branch) && ReadU30(code, count) &&
           static_cast<std::uint64_t>(count) + 1 <= code.Remaining() / 3;
    // `<=` takes in the extra case. Offsets are stored as read, not resolved to positions in the
    // code.
    for (std::uint32_t i = 0; read && i <= count; ++i) {
      std::int32_t offset = 0;
      read = ReadS24(code, offset);
      out.cases.push_back(offset);
    }
  } else if (out.op == Op::kDebug) {
    // The operands alternate between a single byte and a u30. ReadU8 fills a uint8_t, so the two
    // bytes pass through locals before being widened into `a` and `c`.
    std::uint8_t kind = 0, reg = 0;
    read = code.ReadU8(kind) && ReadU30(code, out.b) && code.ReadU8(reg) && ReadU30(code, out.d);
    out.a = kind;
    out.c = reg;
  } else {
    // The order matters, since the second operand starts where the first ends, and && stops at the
    // first failure. For callproperty, the bytes 46 05 02 give a = 5, b = 2 and a length of 3.
    // Both calls can share `out.branch` because no row has two branch operands.
    read = ReadOperand(code, info.first, out.a, out.branch) && ReadOperand(code, info.second, out.b, out.branch);
  }
  // Counts the opcode byte as well as the operands. Branches of kind kBranch are relative to the
  // instruction's end, so their target is offset + length + branch: a jump at 10 has length 4, and
  // a branch of -6 leads to 8.
  out.length = static_cast<std::uint32_t>(code.Position()) - out.offset;
  return read;
}

}  // namespace vela::abc
