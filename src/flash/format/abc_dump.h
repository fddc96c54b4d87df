#pragma once
// Text descriptions of ActionScript 3 bytecode: the classes with their traits, the scripts, and
// every method with its disassembled code and exception table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flash/format/abc_file.h"
#include "flash/format/abc_opcode.h"

namespace vela::abc {

// A multiname as the dump writes it: "flash.display:MovieClip", "[public,private]::x", "*".
std::string NameText(const AbcFile& file, std::uint32_t multiname);
std::string NamespaceText(const AbcFile& file, std::uint32_t ns);
// One instruction with its operands resolved against the pool ("callproperty trace, 1 args").
std::string InstructionText(const AbcFile& file, const Instruction& instruction);

// Appends the description of the whole file, each line starting with `indent`.
void DumpAbcFile(const AbcFile& file, std::vector<std::string>& lines, std::string_view indent);

}  // namespace vela::abc
