#pragma once
// Method bodies as the interpreter runs them: instructions decoded once, branches as instruction
// numbers, exception handlers as ranges of them; and the verification the player makes before a
// method first runs (stack and scope depths, registers, pool indices, branch targets), whose
// failure is a VerifyError in the player's words.

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "flash/format/abc_opcode.h"

namespace vela::abc {
struct AbcFile;
struct MethodBodyInfo;
}  // namespace vela::abc

namespace vela::avm2 {

struct Instr {
  abc::Op op = abc::Op::kNop;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::int32_t target = 0;   // branches: the instruction; lookupswitch: its table
  std::uint32_t offset = 0;  // in the body's code
};

struct Handler {
  std::uint32_t from = 0;  // instructions from..to-1 are covered
  std::uint32_t to = 0;
  std::uint32_t target = 0;
  std::uint32_t type = 0;  // multinames
  std::uint32_t name = 0;
};

struct Code {
  std::vector<Instr> instrs;
  std::vector<std::vector<std::int32_t>> switches;  // default first, then the cases
  std::vector<Handler> handlers;
  std::uint32_t maxStack = 0;
  std::uint32_t localCount = 0;
  std::uint32_t scopeDepth = 0;  // most local scopes
};

// Decodes and verifies a body of `file` for a method of `paramCount` parameters; `methodName`
// is how errors name it. The error message is "Error #1011: ..." without the class name.
Result<Code> BuildCode(const abc::AbcFile& file, const abc::MethodBodyInfo& body, bool needsActivation,
                       const std::string& methodName);

}  // namespace vela::avm2
